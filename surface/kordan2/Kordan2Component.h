#pragma once

#include "device/MessageImages.h"
#include "surface/DevicePage.h"
#include "surface/DeviceThread.h"
#include "surface/PageHost.h"
#include "surface/RepaintGathering.h"
#include "surface/UpdateActions.h"
#include "surface/UpdateBusy.h"
#include "surface/UpdatePage.h"
#include "surface/kordan2/CaptionInputChannel.h"
#include "surface/kordan2/FirmwareGate.h"
#include "surface/kordan2/InputChannelPanel.h"
#include "surface/kordan2/Kordan2Onboarding.h"
#include "surface/kordan2/MainHeaderPanel.h"
#include "surface/kordan2/MonitorPanel.h"
#include "surface/kordan2/OutputChannelPanel.h"
#include "surface/kordan2/TimerDecisions.h"
#include "surface/kordan2/wizard/MeasurementHost.h"
#include "ui/ComponentIdentity.h"
#include "ui/DeviceRoot.h"
#include "ui/FrameTimer.h"
#include "ui/OwnerSafePointer.h"
#include "ui/Panels.h"
#include "ui/widgets/Overlay.h"
#include "ui/widgets/PopupWindow.h"
#include "ui/widgets/SorvikTextButton.h"
#include "userdata/Tooltips.h"
#include "userdata/UserSettings.h"

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace SRK::Kordan2
{
class Kordan2Device;
}

