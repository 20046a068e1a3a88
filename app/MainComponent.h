#pragma once

#include "app/DeviceEvents.h"
#include "app/Devices.h"

#include "device/SorvikDeviceDetectorThread.h"
#include "surface/Guarded.h"
#include "surface/PageHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace sorvik
{
class MainWindow;

/**
    The main window's content: the page of one attached interface, or a label saying that
    none is attached. It follows the interfaces as they come and go: the hot-plug
    detector's events reach it through a queue, and only the departure of the interface
    whose page is shown takes that page down. The events are handled as soon as the
    message thread is free; nothing polls for them. An arrival while nothing is shown waits
    until the interfaces have settled (a one-shot timer that gathers the events of those
    seconds) before it opens and shows them; the window stays responsive meanwhile.

    Where a page cannot be built, or the bus watched again after a firmware installation,
    because the system makes no thread for it (the user's limit of processes is reached),
    it is tried again every second, the interfaces opened anew each time, until it can be;
    meanwhile the label says that the interface is being opened, never that none is
    attached. Nothing is tried again while nothing failed so.

    The page is built at its family's natural size and drawn scaled to the window: as
    large as fits whatever size the window has, at its own shape, centred.
*/
class MainComponent : public juce::Component,
                      public component::PageHost,
                      private juce::Timer,
                      private juce::AsyncUpdater
{
public:
    struct Options
    {
        /** How long an arrival waits before the interfaces are opened: a fresh interface needs a moment. */
        int settleMs = 5000;
        /** How soon a page or the bus's watch that found no thread to be made is tried again. */
        int retryMs = 1000;
    };

    /** owner may be null (a component shown on its own): then no window follows the size. */
    MainComponent (MainWindow* owner, std::shared_ptr<SRK::UsbBus> bus, Options options);
    ~MainComponent() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** Shows the first interface of the family (the status item's choice); the label when it has none. */
    void SwitchToDeviceType (dev::tDeviceTypesPresent type);

    dev::tDeviceTypesPresent getShownType() const noexcept { return shownType; }
    int getKordan2Count() const { return switching.count (dev::kKordan2); }
    int getKordan6Count() const { return switching.count (dev::kKordan6); }
    juce::Component* getPage() const noexcept { return page.get(); }
    const juce::Label& getNoDeviceLabel() const noexcept { return noDeviceLabel; }
    float getScale() const noexcept { return scale; }
    /** The shown page's natural size (the label's where no page is shown), which it is drawn scaled from. */
    juce::Point<int> getPageSize() const noexcept { return {pageWidth, pageHeight}; }
    bool isSettling() const { return isTimerRunning(); }
    /** Whether a page or the bus's watch that could not be made for want of a thread waits to be tried again. */
    bool isRetrying() const { return retry.isTimerRunning(); }
    bool isDetecting() const noexcept { return detector != nullptr; }
    /** Whether firmware may be going into an interface now: a quit waits for it. */
    bool firmwareInstallRunning() const noexcept { return installs > 0 && ! transferOver; }

    void firmwareInstallStarted() override;
    void firmwareInstallEnded() override;
    void firmwareTransferOver() override;
    void shownInterfaceRewritten() override;
    void bringWindowToFront() override;

private:
    /** The settle timer: the arrivals have settled. */
    void timerCallback() override;
    /** The detector's events, as soon as the message thread is free for them. */
    void handleAsyncUpdate() override;
    /** How an arrival or departure is learnt of. */
    enum class Report
    {
        event,   // the detector saw it happen
        atStart, // found when the detector starts: its reports of what is attached, and what went meanwhile
    };
    void handle (const DeviceEvent& event, Report report);
    /** Starts the hot-plug detector; returns its reports of the interfaces attached now. */
    std::vector<DeviceEvent> startDetection();
    void catchUpOnTheBus();
    /** Whether a family's list is refreshed (its interfaces opened anew) before its page is built. */
    enum class Lists
    {
        refresh,
        asTheyAre,
    };
    bool showFamily (dev::tDeviceTypesPresent family, Lists lists = Lists::refresh);
    void showFirstOf (dev::tDeviceTypesPresent first, dev::tDeviceTypesPresent second, Lists lists = Lists::refresh);
    void showLabel();
    /**
        The retry runs while a page or the bus's watch is owed (could not be made for want
        of a thread), and stops as soon as nothing is.
    */
    void retryWhileOwed();
    void retryTick();
    void removePage();
    void applySize();
    static void dismissModals();

    MainWindow* const owner;
    const Options options;
    const std::shared_ptr<SRK::UsbBus> bus;

    std::unique_ptr<juce::Component> page;
    juce::Label noDeviceLabel;
    dev::tDeviceTypesPresent shownType = dev::kNoDevice;
    int pageWidth = 600, pageHeight = 300;
    // Per family, six-channel first: the size and window position when it was last shown.
    int savedWidths[2] = {1304, 773};
    int savedHeights[2] = {730, 396};
    juce::Point<int> savedPositions[2];
    float scale = 1.0f;

    dev::Devices devices;
    DeviceSwitching switching;
    DeviceEventQueue events; // outlives the detector, which fills it
    std::unique_ptr<SRK::SorvikDeviceDetectorThread> detector;
    dev::tDeviceTypesPresent settleFamily = dev::kNoDevice;
    int installs = 0;          // the bus is not watched while there are any
    bool transferOver = false; // of the install running (one at a time), nothing more goes to an interface
    bool catchUpPending = false;
    bool reopenShown = false; // a download went through the shown interface: show it afresh
    // Until the constructor has built what the start shows: where a thread the start needs
    // cannot be made, the start ends (the application says why); afterwards it is owed.
    bool starting = true;

    // The page of an attached interface that found no thread to be made, and how often in a row.
    bool pageOwed = false;
    dev::tDeviceTypesPresent owedFamily = dev::kNoDevice;
    int owedTries = 0;
    bool watchOwed = false; // the detector, after an installation, found no thread to be made

    /** Runs only while something is owed: a page, or the watch of the bus. */
    struct Retry : juce::Timer
    {
        std::function<void()> tick;
        void timerCallback() override { tick(); }
    };
    Retry retry;
};
} // namespace sorvik
