#pragma once

#include "surface/Kordan2PageFixture.h"

#include "device/Exceptions.h"
#include "device/emulated/EmulatedSupport.h"
#include "helpers/MessageLoop.h"
#include "surface/kordan2/wizard/AutoSetupBaseComponent.h"
#include "surface/kordan2/wizard/AutoSetupChoicePanels.h"
#include "surface/kordan2/wizard/AutoSetupInputPanels.h"
#include "surface/kordan2/wizard/AutoSetupMeasurementPanels.h"
#include "surface/kordan2/wizard/AutoSetupWindow.h"
#include "surface/kordan2/wizard/MeasurementPopups.h"
#include "surface/wizard/WizardRigParts.h"
#include "tree/Identifiers.h"
#include "ui/widgets/Countdown.h"

#include <atomic>
#include <functional>

namespace wizard_testing
{
using namespace sorvik::component;
using namespace sorvik::component::kordan2;
using Interface = SRK::Emulated::Kordan2Interface;
using Outcome = Interface::MeasurementOutcome;
namespace id = sorvik::id;
namespace K2 = SRK::Kordan2::APIv1;
using sorvik::test::pumpMessages;

/** A Kordan 2 whose ticks notice when two of them overlap (they must never). */
class CheckedKordan2Device : public SRK::Kordan2::Kordan2Device
{
public:
    using Kordan2Device::Kordan2Device;

    void tick (bool readSettingsToo) override
    {
        if (inTick.fetch_add (1) != 0)
            ++overlaps;
        struct Leave
        {
            std::atomic<int>& n;
            ~Leave() { --n; }
        } leave{inTick};
        Kordan2Device::tick (readSettingsToo);
    }

    std::atomic<int> inTick{0}, overlaps{0};
};

/**
    The Kordan 2 page over an emulated interface. Time is the test's: the interface's
    clock and the windows' millisecond clock move only in advance(), and the page's
    processing is run by hand (cycle()) unless a test lets its device thread run.
*/
struct Kordan2Rig : kordan2_testing::Kordan2Page
{
    Kordan2Rig()
    {
        iface = testing_support::makeKordan2();
        iface->setClock (clock.source());
        bus.plugIn (iface);
        auto checked = std::make_unique<CheckedKordan2Device> (
            SRK::SorvikDeviceID{SRK::Emulated::defaultVendorId, 4, "K2SN0001"}, SRK::Kordan2::defaultConf,
            std::make_unique<testing_support::BusTransport> (bus));
        checked->open (false);
        checkedDevice = checked.get();
        device = std::move (checked);
        buildPage();
    }

    ~Kordan2Rig() override
    {
        // The page and the device go while the bus they use is still here.
        if (page != nullptr)
            page->StopProcessing();
        page.reset();
        pumpMessages();
        device.reset();
    }

    /** A page for the device, its processing paused: the test runs each period itself. */
    void buildPage()
    {
        page = std::make_unique<Kordan2Component> (device.get(), true);
        host.addAndMakeVisible (*page);
        takeOver();
    }

    /** One period of the page while it is paused: the device thread's exchange, then the timer's tick. */
    void cycle()
    {
        clock.advance (std::chrono::milliseconds (20));
        now += 20;
        if (page == nullptr)
            return;
        if (! page->deviceThread.isThreadRunning())
        {
            try
            {
                page->deviceThread.poll();
            }
            catch (const SRK::Exceptions::USBBackendException&)
            {
            }
        }
        page->timerCallback();
    }

    /** What follows a measurement: its 200 ms poll and its countdown; null when gone. */
    struct Measuring
    {
        juce::Timer* poller = nullptr;
        CountdownBase* countdown = nullptr;
    };

    /**
        Lets the time pass in 20 ms periods: every period the device and the timer, the
        countdown's tick and every 200 ms the measurement's poll, while they run. find()
        names the measurement now on screen (it may go during the time).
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
    void takeTime (MeasurementRun& run, CountdownBase& countdown)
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

    /** A settings field as the interface holds it. */
    template <typename T>
    T setting (const char* name) const
    {
        return sorvik::test::fieldOf<T, K2::SettingsMessage> (iface->settings(), name);
    }

