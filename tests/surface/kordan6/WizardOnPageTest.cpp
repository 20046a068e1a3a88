/*
 * Tests that each input strip's Autosetup button on the Kordan 6 page opens that input's
 * auto-setup wizard in one shared window, that the window is centred on the page's screen, and
 * that a basic walk leaves the interface with the calibrated settings. The fixture builds the page
 * over an emulated interface that reads a manual clock. The page's processing is stopped, so time
 * moves only when `advance` steps the clock, the device, the page's timer and the calibration
 * page's timers, in that order. Wizard lookups search the desktop for `AutoSetupWindow`s.
 */
#include "Kordan6WizardRig.h"
#include "PageRig.h"

#include "helpers/TwoMonitors.h"

#include "surface/kordan6/EditorWindows.h"
#include "surface/kordan6/wizard/AutoSetupChoicePanels.h"
#include "surface/kordan6/wizard/AutoSetupConfirmationPanel.h"

#include <gtest/gtest.h>

namespace sorvik::test
{
namespace
{
    using component::kordan6::AutoSetupAdvancedOrBasicPanel;
    using component::kordan6::AutoSetupBaseComponent;
    using component::kordan6::AutoSetupCalibrationPanel;
    using component::kordan6::AutoSetupConfirmationPanel;
    using component::kordan6::AutoSetupKordanPanel;
    using component::kordan6::AutoSetupPanel;
    using component::kordan6::AutoSetupWindow;
    using component::kordan6::ChoicePanel;
    using component::kordan6::Kordan6Component;
    using k6wizard_testing::pumpMessages;

    /** The Kordan 6 page over an emulated interface whose time, and the page's cycles, the test moves. */
    class Kordan6WizardOnPage : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The interface takes its time from the manual clock, so nothing that depends on time
            // moves until `advance` steps it.
            k6.iface->setClock (clock.source());
            page = std::make_unique<Kordan6Component> (k6.device.get(), k6.usable());
            // Stopped right after construction; the page's periodic work then comes only from the
            // `timerCallback` calls in `advance`.
            page->StopProcessing();
        }

        void TearDown() override
        {
            page.reset();
            // Pumping after the page is gone lets messages posted during teardown run before the
            // next test starts.
            pumpMessages();
        }

        AutoSetupWindow* onlyWizardWindow()
        {
            const auto open = windowsOnDesktop<AutoSetupWindow>();
            // EXPECT rather than ASSERT because this helper returns a value; callers assert on the
            // null pointer it returns when the count is not one.
            EXPECT_EQ (open.size(), 1u);
            return open.size() == 1 ? open[0] : nullptr;
        }

        AutoSetupBaseComponent* wizard()
        {
            auto* window = onlyWizardWindow();
            return window == nullptr ? nullptr : dynamic_cast<AutoSetupBaseComponent*> (window->getContentComponent());
        }

        /** The page the open wizard shows, if it is a Panel; null without a wizard. */
        template <typename Panel>
        Panel* shown()
        {
            // Unlike `wizard()`, this expects nothing about the window count and takes the first
            // window, so `advance` can call it while no wizard is open.
            const auto open = windowsOnDesktop<AutoSetupWindow>();
            return panelShown<Panel> (
                open.empty() ? nullptr : dynamic_cast<AutoSetupBaseComponent*> (open[0]->getContentComponent()));
        }

        /** Lets the time pass in 20 ms periods: the device, the page's tick, and the calibration page's timers. */
        void advance (int ms)
        {
            // Steps in whole 20 ms periods and rounds up: `advance (100)` runs 5 periods, `advance
            // (30)` runs 2.
            for (int t = 0; t < ms; t += 20)
            {
                clock.advance (std::chrono::milliseconds (20));
                // `now` mirrors the manual clock in milliseconds, for the sound test clocks the
                // walk test replaces.
                now += 20;
                k6.device->readLevels();
                k6.device->tick (true);
                page->timerCallback();
                k6wizard_testing::runCalibrationTimers (shown<AutoSetupCalibrationPanel>());
            }
        }