namespace sorvik::component::kordan2
{
/**
    The page of one attached Kordan 2: the inputs with their processing switches, the
    outputs, the direct monitoring, the sample rate and the live meters.

    Construction decides once what the page is (see FirmwareGate.h): an operating page
    polls the interface once, builds the tree, binds every control, starts its device
    thread and its 20 ms timer; an outdated one does the same under the firmware-update
    prompt; one in update mode or without device information shows the prompt over a
    darkened, idle page; one that cannot be used (an unknown mode, another protocol, an
    interface that failed while the page was built) shows a notice instead. Nothing the
    interface does makes the constructor, the timer or the device thread throw.

    Every USB transfer runs on the device thread, except for the first poll and the
    synchronous commands, which run while that thread is paused.
*/
class Kordan2Component : public Component,
                         public FrameTimer,
                         public ref::ComponentIdentity<ref::Identity>,
                         public DeviceRoot,
                         public tooltips::TooltipDisplayComponent,
                         public DevicePage,
                         public UpdatePage,
                         public MeasurementHost
{
public:
    /**
        The page's device thread: every 20 ms one full exchange with the interface. It
        also latches a press of the interface's custom button (status byte 38 moved
        during a tick), so that the timer sees every press however late it runs.
    */
    class Kordan2DeviceThread : public DeviceThread
    {
    public:
        explicit Kordan2DeviceThread (SRK::Kordan2::Kordan2Device* device);
        ~Kordan2DeviceThread() override;

        void doDeviceWork() override;

        /** One exchange; called by the thread, or on the message thread while the thread does not run. */
        void poll();

        /** True once for every stretch of presses since the last call. */
        bool takeButtonPress() noexcept { return buttonPressed.exchange (false); }

    private:
        SRK::Kordan2::Kordan2Device* const device;
        std::atomic<bool> buttonPressed{false};
    };

    /** The firmware version that the interface's firmware must exceed. */
    static const juce::String strMinimumFwVersion;

    /** The device stays the caller's; usable is false while the interface waits in update mode. */
    Kordan2Component (SRK::Kordan2::Kordan2Device* device, bool usable);
    ~Kordan2Component() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** One tick of the interface timer; see TimerDecisions for what it decides. */
    void timerCallback() override;

    const tree::TreeData& getTreeData() const override { return treeData; }
    void setTooltipText (const juce::String& text) override;

    /** Stops the timer, then the device thread (a cycle in progress ends first). */
    void StopProcessing() override;

    /** Pauses the timer and the device thread, so that the message thread may use the device. */
    void pauseProcessing();
    /** Starts the device thread, then the timer, again; only a page that drives its device runs them. */
    void resumeProcessing();

    /**
        Sends a one-shot command to the interface at once: pauses, sends another command
        still pending first (the same command still pending goes with this send, once),
        posts this one into the device's one-shot message, runs one exchange on the message
        thread and resumes what ran before, also when the exchange failed (the command is
        then withdrawn or stays pending for the device thread's next cycle, as ifNotTaken
        says). Returns whether the exchange carried the command to the interface.
    */
    bool sendCommandNow (std::uint16_t command, IfNotTaken ifNotTaken) override;
    bool pendingCommandWentOut (std::uint16_t command) override;

    // What the update actions and windows ask of the page.
    SRK::SorvikDevice* getUpdateDevice() const noexcept override;
    UpdateBusyFlag& getUpdateBusy() noexcept override { return *updateBusy; }
    update::HardwareType getHardwareType() const noexcept override { return update::HardwareType::kordan2; }
    juce::String getApplicationVersion() const override { return appVersion; }
    juce::String getFirmwareVersion() const override;
    void stopPolling() override { pauseProcessing(); }
    /** Opens the device again when a download that failed closed it, then resumes the processing. */
    void resumePolling() override;
    bool isPolling() const override { return deviceThread.isThreadRunning(); }

    /** Posts a one-shot command for the device thread's next cycle. */
    void postCommand (std::uint16_t command);

    /** Shows or hides the measurement overlay over both input strips; the Autosetup button is disabled while it shows.
     */
    void SetInputChannelsOverlay (bool show, InputChannelOverlayType type) override;

    MeasurementWindows& getMeasurementWindows() override { return measurementWindows; }

    // The firmware-update prompt's buttons.
    /**
        "Update firmware": the update window offers what the update server has that is newer;
        otherwise nothing shows.
    */
    void onDfuOkButtonClicked();
    /** "Cancel": the program quits; the interface stays as it is. */
    void onDfuCancelButtonClicked();
    /** "Manual update": a firmware file the user picks. */
    void onDfuManualButtonClicked();

    /** Shows the onboarding tour from its first stage (also from the settings window). */
    void startOnboarding() { onboarding.startOnboarding(); }
    /** Shows a stage of the tour; 0, or anything above 5, hides it. */
    void switchToOnboardingDisplay (int stage) { onboarding.switchToOnboardingDisplay (stage); }

    const GateDecision& getGate() const noexcept { return gate; }
    bool isDrivingDevice() const noexcept { return gate.drivesDevice() && ! stoppedForGood; }
    const TimerDecisions& getTimerDecisions() const noexcept { return decisions; }

    SRK::Kordan2::Kordan2Device* const device;
    const bool deviceUsable;
    bool firmwareOk = false;
    int deviceMode = 0;
    juce::String appVersion;
    juce::String firmwareVersion;
    const std::shared_ptr<UpdateBusyFlag> updateBusy = std::make_shared<UpdateBusyFlag>();
    /** The prompt's update paths: they ask as if the interface ran no firmware, so that any counts as newer. */
    UpdateActions promptActions{*this, true, UpdateActions::makeServices(), {"Firmware update", true}};

private:
    tree::TreeData treeData;
    tooltips::Tooltips tooltips;
    ControlId controlId;

public:
    ChannelsCaption outputsCaption, monitoringCaption;
    CaptionInputChannel inputsCaption;
    MainHeaderPanel mainHeader;
    InputChannelPanel microphonePanel, instrumentPanel;
    OutputChannelPanel loopbackPanel, speakerPanel, headphonePanel;
    MonitorPanel monitorPanel;
    StatusBar statusBar;

    Kordan2DeviceThread deviceThread;
    RepaintGatherings repaintGatherings; // one area per strip for each tick's repaints

    /** The setup wizard and the strips' measurement popups; closed first when the page goes. */
    MeasurementWindows measurementWindows;

    std::array<DarkOverlay, 12> onboardingOverlays;
    DarkOverlayWithLabel measurementOverlay;
    OnboardingTour onboarding;

    // The firmware-update prompt, or the notice of a page that cannot be used.
    SorvikTextButton updateButton, cancelButton, manualUpdateButton;
    juce::Label promptTitle;
    std::array<juce::Label, 3> promptLines;

private:
    void buildWithDevice();
    void showPrompt();
    void showNotice (Unavailable reason, const DeviceFacts& facts);
    void tickTimer();
    void applyHighRateLock (bool entering);
    void showTimerOverlay (bool show);

    GateDecision gate;
    DeviceFacts facts;
    TimerDecisions decisions;
    /** What became of the last command of each kind that sendCommandNow() sent. */
    std::map<std::uint16_t, SRK::CommandReceipt> commandReceipts;
    bool stoppedForGood = false;
    settings::UserKey onboardingSettings{settings::k_general};
    settings::UserKey updateSettings{settings::k_general};
    UpdateActions automaticUpdateCheck{*this, false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kordan2Component)
};
} // namespace sorvik::component::kordan2
