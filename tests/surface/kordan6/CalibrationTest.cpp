/*
 * Exercises the Kordan6 auto-setup wizard's sound test (a gain calibration) and its ambient noise
 * test against an emulated interface. The Calibrations fixture sets input 0's gain and mute, opens
 * the wizard on a page and returns the panel shown. Each test drives emulated time with advance
 * and calibrate and sets the interface's calibration outcome, signal presence and stalled
 * requests. It then checks the page shown, the warning, the gain, the mute and processor settings
 * and the count of calibration commands. Loops close the wizard and advance after each case so the
 * next case starts fresh. The last test runs a real device thread and pumps the tree from the
 * calling thread.
 */
#include "Kordan6WizardRig.h"

#include <thread>

namespace
{
using namespace k6wizard_testing;
using P = AutoSetupPanel;
using sorvik::component::wizard::waitingText;
using sorvik::ref::Path;
using Received = Interface::ReceivedCalibration;
namespace C = K6::DspCommand;

// Fixture helpers for the calibration pages, built on the wizard rig's device, interface, frame
// and clock.
struct Calibrations : Kordan6WizardRig
{
    /** The input at a known gain and unmuted, then the wizard of input 1 on the calibration page. */
    void openAt (int pageNumber, bool advanced = false, double gainBefore = 10.0)
    {
        // Sets input 0's gain property so the tests can tell the gain from before Start apart from
        // the 20 dB the interface measures at.
        value (0, Path (id::Volume, true)) = gainBefore;
        value (0, Path (id::Mute, true)) = false;
        // Lets the gain and mute writes settle before the wizard opens and reads them.
        advance (40);
        openWizard();
        // Set before switching pages, because after a success it chooses the next page:
        // Confirmation on the basic path, CompressorChoice on the advanced one.
        frame->advanced = advanced;
        frame->switchToView (pageNumber);
        advance (40);
    }

    // Both accessors dereference without a check, so the named panel must be the one showing.
    AutoSetupCalibrationPanel& calibration() const { return *shown<AutoSetupCalibrationPanel>(); }
    AutoSetupSoundTestPanel& soundTest() const { return *shown<AutoSetupSoundTestPanel>(); }

    /** A gain calibration that succeeded before the wizard: the status reads 1 from then on. */
    void succeedOnceBefore()
    {
        // Posts the command straight to the device, outside the wizard. The 9000 ms covers the
        // interface's run.
        device->postDspCommand (0, C::gainCalibration);
        advance (9000);
        // An ASSERT here only returns from this helper; the calling test goes on running after a
        // failure.
        ASSERT_EQ (value (0, Path (id::CalibrationStatus, true)).getValue(), juce::var (1));
    }

    bool offersStart() const
    {
        // Start counts as offered when the button's normal background is the accent colour; while
        // the page waits for an answer, it is not.
        return calibration().getStartButton().background.normal ==
               lookAndFeel.findColour (sorvik::colorid::kColorAccent);
    }

