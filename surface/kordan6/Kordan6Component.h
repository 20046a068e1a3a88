#pragma once

#include "userdata/Tooltips.h"
#include "userdata/UserSettings.h"
#include "surface/DevicePage.h"
#include "ui/DeviceRoot.h"
#include "surface/DeviceThread.h"
#include "ui/OwnerSafePointer.h"
#include "surface/RepaintGathering.h"
#include "surface/UpdateActions.h"
#include "surface/UpdatePage.h"
#include "surface/kordan6/CommonChannelPanel.h"
#include "surface/kordan6/EditorWindows.h"
#include "surface/kordan6/FirmwarePrompt.h"
#include "surface/kordan6/InputChannelPanel.h"
#include "surface/kordan6/Kordan6ControlIds.h"
#include "surface/kordan6/Kordan6Layout.h"
#include "surface/kordan6/MainHeader.h"
#include "surface/kordan6/MixerPanel.h"
#include "surface/kordan6/OnboardingTour.h"
#include "surface/kordan6/OutputChannelPanel.h"
#include "ui/ComponentIdentity.h"
#include "ui/FrameTimer.h"
#include "ui/Panels.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Overlay.h"

#include <atomic>
#include <functional>
#include <memory>

namespace SRK::Kordan6
{
class Kordan6Device;
}

namespace sorvik::component::kordan6
{
/**
    The page that operates one attached Kordan 6. It polls the interface once, builds
    the six-channel tree over the device, binds its header and strips to it by path,
    starts the device thread (every USB transfer happens there) and, on a 20 ms
    interface timer, applies queued tree writes, refreshes the tree from the device's
    copies and ticks the editors' graphs.

    An interface in update mode, or one whose firmware is not newer than the minimum,
    gets a dimmed page under the firmware prompt instead: no tree, or a tree nobody can
    operate, and only the prompt's buttons to click. A page that can be operated shows
    the first-use tour over itself until the user has finished or skipped it once.

    Teardown runs in a fixed order: the device thread ends, then the timer stops, then
    every editor and wizard window closes, and only then do the strips and the tree go.
*/
class Kordan6Component : public Component,
                         private FrameTimer,
                         public ref::ComponentIdentity<ref::Identity>,
                         public DeviceRoot,
                         public tooltips::TooltipDisplayComponent,
                         public DevicePage,
                         public UpdatePage
{
public:
    /** The page's device thread: the levels, then a full exchange, every 20 ms. */
    class Kordan6DeviceThread : public DeviceThread
    {
    public:
        explicit Kordan6DeviceThread (SRK::Kordan6::Kordan6Device* device);
        ~Kordan6DeviceThread() override;

        /** Nothing without a device; a USB failure of the levels skips that cycle's exchange. */
        void doDeviceWork() override;

    private:
        SRK::Kordan6::Kordan6Device* const device;
    };

    /** The device stays the caller's; it may be null. deviceUsable is false for an interface in update mode. */
    Kordan6Component (SRK::Kordan6::Kordan6Device* device, bool deviceUsable);
    ~Kordan6Component() override;

    const tree::TreeData& getTreeData() const override { return treeData; }
    void setTooltipText (const juce::String& text) override;
    void StopProcessing() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /**
        One tick of the interface timer: the automatic update countdown, the queued tree
        writes, then (with a device) the refresh of the tree and the tick of its listeners.
        Nothing here waits for the device or the network.
    */
    void timerCallback() override;

    /** Whether the device thread runs. */
    bool isPolling() const override { return deviceThread.isThreadRunning(); }

    SRK::SorvikDevice* getUpdateDevice() const noexcept override;
    UpdateBusyFlag& getUpdateBusy() noexcept override { return *updateBusy; }
    update::HardwareType getHardwareType() const noexcept override { return update::HardwareType::kordan6; }
    juce::String getApplicationVersion() const override { return appVersion; }
    juce::String getFirmwareVersion() const override { return firmwareVersion; }
    void stopPolling() override { StopProcessing(); }
    /** Runs the device thread, then the interface timer, again; only on a page that polls at all. */
    void resumePolling() override;

    /** Whether the page can be operated: the interface is usable and its firmware is new enough. */
    bool isOperable() const noexcept { return deviceUsable && firmwareAccepted; }

    /** Closes every editor window of the strips and the setup wizard. */
    void closeAllWindows();

    /** Starts the onboarding tour over the page, at its welcome stage. */
    void startOnboarding();

    /** The settings window the header opened, or null. */
    SettingsWindow* getSettingsWindow() const noexcept { return mainHeader.getSettingsWindow(); }
    /** The prompt of a page that cannot be operated, or null. */
    FirmwarePrompt* getFirmwarePrompt() const noexcept { return firmwarePrompt.get(); }
    /** The tour over the page. */
    OnboardingTour& getOnboarding() const noexcept { return *onboarding; }
    MainHeader& getMainHeader() noexcept { return mainHeader; }

    SRK::Kordan6::Kordan6Device* const device;
    const bool deviceUsable;
    /**
        Set while an update check, offer or installation started from this page runs; it
        lives in a shared pointer, so that an update window may hold it beyond the page.
    */
    const std::shared_ptr<UpdateBusyFlag> updateBusy = std::make_shared<UpdateBusyFlag>();
    juce::String appVersion;
    juce::String firmwareVersion;

private:
    ControlId stripId (controlids::Range range) const { return controlids::strip (controlId, range); }
    void addSections();
    void declareConnectedStates();
    void startPolling();
    void showFirmwarePrompt();
    void countDownToUpdateCheck();

    tree::TreeData treeData;
    tooltips::Tooltips tooltips;
    ControlId controlId;

    MainHeader mainHeader;
    ChannelsCaption hardwareInputsCaption, softwareChannelsCaption, masterMixesCaption, loopbackChannelsCaption,
        hardwareOutputsCaption;
    InputChannelPanel input1, input2;
    /** Links inputs 1 and 2 as a stereo pair. */
    Button input12LinkButton;
    /** Covers Input 2 while the inputs are linked. */
    Label input2LinkedOverlay;
    CommonChannelPanel auxIn, mobileIn, out12, out34, out56, out78;
    MixerPanel mixerA, mixerB;
    OutputChannelPanel loopback, loopback2, loopback3, speakers, headphone1, headphone2, mobileOut;
    StatusBar statusBar;
    EmptyPanel rowFiller, captionFiller;

    bool firmwareAccepted = false;
    Kordan6DeviceThread deviceThread;

public:
    /** The open setup wizard of either input; opening another replaces it. */
    OwnerSafePointer<AutoSetupWindow> autoSetupWindow;

private:
    /** One per section of the page, hidden until something dims the page. */
    std::array<DarkOverlay, 26> sectionOverlays;

    // Above the sections: the tour's members, then on a page that cannot be operated the prompt.
    std::unique_ptr<OnboardingTour> onboarding;
    std::unique_ptr<FirmwarePrompt> firmwarePrompt;

    /** The strips whose repaints are gathered during a refresh, each owned by its strip. */
    RepaintGatherings repaintGatherings;

    /** The automatic update check's way to the update service. */
    UpdateActions automaticUpdateCheck;
    settings::UserKey updateSettingsKey{settings::k_general};
    int updateCheckCountdown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kordan6Component)
};
} // namespace sorvik::component::kordan6
