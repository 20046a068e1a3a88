#pragma once

#include "device/Exceptions.h"
#include "device/emulated/EmulatedSupport.h"
#include "device/emulated/Kordan6Interface.h"
#include "device/kordan6/Kordan6Device.h"
#include "helpers/MessageLoop.h"
#include "surface/DeviceThread.h"
#include "surface/kordan6/wizard/AutoSetupBaseComponent.h"
#include "surface/kordan6/wizard/AutoSetupCalibrationPanels.h"
#include "surface/wizard/WizardRigParts.h"
#include "tree/Identifiers.h"
#include "tree/TreeData.h"
#include "tree/TreeItems.h"
#include "tree/kordan6/Kordan6Tree.h"
#include "ui/ComponentIdentity.h"
#include "ui/DeviceRoot.h"
#include "ui/LookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace k6wizard_testing
{
using namespace sorvik::component;
using namespace sorvik::component::kordan6;
using Interface = SRK::Emulated::Kordan6Interface;
using Outcome = Interface::CalibrationOutcome;
namespace id = sorvik::id;
namespace K6 = SRK::Kordan6::APIv1;
using sorvik::operator/;
using sorvik::test::pumpMessages;

/**
    One period of a calibration page's own timers, as they would run: the countdown's tick
    while it runs (it reads the clock, so a tick every period shows what a 50 ms tick
    would), then the sound test's wait for the outcome. Nothing without a page.
*/
inline void runCalibrationTimers (AutoSetupCalibrationPanel* page)
{
    if (page == nullptr)
        return;
    if (page->getCountdown().isRunning())
        page->getCountdown().timerCallback();
    else if (auto* soundTest = dynamic_cast<AutoSetupSoundTestPanel*> (page); soundTest && soundTest->run.isActive())
        soundTest->checkOutcome();
}

/** An input strip's place in the page: its identity (Input1 or Input2) under the page's Main. */
class Strip : public juce::Component, public sorvik::ref::ComponentIdentity<sorvik::ref::Identity>
{
public:
    using ComponentIdentity::ComponentIdentity;
};

/** The Kordan 6 page as the wizard sees it: the tree over the device, and the two input strips. */
class TestPage : public juce::Component, public DeviceRoot, public sorvik::ref::ComponentIdentity<sorvik::ref::Identity>
{
public:
    explicit TestPage (SRK::Kordan6::Kordan6Device& d)
        : ComponentIdentity (sorvik::ref::Path (id::Main, false))
        , device (d)
    {
        treeData.root = sorvik::tree::buildKordan6Tree (&device);
        addAndMakeVisible (input1);
        addAndMakeVisible (input2);
    }

    const sorvik::tree::TreeData& getTreeData() const override { return treeData; }

    SRK::Kordan6::Kordan6Device& device;
    sorvik::tree::TreeData treeData;
    Strip input1{sorvik::ref::Path (id::Input1, true)};
    Strip input2{sorvik::ref::Path (id::Input2, true)};
};

/**
    An emulated Kordan 6 on a bus of its own, a device over it, the page and a wizard
    frame of its own (no window). Time is the test's: the interface's clock and the
    pages' millisecond clocks move only in advance(); the device ticks there too, unless a
    real device thread runs it.
*/
struct Kordan6WizardRig : ::testing::Test
{
    Kordan6WizardRig()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        iface->setClock (clock.source());
        bus.plugIn (iface);
        device = std::make_unique<SRK::Kordan6::Kordan6Device> (
            SRK::SorvikDeviceID{SRK::Emulated::defaultVendorId, 5, "K6SN0001A100"},
            SRK::SorvikDeviceConf{{{SRK::Emulated::defaultVendorId, 5}}},
            std::make_unique<testing_support::BusTransport> (bus));
        device->open (false);
        page = std::make_unique<TestPage> (*device);
    }

    ~Kordan6WizardRig() override
    {
        frame.reset();
        if (thread != nullptr)
            thread->stopAndWait();
        thread.reset();
        page.reset();
        pumpMessages();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** Opens the wizard of input 1 (0) or input 2 (1) on its first page. */
    void openWizard (int input = 0) { frame = makeAutoSetupWizard (*page, input == 0 ? page->input1 : page->input2); }

    template <typename Panel>
    Panel* shown() const
    {
        return sorvik::test::panelShown<Panel> (frame.get());
    }

    int pageShown() const { return frame->getCurrentPage(); }

    /** One period of the page: the device's tick (unless its thread runs), then the timer's pull. */
    void cycle()
    {
        clock.advance (std::chrono::milliseconds (20));
        now += 20;
        if (thread == nullptr)
        {
            // As the page's device thread runs its period.
            try
            {
                try
                {
                    device->readLevels();
                }
                catch (const SRK::Exceptions::USBBackendException&)
                {
                    device->missTick();
                    throw;
                }
                device->tick (true);
            }
            catch (const SRK::Exceptions::USBBackendException&)
            {
            }
        }
        page->treeData.update();
    }

    /**
        Lets the time pass in 20 ms periods: the device and the pull, and the calibration
        page on screen (its countdown, then its wait for the outcome) as their timers would.
    */
    void advance (int ms)
    {
        for (int t = 0; t < ms; t += 20)
        {
            cycle();
            runCalibrationTimers (shown<AutoSetupCalibrationPanel>());
        }
    }

    /** Presses "Start measure" on the calibration page shown, with the rig's clock, and lets the time pass. */
    void calibrate (int ms)
    {
        auto* p = shown<AutoSetupCalibrationPanel>();
        ASSERT_NE (p, nullptr) << "a calibration page is shown";
        if (auto* soundTest = dynamic_cast<AutoSetupSoundTestPanel*> (p))
            soundTest->run.clock = [this] { return now; };
        p->getCountdown().clock = [this] { return now; };
        p->onStartMeasureButtonClicked();
        advance (ms);
    }

    juce::String warning() const { return sorvik::test::warningOf (*frame); }

    /** The tree property's value object, by its path below Main/InputN. */
    juce::Value& value (int input, sorvik::ref::Path below) const
    {
        const auto path = sorvik::ref::Path ({id::Main, input == 0 ? id::Input1 : id::Input2}, false) / below;
        return sorvik::tree::findProperty (page->getTreeData().root.get(), path)->getValueObject();
    }

    /** The interface's settings field of the input, by its name with "%d" for the input's index. */
    template <typename T>
    T setting (const char* name, int input = 0) const
    {
        const auto field = juce::String (name).replace ("%d", juce::String (input)).toStdString();
        return sorvik::test::fieldOf<T, K6::SettingsMessage> (iface->settings(), field);
    }

    double gain (int input = 0) const { return setting<std::int16_t> ("gen/in_volumes/%d", input) / 256.0; }
    bool muted (int input = 0) const { return setting<std::int8_t> ("gen/in_mutes/%d", input) != 0; }

    /** Runs the device on a real device thread from now on. */
    void useDeviceThread()
    {
        struct Worker : DeviceThread
        {
            explicit Worker (SRK::Kordan6::Kordan6Device& d)
                : DeviceThread ("DeviceThread: K6 wizard test")
                , device (d)
            {
            }
            ~Worker() override { stopAndWait(); }
            void doDeviceWork() override
            {
                try
                {
                    device.readLevels();
                    device.tick (true);
                }
                catch (const SRK::Exceptions::USBBackendException&)
                {
                }
            }
            SRK::Kordan6::Kordan6Device& device;
        };
        thread = std::make_unique<Worker> (*device);
        thread->startThread();
    }

    sorvik::TNLookAndFeel lookAndFeel;
    testing_support::ManualClock clock;
    SRK::Emulated::EmulatedBus bus;
    std::shared_ptr<Interface> iface = std::make_shared<Interface>();
    std::unique_ptr<SRK::Kordan6::Kordan6Device> device;
    std::unique_ptr<TestPage> page;
    std::unique_ptr<DeviceThread> thread;
    std::unique_ptr<AutoSetupBaseComponent> frame;
    juce::uint32 now = juce::Time::getMillisecondCounter();
};
} // namespace k6wizard_testing