        EmulatedKordan6 k6;
        testing_support::ManualClock clock;
        std::unique_ptr<Kordan6Component> page;
        juce::uint32 now = juce::Time::getMillisecondCounter();
    };

    TEST_F (Kordan6WizardOnPage, EachStripsAutosetupOpensTheWizardOfItsOwnInputInTheOneWizardWindow)
    {
        // Input1 comes again after Input2 to check that reopening after another input starts over,
        // in the same single window.
        for (const char* input : {"Input1", "Input2", "Input1"})
        {
            SCOPED_TRACE (input);
            click (buttonOf (*page, input, "Autosetup"));
            auto* w = wizard();
            ASSERT_NE (w, nullptr) << "the window holds the wizard";
            // For Input2 the wizard's path reads "Main/Input2".
            EXPECT_EQ (w->getAbsolutePath().toString ("/"), juce::String ("Main/") + input);
            EXPECT_EQ (w->getCurrentPage(), AutoSetupPanel::InputTypeChoice) << "every opening starts afresh";
            EXPECT_EQ (w->getBounds().getWidth(), 945);
            EXPECT_EQ (w->getBounds().getHeight(), 593);
        }
    }

    TEST_F (Kordan6WizardOnPage, TheWizardOpensCentredOnTheScreenOfThePage)
    {
        // Two monitors; the page's window on the right one, off its centre.
        TwoMonitors monitors (400);
        // The page is placed 20 px inside the other monitor's top-left, so a wizard that simply
        // followed the page's position would fail the centring checks.
        const auto screen = monitors.other().userArea;
        page->setTopLeftPosition (screen.getTopLeft() + juce::Point<int> (20, 20));
        page->addToDesktop (0);
        click (buttonOf (*page, "Input2", "Autosetup"));
        auto* window = onlyWizardWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_NEAR (window->getScreenBounds().getCentreX(), screen.getCentreX(), 1);
        EXPECT_NEAR (window->getScreenBounds().getCentreY(), screen.getCentreY(), 1);
    }

    TEST_F (Kordan6WizardOnPage, ABasicWalkLeavesTheInterfaceHoldingWhatTheSummaryShowsAndFinishCloses)
    {
        // The emulated calibration is set to succeed, so the walk can reach the summary.
        k6.iface->setCalibrationOutcome (k6wizard_testing::Outcome::succeed);
        // Snapshot taken before the walk, used below to show that input 1 is left alone.
        const auto input1Before = k6.iface->settings();
        click (buttonOf (*page, "Input2", "Autosetup"));
        advance (100);

        auto* type = shown<ChoicePanel>();
        ASSERT_NE (type, nullptr);
        type->getButton (AutoSetupKordanPanel::CondenserMicrophone).onClick();
        auto* basic = shown<AutoSetupAdvancedOrBasicPanel>();
        ASSERT_NE (basic, nullptr);
        basic->getBasicButton().onClick();

        auto* soundTest = shown<component::kordan6::AutoSetupSoundTestPanel>();
        ASSERT_NE (soundTest, nullptr);
        advance (100);
        // The sound test's run and its countdown read the test's `now`, so the `advance (16000)`
        // below drives the measurement to its end.
        soundTest->run.clock = [this] { return now; };
        soundTest->getCountdown().clock = [this] { return now; };
        soundTest->onStartMeasureButtonClicked();
        advance (16000);

        auto* summary = shown<AutoSetupConfirmationPanel>();
        ASSERT_NE (summary, nullptr) << "the walk ends on the summary";
        const auto held = k6.iface->settings();
        // The raw volume is divided by 256 to get the gain in dB: a raw 5120 gives 20.0, which the
        // summary shows as "20 dB".
        const double gain = held.gen.in_volumes[1] / 256.0;
        EXPECT_DOUBLE_EQ (gain, k6wizard_testing::Interface::calibratedGain);
        const auto rows = summary->rows();
        // Row 2 of the six summary rows holds the gain.
        ASSERT_EQ (rows.size(), 6u);
        EXPECT_EQ (dynamic_cast<juce::Label*> (rows[2].value)->getText(),
                   juce::String (juce::roundToInt (gain)) + " dB");
        EXPECT_EQ (held.gen.phantom_power[1], 1) << "a condenser microphone gets its phantom power";
        EXPECT_EQ (held.gen.in_mutes[1], 0) << "the sound test leaves the input unmuted";
        EXPECT_EQ (held.gen.in_volumes[0], input1Before.gen.in_volumes[0]) << "input 1 untouched";
        EXPECT_EQ (held.gen.phantom_power[0], input1Before.gen.phantom_power[0]);

        // A SafePointer becomes null once the window is deleted, so closing can be checked without
        // touching freed memory.
        const juce::Component::SafePointer<AutoSetupWindow> window (onlyWizardWindow());
        summary->onFinishButtonClicked();
        // The window closes through the message loop, so messages are pumped before checking.
        pumpMessages();
        EXPECT_EQ (window.getComponent(), nullptr) << "Finish closes the window";
        EXPECT_TRUE (windowsOnDesktop<AutoSetupWindow>().empty());

        // Extra ticks after closing show that nothing undoes the calibrated settings.
        advance (200);
        const auto after = k6.iface->settings();
        EXPECT_EQ (after.gen.in_volumes[1], held.gen.in_volumes[1]) << "closing keeps the calibrated gain";
        EXPECT_EQ (after.gen.in_mutes[1], 0);
    }
} // namespace
} // namespace sorvik::test
