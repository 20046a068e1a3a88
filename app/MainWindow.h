#pragma once

#include "app/MainComponent.h"
#include "app/WindowLimits.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace sorvik
{
class EmulationWindow;
class SorvikTray;

/**
    The program's one window. It loads the user's translations, shows the main
    component, keeps the content's aspect ratio and its size between half the page and
    90 % of the monitor, follows changes of the monitor's size, and owns the status item.

    With a status item the close button hides the window (the status item brings it
    back); where the desktop has no tray to hold one, the close button quits, so that
    the program is never left running out of reach.
*/
class MainWindow : public juce::DocumentWindow, private juce::Timer
{
public:
    MainWindow (const juce::String& name, std::shared_ptr<SRK::UsbBus> bus, MainComponent::Options options = {});
    ~MainWindow() override;

    void closeButtonPressed() override;
    /** The displays changed: the monitor's size may have. */
    void parentSizeChanged() override;
    /** Shown again (also after being minimised). */
    void broughtToFront() override;

    /** Computes the limits for the main component's current size on the window's monitor. */
    void determineUILimits();

    /** Sets the aspect ratio and the limits for content of width × height (a new page). */
    void UpdateConstrainer (int width, int height);

    MainComponent* getMainComponent() const noexcept { return mainComponent; }
    const WindowLimits& getLimits() const noexcept { return limits; }
    SorvikTray* getTray() const noexcept { return tray.get(); }
    EmulationWindow* getEmulationWindow() const noexcept { return emulation.get(); }
    SorvikCustomConstrainer* getCustomConstrainer() const noexcept { return constrainer.get(); }

    /** The user area of the monitor that holds the window. */
    juce::Rectangle<int> monitorArea() const;

    /** Out of the minimised state, visible, in front, with the keyboard focus. */
    void bringToFront();

    /** Quits; while firmware is being installed, asks first and quits only once the download has ended. */
    void requestQuit();

    /** A firmware download has ended: quits now if the user asked to meanwhile. */
    void firmwareInstallFinished();

    /** How the window ends the program (the application's quit); a test puts its own. */
    std::function<void()> quitProgram = [] { juce::JUCEApplicationBase::quit(); };

private:
    /** Looks for a tray that appeared, while there is none. */
    void timerCallback() override;
    void createTrayIfPossible();
    /** Follows a change of the monitor's size, a second after it was first seen. */
    void watchMonitor();

    MainComponent* mainComponent = nullptr; // owned as the window's content
    std::unique_ptr<SorvikTray> tray;
    std::unique_ptr<EmulationWindow> emulation; // only on emulated interfaces
    std::unique_ptr<SorvikCustomConstrainer> constrainer;
    WindowLimits limits;
    MonitorWatch monitorWatch;
    bool quitAfterInstall = false;
    bool askingToQuit = false;
};

/** Loads ~/Documents/SORVIK/TONVANE/translations/<language>.txt as the current translations; false when there is none.
 */
bool loadTranslations (const juce::String& languageCode);
} // namespace sorvik
