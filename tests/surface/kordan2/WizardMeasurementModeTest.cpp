#include "Kordan2Rig.h"

#include "surface/kordan2/wizard/MeasurementSession.h"

#include <cstddef>
#include <utility>

namespace
{
using namespace wizard_testing;
using P = AutoSetupPanel;
namespace C = K2::Command;
using IfNotTaken = MeasurementHost::IfNotTaken;
using Commands = std::vector<std::uint16_t>;

/** A page that takes a command or not, as the test says, and records what it was asked to send. */
struct AnsweringHost : MeasurementHost
{
    bool sendCommandNow (std::uint16_t command, IfNotTaken ifNotTaken) override
    {
        sent.emplace_back (command, ifNotTaken);
        return answers;
    }
    void SetInputChannelsOverlay (bool, InputChannelOverlayType) override {}
    MeasurementWindows& getMeasurementWindows() override { return windows; }

    MeasurementWindows windows;
    bool answers = false;
    std::vector<std::pair<std::uint16_t, IfNotTaken>> sent;
};

TEST (MeasurementSession, theWizardsEnterWaitsForTheInterfaceAndGoesAgainUntilTakenWhileAPopupsIsWithdrawn)
{
    using Sent = std::vector<std::pair<std::uint16_t, IfNotTaken>>;
    constexpr auto keep = IfNotTaken::keepPending;
    {
        AnsweringHost host;
        MeasurementSession wizard (host, kAutoSetupOverlay);
        EXPECT_FALSE (wizard.enteredMeasurementMode());
        EXPECT_FALSE (wizard.ensureEntered());
        host.answers = true;
        EXPECT_TRUE (wizard.ensureEntered());
        EXPECT_TRUE (wizard.ensureEntered()) << "taken: not sent again";
        wizard.end();
        EXPECT_FALSE (wizard.ensureEntered()) << "ended: never entered again";
        EXPECT_EQ (host.sent, (Sent{{C::enterMeasurementMode, keep},
                                    {C::enterMeasurementMode, keep},
                                    {C::enterMeasurementMode, keep},
                                    {C::leaveMeasurementMode, keep}}));
    }
    for (auto popup : {kAutoGainOverlay, kDenoiseOverlay})
    {
        AnsweringHost host;
        MeasurementSession (host, popup).end();
        EXPECT_EQ (host.sent, (Sent{{C::enterMeasurementMode, IfNotTaken::withdraw}, {C::leaveMeasurementMode, keep}}))
            << "overlay type " << popup;
    }
}

/** The wizard's window opened by the page's "Autosetup" button, over an interface that may stop answering. */
struct WizardMeasurementMode : WizardRig
{
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        bus.setInstantTimeouts (true);
    }

    /** Every request to the interface times out from now on (false), or is answered again (true). */
    void answering (bool answers)
    {
        if (answers)
            iface->faults.clear();
        else
            iface->faults.timeout (SRK::Emulated::anyRequest());
    }

    /** Whether the interface reported measurement mode at the page's last read of its status. */
    bool inMeasurementMode() const
    {
        return device->status.get<std::uint8_t> (SRK::Image::current,
                                                 offsetof (K2::iface_status_t, measurement_mode)) == 1;
    }

    void closeWizard()
    {
        windows().autoSetupWindow->closeButtonPressed();
        pumpMessages();
        advance (100);
    }

    Commands commandsSince (std::size_t before) const
    {
        const auto all = commands();
        return {all.begin() + static_cast<long> (before), all.end()};
    }
};