    double gain (const char* field) const { return setting<std::int16_t> (field) / 256.0; }

    /** The tree property's value object, by its path below Main. */
    juce::Value& value (const juce::Identifier& group, const juce::Identifier& name)
    {
        return property ({id::Main, group, name})->getValueObject();
    }

    MeasurementWindows& windows() const { return page->measurementWindows; }
    bool overlayShown() const { return page->measurementOverlay.isVisible(); }
    juce::String overlayText() const { return page->measurementOverlay.getLabel().getText(); }

    static bool hasDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

    testing_support::ManualClock clock;
    SRK::Emulated::EmulatedBus bus;
    std::shared_ptr<Interface> iface;
    CheckedKordan2Device* checkedDevice = nullptr;
    juce::uint32 now = juce::Time::getMillisecondCounter();
    int periods = 0;
};

/**
    The rig with a wizard: a frame of its own (no window) built under the page's inputs
    caption, or the frame of the window that the caption's "Autosetup" button opened.
*/
struct WizardRig : Kordan2Rig
{
    void openWizard()
    {
        ownFrame = std::make_unique<AutoSetupBaseComponent> (*page, &page->inputsCaption);
        ownFrame->setSize (945, 593);
        ownFrame->switchToCurrentView();
        frame = ownFrame.get();
    }

    /** Clicks "Autosetup" on the page and follows the wizard window it opens (needs a display). */
    AutoSetupWindow* openWizardWindow()
    {
        page->inputsCaption.onAutoSetupButtonClicked();
        auto* window = page->measurementWindows.autoSetupWindow.get();
        frame = window != nullptr ? window->getFrame() : nullptr;
        return window;
    }

    ~WizardRig() override
    {
        frame = nullptr;
        ownFrame.reset();
    }

    template <typename Panel>
    Panel* shown() const
    {
        return sorvik::test::panelShown<Panel> (frame);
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

    /** The forward step of the page shown: a choice (ON where there is one), or a measurement. */
    void stepForward (AutoSetupType type, bool denoise);

    /** Walks to the summary; returns the pages shown on the way. */
    std::vector<int> walk (AutoSetupType type, bool denoise)
    {
        std::vector<int> pages{pageShown()};
        for (int step = 0; step < 12 && pageShown() != AutoSetupPanel::Confirmation; ++step)
        {
            stepForward (type, denoise);
            pages.push_back (pageShown());
        }
        return pages;
    }

    juce::String warning() const { return sorvik::test::warningOf (*frame); }

    AutoSetupBaseComponent* frame = nullptr;
    std::unique_ptr<AutoSetupBaseComponent> ownFrame;
};

inline void WizardRig::stepForward (AutoSetupType type, bool denoise)
{
    using P = AutoSetupPanel;
    switch (pageShown())
    {
        case P::TypeChoice: shown<AutoSetupKordanPanel>()->onButtonChoiceClicked (type); break;
        case P::PhantomPowerChoice: shown<OnOffChoicePanel>()->onButtonChoiceClicked (OnOffChoicePanel::On); break;
        case P::LowCutAfterPhantomPower:
        case P::LowCutChoice:
            shown<AutoSetupLowCutPanel>()->onButtonChoiceClicked (AutoSetupLowCutPanel::LowCutOn);
            break;
        case P::SoundTest:
        case P::AmbientNoiseTest: measure (pageShown() == P::SoundTest ? 13000 : 8000); break;
        case P::PreampChoice: shown<AutoSetupPreampPanel>()->onButtonChoiceClicked (AutoSetupPreampPanel::Warm); break;
        case P::CompressorChoice: shown<OnOffChoicePanel>()->onButtonChoiceClicked (OnOffChoicePanel::Off); break;
        case P::ExpanderChoice:
            shown<OnOffChoicePanel>()->onButtonChoiceClicked (denoise ? OnOffChoicePanel::On : OnOffChoicePanel::Off);
            break;
        case P::PeakwardChoice: shown<OnOffChoicePanel>()->onButtonChoiceClicked (OnOffChoicePanel::On); break;
        default: FAIL() << "no step from page " << pageShown();
    }
    advance (100); // the changes reach the interface and come back through the pull
}
} // namespace wizard_testing
