#pragma once

#include "app/MainComponent.h"
#include "app/WindowLimits.h"
#include "ui/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace sorvik
{
class EmulationWindow;
class SorvikTray;

/**
    Has the framework's displays follow the monitors (monitorAreas::follow) before the main
    window itself is made: the framework's document window places itself on them as it is
    made, and they must be the monitors by then.
*/
struct MonitorsFollowed
{
    MonitorsFollowed();
};

/**
    The program's one window. It loads the user's translations, shows the main
    component, keeps the content's aspect ratio and its size between half the page and
    90 % of the monitor less its panels, follows changes of that size (another resolution,
    another monitor, a panel), and owns the status item.

    It draws its own title bar, with minimise and close only: a window manager's title bar
    would add a maximise button (openbox puts one on every window it may resize). The
    limits and the ratio are the content's; the window manager is told them (with the
    title bar and edge on top), and a size it gives the window anyway that breaks them is
    put right (once for each such size: a window manager that insists has its way).

    Only while the status item can be seen in a tray does the close button hide the
    window (the status item brings it back); otherwise it quits, so that the program is
    never left running out of reach (the status item decides, see SorvikTray). A window
    hidden behind a status item that goes (the tray quits) comes back.
*/
class MainWindow : private MonitorsFollowed, public juce::DocumentWindow
{
public:
    MainWindow (const juce::String& name, std::shared_ptr<SRK::UsbBus> bus, MainComponent::Options options = {});
    ~MainWindow() override;

    void closeButtonPressed() override;
    /** The displays changed: the monitor's size may have. */
    void parentSizeChanged() override;
    /** Moved (by the user, the window manager or the program): it may be on another monitor now. */
    void moved() override;
    /** Shown again (also after being minimised). */
    void broughtToFront() override;
    /** Minimised, or back from it: the window may come to the front before it is told it is no longer minimised. */
    void minimisationStateChanged (bool isNowMinimised) override;
    void resized() override;

    /**
        Computes the limits for the main component's current size on the window's monitor;
        returns that monitor's user area, from which the window's place comes too.
    */
    juce::Rectangle<int> determineUILimits();

    /** Sets the aspect ratio and the limits for content of width × height (a new page). */
    void UpdateConstrainer (int width, int height);

    MainComponent* getMainComponent() const noexcept { return mainComponent; }
    const WindowLimits& getLimits() const noexcept { return limits; }
    SorvikTray* getTray() const noexcept { return tray.get(); }
    /** Whether the status item is in a tray where it can be seen (and so can bring the window back). */
    bool statusItemShown() const;
    EmulationWindow* getEmulationWindow() const noexcept { return emulation.get(); }
    SorvikCustomConstrainer* getCustomConstrainer() const noexcept { return constrainer.get(); }

    /**
        The user area of the monitor that holds the window (see monitorAreas::monitorHolding; before the
        window is on the desktop, the main monitor's): the monitor less its panels (see
        monitorAreas). The whole monitor where what the panels leave could not hold the
        window at its smallest.
    */
    juce::Rectangle<int> monitorArea() const;

    /** Out of the minimised state, visible, in front, with the keyboard focus. */
    void bringToFront();

    /** Quits; while firmware is being installed, asks first and quits only once the download has ended. */
    void requestQuit();

    /** Quits as requestQuit() does, without asking: while firmware is being installed, once the download has ended. */
    void quitWithoutAsking();

    /** A firmware download has ended: quits now if the user asked to meanwhile. */
    void firmwareInstallFinished();

    /** How the window ends the program (the application's quit); a test puts its own. */
    std::function<void()> quitProgram = [] { juce::JUCEApplicationBase::quit(); };

private:
    /** The monitor may have changed: a change of its size is followed a second after it was first seen. */
    void watchMonitor();
    /** That second has passed. */
    void monitorChangeCameDue();
    void followMonitor (MonitorWatch::Step);
    /**
        Whether the user can take the window by its title bar: a monitor's user area shows
        a piece of it beside its buttons (see monitorAreas::withinReach).
    */
    bool titleBarInReach();
    /** Moves the window into its monitor's user area where it no longer lies wholly in it. */
    void keepOn (juce::Rectangle<int> monitorUserArea);
    void tellWindowManager();
    /**
        Tells monitorAreas the least a monitor's user area must hold: the window with the
        shown page at its smallest, half its natural size.
    */
    void needAtLeastThePageAtItsSmallest();
    /** What the window adds around its content: its title bar and edge, and any frame of the window manager's. */
    juce::BorderSize<int> aroundContent();
    /** The content size the limits give the window: their width and height, or their smallest where that is less. */
    juce::Point<int> sizeToGive() const;
    /** The content's size now. */
    juce::Point<int> contentSize();
    void holdShape();

    /** Calls back once, a while after it was last started. */
    struct Once : FrameTimer
    {
        explicit Once (std::function<void()> f)
            : then (std::move (f))
        {
        }
        void timerCallback() override { then(); }
        std::function<void()> then;
    };

    MainComponent* mainComponent = nullptr; // owned as the window's content
    std::unique_ptr<SorvikTray> tray;
    std::unique_ptr<EmulationWindow> emulation; // only on emulated interfaces
    std::unique_ptr<SorvikCustomConstrainer> constrainer;
    WindowLimits limits;
    int aspectWidth = 0, aspectHeight = 0; // the shape the shown page was given: its ratio and twice its smallest
    MonitorWatch monitorWatch;
    ShapeHold shapeHold;
    bool holdingShape = false;   // from the end of construction on
    juce::Point<int> sizeAtRest; // the content's size before the window was last resized, or the one asked for
    Once shapeCheck{[this] { holdShape(); }};
    Once monitorSecond{[this] { monitorChangeCameDue(); }};
    bool quitAfterInstall = false;
    bool mustQuitAfterInstall = false; // asked without a question: no answer to one takes it back
    bool askingToQuit = false;
};
} // namespace sorvik