// Fault: the enter command was withdrawn as the wizard opened, and once the interface
// answered, the wizard's measurements ran out of measurement mode.
TEST_F (WizardMeasurementMode, aWizardOpenedWhileTheInterfaceDoesNotAnswerEntersMeasurementModeOnceItAnswers)
{
    answering (false);
    ASSERT_NE (openWizardWindow(), nullptr);
    EXPECT_EQ (warning(), interfaceDidNotAnswerText()) << "the wizard opens and says so";
    advance (200);
    EXPECT_TRUE (commands().empty());

    answering (true);
    advance (100);
    EXPECT_EQ (commands(), Commands{C::enterMeasurementMode}) << "the enter command goes first, by itself";
    EXPECT_TRUE (inMeasurementMode());
    EXPECT_EQ (warning(), "") << "and the warning goes with it";

    showPage (AutoSetupType::microphone, P::SoundTest);
    measure (2000);
    EXPECT_EQ (count (C::autoGainMic), 1);
    EXPECT_EQ (count (C::enterMeasurementMode), 1) << "Start sends no second enter";
    EXPECT_TRUE (inMeasurementMode()) << "the interface measures in measurement mode";
    advance (11000, [this] { return onScreen(); });
    EXPECT_EQ (pageShown(), P::PreampChoice) << "the measurement succeeded";

    closeWizard();
    EXPECT_EQ (commands().back(), C::leaveMeasurementMode);
    EXPECT_FALSE (inMeasurementMode());
}

// Fault: a Start while the enter command still waited posted the measurement's start over
// it in the one-slot mailbox: the interface measured without ever entering measurement mode.
TEST_F (WizardMeasurementMode, aStartWhileTheInterfaceDoesNotAnswerStartsNothingAndALaterOneMeasuresInMeasurementMode)
{
    const struct
    {
        int page;
        std::uint16_t command;
        int ms;
        int next;
        bool answersBeforeStart; // else Start comes at once, with the enter command still waiting
    } rows[] = {
        {P::SoundTest, C::autoGainMic, 13000, P::PreampChoice, false},
        {P::AmbientNoiseTest, C::denoiseMic, 8000, P::PeakwardChoice, false},
        {P::SoundTest, C::autoGainMic, 13000, P::PreampChoice, true},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.page);
        SCOPED_TRACE (r.answersBeforeStart ? "the interface answers before Start" : "Start at once");
        const auto before = commands().size();
        answering (false);
        ASSERT_NE (openWizardWindow(), nullptr);
        showPage (AutoSetupType::microphone, r.page);
        sorvik::component::wizard::clearNotice (frame->informationBar); // what Start shows is its own
        measure (1000);
        EXPECT_EQ (warning(), interfaceDidNotAnswerText());
        EXPECT_FALSE (shown<AutoSetupMeasurementPanel>()->run.isMeasuring());
        EXPECT_FALSE (shown<AutoSetupMeasurementPanel>()->getCountdown().isRunning());

        // Start: the enter command still waiting goes with it, once, or has gone before it.
        answering (true);
        if (r.answersBeforeStart)
        {
            advance (100);
            EXPECT_EQ (warning(), "") << "the warning goes once the enter command has gone";
        }
        measure (r.ms);
        EXPECT_EQ (pageShown(), r.next) << "the measurement succeeded";

        closeWizard();
        EXPECT_EQ (commandsSince (before), (Commands{C::enterMeasurementMode, r.command, C::leaveMeasurementMode}));
        EXPECT_FALSE (inMeasurementMode());
    }
}

// A leave posted while the enter command still waits replaces it; one that finds the enter
// gone goes after it: either way the interface ends out of measurement mode.
TEST_F (WizardMeasurementMode, closingTheWizardLeavesMeasurementModeWhetherItsEnterHadGoneOrStillWaited)
{
    const struct
    {
        const char* what;
        bool answersWhileOpen;
        Commands commands;
    } rows[] = {
        {"closed before the interface answered", false, {C::leaveMeasurementMode}},
        {"closed after it answered, while it does not answer again",
         true,
         {C::enterMeasurementMode, C::leaveMeasurementMode}},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        const auto before = commands().size();
        answering (false);
        ASSERT_NE (openWizardWindow(), nullptr);
        advance (100);
        if (r.answersWhileOpen)
        {
            answering (true);
            advance (100);
            EXPECT_TRUE (inMeasurementMode());
            answering (false);
        }
        closeWizard();

        answering (true);
        advance (200);
        EXPECT_EQ (commandsSince (before), r.commands);
        EXPECT_FALSE (inMeasurementMode());
    }
}
} // namespace
