#pragma once

#include "device/DeviceConfigurations.h"
#include "device/Exceptions.h"
#include "device/emulated/EmulatedSupport.h"
#include "device/kordan2/Kordan2Device.h"
#include "surface/DeviceThread.h"
#include "surface/kordan2/wizard/AutoSetupBaseComponent.h"
#include "surface/kordan2/wizard/AutoSetupMeasurementPanels.h"
#include "surface/kordan2/wizard/MeasurementHost.h"
#include "surface/kordan2/wizard/MeasurementSession.h"
#include "tree/Identifiers.h"
#include "tree/TreeData.h"
#include "tree/kordan2/Kordan2Tree.h"
#include "ui/ComponentIdentity.h"
#include "ui/LookAndFeel.h"
#include "ui/widgets/Countdown.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace juce
{
// Defined by the framework's Linux message loop; declared here so tests can run the loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace wizard_testing
{
using namespace sorvik::component;
using namespace sorvik::component::kordan2;
using Interface = SRK::Emulated::Kordan2Interface;
using Outcome = Interface::MeasurementOutcome;
namespace id = sorvik::id;
namespace K2 = SRK::Kordan2::APIv1;

/** Runs whatever the message loop holds (deferred deletions, for instance). */
inline void pumpMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** A Kordan 2 whose ticks count themselves and notice when two of them overlap. */
class CheckedKordan2Device : public SRK::Kordan2::Kordan2Device
{
public:
    using Kordan2Device::Kordan2Device;

    void tick (bool readSettingsToo) override
    {
        if (inTick.fetch_add (1) != 0)
            ++overlaps;
        ++ticks;
        struct Leave
        {
            std::atomic<int>& n;
            ~Leave() { --n; }
        } leave{inTick};
        Kordan2Device::tick (readSettingsToo);
    }

    std::atomic<int> inTick{0}, overlaps{0}, ticks{0};
};

/** A component identity: the inputs caption (empty path) or a strip (its channel). */
class Place : public juce::Component, public sorvik::ref::ComponentIdentity<sorvik::ref::Identity>
{
public:
    using ComponentIdentity::ComponentIdentity;
};

/**
    The Kordan 2 page as the measurement windows see it: the tree over the device, its
    processing (run by hand, or by a real device thread), the overlay, the caption and
    the two strips, and the window slots.
*/
class TestPage : public juce::Component,
                 public DeviceRoot,
                 public MeasurementHost,
                 public sorvik::ref::ComponentIdentity<sorvik::ref::Identity>
{
public:
    explicit TestPage (CheckedKordan2Device& d)
        : ComponentIdentity (sorvik::ref::Path (id::Main, false))
        , device (d)
    {
        treeData.root = sorvik::tree::buildKordan2Tree (&device);
        for (auto* place : {&caption, &microphoneStrip, &instrumentStrip})
            addAndMakeVisible (place);
        setSize (773, 396);
    }

    ~TestPage() override
    {
        windows.closeAll(); // first, while everything they end through is here
        if (thread != nullptr)
            thread->stopAndWait();
    }

    sorvik::tree::TreeData& getTreeData() const override { return treeData; }
    SRK::Kordan2::Kordan2Device* getMeasurementDevice() override { return deviceGone ? nullptr : &device; }

    bool pauseProcessing() override
    {
        ++pauses;
        if (thread != nullptr)
            thread->stopAndWait();
        return std::exchange (processing, false);
    }

    void resumeProcessing() override
    {
        ++resumes;
        processing = true;
        if (thread != nullptr)
            thread->startThread();
    }

    void SetInputChannelsOverlay (bool show, InputChannelOverlayType type) override
    {
        overlayShown = show;
        if (show)
            overlayType = type;
        autoSetupButton.setEnabled (! show);
    }

    MeasurementWindows& getMeasurementWindows() override { return windows; }

    /** Runs the device on a real device thread from now on (it starts with the processing). */
    void useDeviceThread()
    {
        struct Worker : DeviceThread
        {
            explicit Worker (SRK::Kordan2::Kordan2Device& d)
                : DeviceThread ("DeviceThread: K2 test")
                , device (d)
            {
            }
            ~Worker() override { stopAndWait(); }
            void doDeviceWork() override { device.tick (true); }
            SRK::Kordan2::Kordan2Device& device;
        };
        thread = std::make_unique<Worker> (device);
        if (processing)
            thread->startThread();
    }

    CheckedKordan2Device& device;
    mutable sorvik::tree::TreeData treeData;
    Place caption{sorvik::ref::Paths{sorvik::ref::Path{}}};
    Place microphoneStrip{sorvik::ref::Path (id::Microphone, true)};
    Place instrumentStrip{sorvik::ref::Path (id::Instrument, true)};
    juce::TextButton autoSetupButton{"Autosetup"};
    juce::ToggleButton denoiseSwitch{"Denoise"};

    bool processing = true;
    bool deviceGone = false;
    int pauses = 0, resumes = 0;
    bool overlayShown = false;
    InputChannelOverlayType overlayType = AutosetupOverlay;
    std::unique_ptr<DeviceThread> thread;

    MeasurementWindows windows; // last: it goes first
};

/**
    An emulated Kordan 2 on a bus of its own, a device over it, and the page. Time is the
    test's: the interface's clock and the windows' millisecond clock move only in advance().
*/
struct Kordan2Rig : ::testing::Test
{
    Kordan2Rig()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        iface = testing_support::makeKordan2();
        iface->setClock (clock.source());
        bus.plugIn (iface);
        device = std::make_unique<CheckedKordan2Device> (
            SRK::SorvikDeviceID{SRK::Emulated::defaultVendorId, 4, "K2SN0001"}, SRK::Kordan2::defaultConf,
            std::make_unique<testing_support::BusTransport> (bus));
        device->open (false);
        page = std::make_unique<TestPage> (*device);
    }

    ~Kordan2Rig() override
    {
        page.reset();
        pumpMessages();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** One period of the page: the device thread's tick while the page runs, then the timer's pull. */
    void cycle()
    {
        clock.advance (std::chrono::milliseconds (20));
        now += 20;
        if (page->processing && page->thread == nullptr)
        {
            try
            {
                device->tick (true);
            }
            catch (const SRK::Exceptions::USBBackendException&)
            {
            }
        }
        page->getTreeData().update();
    }

    /** What follows a measurement: its run, its countdown and its 200 ms poll; null members when gone. */
    struct Measuring
    {
        juce::Timer* poller = nullptr;
        CountdownBase* countdown = nullptr;
    };

    /**
        Lets the time pass in 20 ms periods: every period the device and the pull, every
        50 ms the countdown's tick and every 200 ms the measurement's poll, while they run.
        find() names the measurement now on screen (it may go during the time).
    */
    void advance (int ms, const std::function<Measuring()>& find = {})
    {
        for (int t = 0; t < ms; t += 20)
        {
            cycle();
            if (! find)
                continue;
            // The countdown reads the clock, so a tick every period shows what a 50 ms tick would.
            if (auto m = find(); m.countdown != nullptr && m.countdown->isRunning())
                m.countdown->timerCallback();
            if (++periods % 10 != 0)
                continue;
            if (auto m = find(); m.poller != nullptr && m.poller->isTimerRunning())
                m.poller->timerCallback();
        }
    }

    /**
        The windows' clock goes on from where the millisecond counter stands now: a
        measurement started before its clocks were taken (a popup starts when bound) agrees.
    */
    void syncNow() { now = juce::Time::getMillisecondCounter(); }

    /** The clocks of a measurement's run and countdown become the rig's. */
    template <typename Run>
    void takeTime (Run& run, CountdownBase& countdown)
    {
        run.clock = [this] { return now; };
        countdown.clock = [this] { return now; };
    }

    /** Every command the interface received, oldest first. */
    std::vector<std::uint16_t> commands() const { return iface->receivedCommands(); }

    /** How many times the interface received the command. */
    long count (std::uint16_t command) const
    {
        const auto all = commands();
        return std::count (all.begin(), all.end(), command);
    }

    template <typename T>
    T setting (const char* name) const
    {
        const auto s = iface->settings();
        const auto& f = SRK::findField (K2::SettingsMessage::fields(), name);
        T value{};
        std::memcpy (&value, reinterpret_cast<const std::uint8_t*> (&s) + f.offset, sizeof (T));
        return value;
    }

    /** The tree property's value object, by its path below Main. */
    juce::Value& value (const juce::Identifier& group, const juce::Identifier& name) const
    {
        return sorvik::tree::findProperty (page->getTreeData().root.get(),
                                           sorvik::ref::Path ({id::Main, group, name}, false))
            ->getValueObject();
    }

    static bool hasDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

    sorvik::TNLookAndFeel lookAndFeel;
    testing_support::ManualClock clock;
    SRK::Emulated::EmulatedBus bus;
    std::shared_ptr<Interface> iface;
    std::unique_ptr<CheckedKordan2Device> device;
    std::unique_ptr<TestPage> page;
    juce::uint32 now = juce::Time::getMillisecondCounter();
    int periods = 0;
};
/** The rig with a wizard frame of its own (no window), built under the page's inputs caption. */
struct WizardRig : Kordan2Rig
{
    void openWizard()
    {
        frame = std::make_unique<AutoSetupBaseComponent> (*page, &page->caption);
        frame->setSize (945, 593);
        frame->switchToCurrentView();
    }

    ~WizardRig() override { frame.reset(); }

    template <typename Panel>
    Panel* shown() const
    {
        return dynamic_cast<Panel*> (frame->getCurrentPanel());
    }

    int pageShown() const { return frame->getCurrentPage(); }

    /** Shows a fresh page as if the walk had come there with the given type. */
    void showPage (AutoSetupType type, int number)
    {
        frame->switchToView (AutoSetupPanel::TypeChoice);
        frame->wizardType = type;
        frame->switchToView (number);
    }

    Measuring onScreen() const
    {
        if (auto* m = shown<AutoSetupMeasurementPanel>())
            return {m, &m->getCountdown()};
        return {};
    }

    /** Presses "Start measure" on the measurement page shown and lets the time pass (the page may go meanwhile). */
    void measure (int ms)
    {
        auto* m = shown<AutoSetupMeasurementPanel>();
        ASSERT_NE (m, nullptr) << "a measurement page is shown";
        takeTime (m->run, m->getCountdown());
        m->onStartMeasureButtonClicked();
        advance (ms, [this] { return onScreen(); });
    }

    juce::String warning() const
    {
        return frame->informationBar.isVisible() ? frame->informationBar.messageLabel.getText() : juce::String();
    }

    std::unique_ptr<AutoSetupBaseComponent> frame;
};
} // namespace wizard_testing