    // 15000 ms of countdown plus at most 5000 ms for the answer, plus 100 ms of margin, gives
    // 20100.
    static constexpr int countdownAndGrace = 20000 + 100; // 15 s, then at most 5 s for the answer
};

TEST_F (Calibrations, theSoundTestGoesOnOnlyOnAFreshSuccessAndPutsTheGainBackOtherwise)
{
    const auto noSignal = noSignalText();
    const auto noResponse = noResponseText();
    const auto clipping = juce::translate ("Clipping detected! Please repeat measurement.");
    const struct
    {
        const char* what;
        Outcome outcome;
        bool earlierSuccess, advanced, signal; // without a signal nothing clips at 20 dB
        // ms is how long calibrate runs after Start. 15100 is the 15 s countdown plus 100 ms; next
        // is the page expected afterwards.
        int ms, next;
        juce::String warning;
        // The expected gain afterwards: the interface's calibrated gain on success, otherwise the
        // 10 dB from before Start put back.
        double gain;
    } cases[] = {
        {"success, basic path",
         Outcome::succeed,
         false,
         false,
         true,
         15100,
         P::Confirmation,
         {},
         Interface::calibratedGain},
        {"success, advanced path",
         Outcome::succeed,
         true,
         true,
         true,
         15100,
         P::CompressorChoice,
         {},
         Interface::calibratedGain},
        {"no signal", Outcome::noSignal, false, false, true, 15100, P::SoundTest, noSignal, 10.0},
        {"an unknown status", Outcome::unknownStatus, false, false, false, 15100, P::SoundTest, noResponse, 10.0},
        {"a 1 left from before, the command ignored", Outcome::ignoresCommand, true, false, false, countdownAndGrace,
         P::SoundTest, noResponse, 10.0},
        {"never ends: the time-out", Outcome::neverEnds, false, false, true, countdownAndGrace, P::SoundTest,
         noResponse, 10.0},
        {"clipping, then a success", Outcome::tooLoud, false, false, true, 15100, P::SoundTest, clipping, 10.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case begins from a succeeding outcome with a signal present so that
        // succeedOnceBefore works. The case's own outcome and signal are set after it.
        iface->setCalibrationOutcome (Outcome::succeed);
        iface->setSignalPresent (0, true);
        if (c.earlierSuccess)
            succeedOnceBefore();
        iface->setCalibrationOutcome (c.outcome);
        iface->setSignalPresent (0, c.signal);
        openAt (P::SoundTest, c.advanced);
        // Counted after the page opens, so the single extra command expected below is the one
        // Start sent.
        const auto commands = iface->receivedCalibrations().size();

        calibrate (c.ms);
        advance (60);
        EXPECT_EQ (pageShown(), c.next);
        EXPECT_EQ (warning(), c.warning);
        EXPECT_NEAR (gain(), c.gain, 0.01);
        EXPECT_EQ (iface->receivedCalibrations().size(), commands + 1);
        EXPECT_FALSE (muted()) << "the sound test leaves the input unmuted";
        // A page that stays on the sound test must have stopped its run and offer Start again.
        if (pageShown() == P::SoundTest)
        {
            EXPECT_FALSE (soundTest().run.isActive());
            EXPECT_TRUE (offersStart());
        }
        // Closing the wizard and advancing lets the next case open it from scratch.
        frame.reset();
        advance (40);
    }
}

TEST_F (Calibrations, aCalibrationStillRunningAtTheEndOfTheCountdownIsWaitedFor)
{
    // 17 s runs past the 15 s countdown and the one second of slack, so the page is still waiting
    // at 16100 ms.
    iface->calibrationDuration = std::chrono::milliseconds (17000);
    openAt (P::SoundTest);
    calibrate (16100);
    EXPECT_EQ (pageShown(), P::SoundTest);
    EXPECT_TRUE (soundTest().run.isActive()) << "the page waits for the answer";
    EXPECT_FALSE (offersStart());
    EXPECT_EQ (warning(), waitingText()) << "and says so";
    EXPECT_TRUE (frame->informationBar.infoIcon.isVisible());
    EXPECT_FALSE (frame->informationBar.warningIcon.isVisible());
    // Pressing Start while waiting must send nothing; the 900 ms left of the interface's run then
    // ends inside the 2500 ms.
    calibration().onStartMeasureButtonClicked();
    advance (2500);
    EXPECT_EQ (pageShown(), P::Confirmation);
    EXPECT_EQ (iface->receivedCalibrations().size(), 1u) << "Start while waiting sent nothing";
    EXPECT_EQ (warning(), "") << "the answer ends the notice";

    // Leaving the page while it waits takes the notice along.
    frame->onBackButtonClicked();
    ASSERT_EQ (pageShown(), P::SoundTest);
    // A second Start from the sound test page; it waits again at 16100 ms, since the duration is
    // still 17 s.
    calibrate (16100);
    ASSERT_EQ (warning(), waitingText());
    frame->onBackButtonClicked();
    // Backing out while waiting leaves the page and must clear the waiting notice.
    EXPECT_NE (pageShown(), P::SoundTest);
    EXPECT_EQ (warning(), "");
}

// The notice waits a second after the countdown for an answer that comes with its end.
TEST_F (Calibrations, theSoundTestSaysItWaitsOnlyWhenTheAnswerIsLateBeyondASecondAfterItsCountdown)
{
    // 15500 ms ends within a second of the 15 s countdown, so no notice appears; 16500 ms ends
    // beyond it, so one does.
    for (const auto& [calibrationMs, noticeShown] : {std::pair{15500, false}, std::pair{16500, true}})
    {
        SCOPED_TRACE (calibrationMs);
        iface->calibrationDuration = std::chrono::milliseconds (calibrationMs);
        openAt (P::SoundTest);
        // Starts the run without advancing time; the loop below does the advancing.
        calibrate (0);
        bool shown = false;
        // Polls in 20 ms steps for up to 25 s and stops once the page moves on. `shown` stays true
        // once the notice has been seen.
        for (int t = 0; t < 25000 && pageShown() == P::SoundTest; t += 20)
        {
            advance (20);
            shown = shown || warning() == waitingText();
        }
        EXPECT_EQ (shown, noticeShown);
        EXPECT_EQ (pageShown(), P::Confirmation);
        EXPECT_EQ (warning(), "");
        frame.reset();
        advance (40);
    }
}

TEST_F (Calibrations, anInterfaceUnpluggedDuringTheSoundTestEndsInTheTimeOut)
{
    openAt (P::SoundTest);
    calibrate (2000);
    // The interface leaves the bus 2 s into the run, so no answer can come, and the full time-out
    // runs out.
    bus.remove (iface);
    advance (countdownAndGrace);
    EXPECT_EQ (pageShown(), P::SoundTest);
    EXPECT_EQ (warning(), noResponseText());
    EXPECT_TRUE (offersStart());
}

TEST_F (Calibrations, aCalibrationTheInterfaceNeverGotBeforeItsTimeOutNeverStartsLater)
{
    openAt (P::SoundTest);
    const auto commands = iface->receivedCalibrations().size();
    iface->faults.stall (SRK::Emulated::anyRequest()); // attached, answering nothing
    calibrate (countdownAndGrace);
    EXPECT_EQ (warning(), noResponseText());

    // After the time-out, faults are cleared and 9 s pass. A command still queued would arrive and
    // start a run now.
    iface->faults.clear();
    advance (9000);
    EXPECT_EQ (iface->receivedCalibrations().size(), commands) << "the page said it failed: nothing starts later";
    EXPECT_NEAR (gain(), 10.0, 0.01);
    EXPECT_TRUE (offersStart());
}

TEST_F (Calibrations, aCalibrationGoesOnlyWithItsSetUpAndNothingOfItOnceTheTestSaidThatNoResponseCame)
{
    using SRK::Emulated::anyRequest;
    using SRK::Emulated::messageRequest;
    // Request matches for the interface's levels read and status read, used to fail exactly one of
    // them.
    const auto levels =
        messageRequest (SRK::requestValue (K6::iface_levels_t::apiMajor, K6::iface_levels_t::messageId));
    const auto status =
        messageRequest (SRK::requestValue (K6::iface_status_t::apiMajor, K6::iface_status_t::messageId));
    const struct
    {
        const char* what;
        SRK::Emulated::RequestMatch fails;
        // How many matching requests fail, or forever.
        int times;
        bool calibrates;
    } cases[] = {
        {"the cycle after Start fails at its levels read", levels, 1, true},
        {"the cycle after Start fails at its status read", status, 1, true},
        {"the interface answers nothing for five cycles", anyRequest(), 5, true},
        {"the interface answers nothing until the test has said so", anyRequest(), SRK::Emulated::Faults::forever,
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openAt (P::SoundTest); // gain 10 dB, muted by the page
        const auto before = iface->receivedCalibrations().size();
        // Faults start after the page has opened, so they hit the cycles after Start.
        iface->faults.stall (c.fails, c.times);
        calibrate (countdownAndGrace);
        // Clearing the faults and waiting 9 s lets any retried command arrive and its run finish.
        iface->faults.clear();
        advance (9000);

        // Records the input's state at each calibration the interface received, used to check the
        // set-up Start wrote.
        const auto received = iface->inputsAtCalibrations();
        if (c.calibrates)
        {
            ASSERT_EQ (received.size(), before + 1) << "the calibration went once";
            // The gain the interface held when the command arrived is the value 20 * 256, the 20
            // dB Start sets.
            EXPECT_EQ (received.back().gain, 20 * 256) << "from the gain it was given";
            EXPECT_FALSE (received.back().muted);
            // Transient failures must not reach the no-response checks below, which only the
            // forever case meets.
            continue;
        }
        EXPECT_EQ (warning(), noResponseText());
        EXPECT_EQ (received.size(), before) << "the page said it failed: nothing starts later";
        EXPECT_NEAR (gain(), 10.0, 0.01);
        // When no response came, neither the command nor the mute release and 20 dB gain of Start
        // may reach the interface later.
        EXPECT_TRUE (muted()) << "nor does its set-up reach the interface";
    }
}

TEST_F (Calibrations, enteringTheSoundTestMutesTheInputAndSwitchesItsProcessorsOff)
{
    // All three processors are switched on first, so switching them off on entry is observable.
    for (const auto& processor : {id::Compressor, id::Expander, id::Equalizer})
        value (0, processor / id::Active) = true;
    openAt (P::SoundTest);
    const auto s = iface->settings();
    EXPECT_TRUE (muted());
    // The settings the interface holds, not just the tree, must show each processor off for input
    // 0.
    EXPECT_EQ (s.dsp.in_compressor[0], 0);
    EXPECT_EQ (s.dsp.in_expander[0], 0);
    EXPECT_EQ (s.dsp.in_equalizer[0], 0);
    // Opening the page only sets up the input; the calibration waits for Start.
    EXPECT_EQ (iface->receivedCalibrations().size(), 0u) << "nothing starts before Start";
}

TEST_F (Calibrations, theSoundTestsOwnWritesReachTheInterfaceOnceItAnswersAfterAPeriodThatFailed)
{
    using SRK::Emulated::anyRequest;
    using SRK::Emulated::messageWrite;
    // Match for the settings write, so a period can fail exactly at the write carrying the page's
    // changes.
    const auto settingsWrite =
        messageWrite (SRK::requestValue (K6::iface_settings_t::apiMajor, K6::iface_settings_t::messageId));
    const struct
    {
        const char* what;
        SRK::Emulated::RequestMatch fails;
        int times;
    } periods[] = {
        {"the period fails at its first request", anyRequest(), 1},
        {"the period fails at its settings write", settingsWrite, 1},
        {"the interface answers nothing for five periods", anyRequest(), 5},
    };
    const auto processorsOn = [this]
    {
        const auto s = iface->settings();
        // Sums the three processor flags of input 0, so 3 means all on and 0 means all off.
        return s.dsp.in_compressor[0] + s.dsp.in_expander[0] + s.dsp.in_equalizer[0];
    };

    for (const auto& p : periods)
    {
        SCOPED_TRACE (p.what);
        {
            SCOPED_TRACE ("the page opens: muted, processors off");
            for (const auto& processor : {id::Compressor, id::Expander, id::Equalizer})
                value (0, processor / id::Active) = true;
            value (0, Path (id::Mute, true)) = false;
            advance (40);
            ASSERT_EQ (processorsOn(), 3);
            openWizard();
            // The faults begin before the page is entered, so its first writes fall into the
            // failing periods.
            iface->faults.stall (p.fails, p.times);
            frame->switchToView (P::SoundTest);
            // 200 ms spans several periods, so the writes must be retried after the failed ones to
            // be seen below.
            advance (200);
            EXPECT_TRUE (muted());
            EXPECT_EQ (processorsOn(), 0);
            EXPECT_TRUE (static_cast<bool> (value (0, Path (id::Mute, true)).getValue())) << "and the page shows it";
            EXPECT_FALSE (static_cast<bool> (value (0, id::Compressor / id::Active).getValue()));
            iface->faults.clear();
            frame.reset();
            advance (40);
        }
        {
            SCOPED_TRACE ("no signal: the gain from before Start goes back");
            iface->setCalibrationOutcome (Outcome::noSignal);
            openAt (P::SoundTest); // at 10 dB
            calibrate (15000);
            // At the end of the run the interface still holds the 20 dB it measured at; putting
            // the earlier gain back has not happened yet.
            ASSERT_NEAR (gain(), 20.0, 0.01) << "the interface measures at 20 dB";
            // Now the write that puts the gain back meets the failing periods.
            iface->faults.stall (p.fails, p.times);
            advance (200);
            ASSERT_EQ (warning(), noSignalText());
            iface->faults.clear();
            advance (200);
            // Once the interface answers again, the put-back 10 dB reaches both the interface and
            // the tree.
            EXPECT_NEAR (gain(), 10.0, 0.01);
            EXPECT_NEAR (static_cast<double> (value (0, Path (id::Volume, true)).getValue()), 10.0, 0.01);

            // A second run starts from 20 dB again, and puts 10 dB back when it fails too.
            calibrate (15100);
            // A second failed run must again end at 10 dB, not at the 20 dB it measured at.
            advance (200);
            EXPECT_EQ (warning(), noSignalText());
            EXPECT_NEAR (gain(), 10.0, 0.01);
            frame.reset();
            advance (40);
        }
    }
}

TEST_F (Calibrations, aStartWhileTheGainPutBackStillWaitsForTheInterfaceKeepsTheGainFromBeforeTheFirstStart)
{
    using SRK::Emulated::anyRequest;
    iface->setCalibrationOutcome (Outcome::noSignal);
    openAt (P::SoundTest); // at 10 dB
    calibrate (15000);
    // The stall has no count, so nothing gets through until it is cleared below. The put-back 10
    // dB is therefore still pending.
    iface->faults.stall (anyRequest()); // from the end of the run on, the interface answers nothing
    advance (200);
    ASSERT_EQ (warning(), noSignalText());
    ASSERT_NEAR (gain(), 20.0, 0.01) << "the interface still measures at 20 dB";

    // This Start comes while the interface still holds the first run's 20 dB.
    calibrate (0); // Start again while nothing got through
    iface->faults.clear();
    // The second run's 15100 ms plus 200 ms for its writes.
    advance (15100 + 200);
    EXPECT_EQ (warning(), noSignalText());
    // The gain to restore stays the one from before the first Start; the 20 dB seen at the second
    // Start is not adopted.
    EXPECT_NEAR (gain(), 10.0, 0.01) << "the gain from before the first Start";
    const auto received = iface->inputsAtCalibrations();
    ASSERT_FALSE (received.empty());
    EXPECT_EQ (received.back().gain, 20 * 256) << "the second run started from 20 dB";
}

TEST_F (Calibrations, leavingTheSoundTestWhileItRunsWritesNothingAndTheInterfaceFinishesItsCalibration)
{
    const struct
    {
        const char* what;
        bool closeWizard; // else Back
        Outcome outcome;
        // The calibration status the interface reports at the end of its own run for the outcome.
        int statusAtEnd;
        // Gain left by the interface: its calibrated gain on success, or the 20 dB it measured at
        // when it heard nothing.
        double gainAtEnd;
    } cases[] = {
        {"Back", false, Outcome::succeed, 1, Interface::calibratedGain},
        {"the wizard closing", true, Outcome::succeed, 1, Interface::calibratedGain},
        {"the wizard closing, nothing heard: the 20 dB of Start", true, Outcome::noSignal, 241, 20.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        iface->setCalibrationOutcome (c.outcome);
        openAt (P::SoundTest);
        // 3 s into the run, Start has unmuted the input, and the interface is mid-calibration.
        calibrate (3000);
        ASSERT_FALSE (muted());
        auto& volume = value (0, Path (id::Volume, true));
        const auto volumeBefore = volume.getValue();
        const auto calibrations = iface->receivedCalibrations().size();

        if (c.closeWizard)
            frame.reset();
        else
            frame->onBackButtonClicked();
        EXPECT_EQ (volume.getValue(), volumeBefore) << "the page wrote no gain as it went";
        // After Back the frame still exists, and its warning must be empty; after closing there is
        // no frame to read.
        if (frame != nullptr)
        {
            EXPECT_EQ (warning(), "");
        }

        // 3000 ms into the run plus these 6000 ms exceeds the interface's eight seconds.
        advance (6000); // the interface's eight seconds are over
        EXPECT_EQ (value (0, Path (id::CalibrationStatus, true)).getValue(), juce::var (c.statusAtEnd));
        EXPECT_NEAR (gain(), c.gainAtEnd, 0.01);
        EXPECT_FALSE (muted()) << "unmuted, as Start left it";
        const auto s = iface->settings();
        EXPECT_EQ (s.dsp.in_compressor[0] + s.dsp.in_expander[0] + s.dsp.in_equalizer[0], 0) << "processors off";
        // Leaving the page must not send a second command.
        EXPECT_EQ (iface->receivedCalibrations().size(), calibrations) << "nothing started again";
        frame.reset();
        advance (40);
    }
}

TEST_F (Calibrations, closingTheWizardPutsNothingBack)
{
    enum Run
    {
        none,
        leftByBack,
        failed,
        succeeded,
        running,
    };
    const struct
    {
        const char* what;
        bool mutedBefore;
        Run run;
        // Whether the input should be muted after the wizard closes and time passes.
        bool mutedAfter;
        double gainAfter;
    } cases[] = {
        {"no test ran: muted as the page left it", false, none, true, 10.0},
        {"a test left by Back: unmuted, the gain the interface found", true, leftByBack, false,
         Interface::calibratedGain},
        {"a test that found no signal: unmuted as it left it", true, failed, false, 10.0},
        {"a test that succeeded", true, succeeded, false, Interface::calibratedGain},
        {"a test still running: unmuted, the gain the interface found", true, running, false,
         Interface::calibratedGain},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Only the failed case uses an outcome other than success; for none, the outcome is never
        // used.
        iface->setCalibrationOutcome (c.run == failed ? Outcome::noSignal : Outcome::succeed);
        value (0, Path (id::Volume, true)) = 10.0;
        value (0, Path (id::Mute, true)) = c.mutedBefore;
        advance (40);
        openWizard();
        frame->switchToView (P::SoundTest);
        advance (40);
        // Whatever the mute was before, entering the sound test mutes the input.
        ASSERT_TRUE (muted()) << "the sound test mutes its input";
        if (c.run == leftByBack)
        {
            calibrate (3000);
            frame->onBackButtonClicked();
        }
        else if (c.run != none)
        {
            // A running case is left 3 s in; failed and succeeded run the whole 15100 ms.
            calibrate (c.run == running ? 3000 : 15100);
        }
        advance (60);
        frame.reset();
        // 10 s lets a calibration left running finish inside the interface before mute and gain
        // are read.
        advance (10000); // a calibration left running ends in the interface
        EXPECT_EQ (muted(), c.mutedAfter);
        EXPECT_NEAR (gain(), c.gainAfter, 0.01);
    }
}

TEST_F (Calibrations, theAmbientNoiseTestGoesOnAfterItsTenSecondsWhateverTheInterfaceReportsUnlessItClipped)
{
    // A different message from the sound test's clipping text.
    const auto clipping = juce::translate ("Clipping detected! Please repeat the adjustation.");
    const struct
    {
        const char* what;
        Outcome outcome;
        bool clipShowingAtStart;
        int next;
        juce::String warning;
    } cases[] = {
        {"success", Outcome::succeed, false, P::Confirmation, {}},
        {"no signal", Outcome::noSignal, false, P::Confirmation, {}},
        {"an unknown status", Outcome::unknownStatus, false, P::Confirmation, {}},
        {"never ends", Outcome::neverEnds, false, P::Confirmation, {}},
        {"reports nothing: the command ignored", Outcome::ignoresCommand, false, P::Confirmation, {}},
        {"clipping", Outcome::tooLoud, false, P::AmbientNoiseTest, clipping},
        {"the tree still shows a clip at Start", Outcome::succeed, true, P::AmbientNoiseTest, clipping},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        iface->setCalibrationOutcome (c.outcome);
        openAt (P::AmbientNoiseTest, true);
        if (c.clipShowingAtStart)
            value (0, Path (id::Clipping, true)) = true;
        const auto commands = iface->receivedCalibrations().size();
        // 9960 ms is just short of the ten seconds; the 60 ms below crosses them.
        calibrate (9960);
        EXPECT_EQ (pageShown(), P::AmbientNoiseTest) << "not before its ten seconds";
        advance (60);
        EXPECT_EQ (pageShown(), c.next);
        EXPECT_EQ (warning(), c.warning);
        ASSERT_EQ (iface->receivedCalibrations().size(), commands + 1);
        // The noise test sends the noise calibration command for input 0, whatever outcome the
        // interface has.
        EXPECT_EQ (iface->receivedCalibrations().back(), (Received{0, C::noiseCalibration}));
        if (c.next == P::AmbientNoiseTest)
        {
            EXPECT_TRUE (offersStart()) << "Start again";
        }
        frame.reset();
        advance (40);
    }
}

TEST_F (Calibrations, withTheDeviceThreadRunningEachStartReachesTheInterfaceExactlyOnce)
{
    // A real device thread ticks, so time passes on the wall clock rather than by advance.
    useDeviceThread();
    // The wizard is opened on input index 1, so the writes for that input can be checked against
    // index 0's.
    openWizard (1);
    frame->switchToView (P::SoundTest);

    // The page's timer pulls the tree on the message thread while the device thread ticks,
    // for a while or until a condition holds.
    using std::chrono::milliseconds;
    // Updates the tree on the calling thread every 5 ms until the condition holds or the limit
    // passes, whichever comes first.
    const auto pull = [this] (milliseconds limit, const std::function<bool()>& until)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (! until() && std::chrono::steady_clock::now() < end)
        {
            page->treeData.update();
            std::this_thread::sleep_for (milliseconds (5));
        }
    };
    const auto calibrations = [this] { return iface->receivedCalibrations().size(); };
    // The sound test has muted its input, and the page shows it, before the user clicks Start.
    pull (sorvik::test::patience,
          [&] { return muted (1) && static_cast<bool> (value (1, Path (id::Mute, true)).getValue()); });
    const auto input1Before = iface->settings();
    shown<AutoSetupCalibrationPanel>()->onStartMeasureButtonClicked();
    pull (sorvik::test::patience, [&] { return calibrations() >= 1 && ! muted (1); });
    const auto never = [] { return false; };
    // The 300 ms wait gives a duplicate send time to show up before the list is compared.
    pull (milliseconds (300), never); // a second send would arrive meanwhile
    EXPECT_EQ (iface->receivedCalibrations(), (std::vector<Received>{{1, C::gainCalibration}}));
    EXPECT_FALSE (muted (1)) << "Start's writes reach the interface";
    // Index 0 of the settings is the other input: Start's writes for input index 1 must leave its
    // gain and mute alone.
    EXPECT_EQ (iface->settings().gen.in_volumes[0], input1Before.gen.in_volumes[0]) << "input 1 untouched";
    EXPECT_EQ (iface->settings().gen.in_mutes[0], input1Before.gen.in_mutes[0]);

    // Start on the noise page adds exactly one noise command for the same input, making two
    // commands in all.
    frame->switchToView (P::AmbientNoiseTest);
    shown<AutoSetupCalibrationPanel>()->onStartMeasureButtonClicked();
    pull (sorvik::test::patience, [&] { return calibrations() >= 2; });
    pull (milliseconds (300), never);
    EXPECT_EQ (iface->receivedCalibrations(),
               (std::vector<Received>{{1, C::gainCalibration}, {1, C::noiseCalibration}}));
}
} // namespace
