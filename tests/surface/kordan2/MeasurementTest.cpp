/*
 * Checks how a measurement decides when it has ended, whether it succeeded, and when it times out.
 * It does this first on a bare MeasurementRun driven by a hand-set clock, then on the wizard's
 * sound-test and ambient-noise pages against the emulated interface. ClockedRun advances its own
 * millisecond counter by 200 on each poll and counts every read of the result. That lets the first
 * test table pin down which progress readings end a run and how often the result is read. The
 * fixture cases drive pages through openWizard, showPage and measure, then read the shown page,
 * the information bar's warning, gains and sent commands.
 */
#include "Kordan2Rig.h"

#include "surface/kordan2/wizard/MeasurementRun.h"

namespace
{
using namespace wizard_testing;
using P = AutoSetupPanel;
using Type = AutoSetupType;
using Poll = MeasurementRun::Poll;
using sorvik::component::wizard::waitingText;

/** A run on a clock of the test's own. */
struct ClockedRun
{
    // The countdown is in seconds and also sets the time-out; the test pins 12 s to 30000 ms and 5
    // s to 12500 ms. The clock is bound before start() so the run reads the test's own time,
    // starting at 5000, from its first call on.
    explicit ClockedRun (double countdown = 12.0)
        : run (countdown)
    {
        // Captures this, so a ClockedRun must not be copied or moved once built; a copy's run
        // would still read the old object's now.
        run.clock = [this] { return now; };
        run.start();
    }

    /** Polls 200 ms apart with these progress readings; returns the last outcome. */
    Poll polls (const std::vector<std::optional<double>>& progress,
                const std::optional<juce::var>& result = juce::var (0))
    {
        // An empty reading list never polls and returns idle.
        Poll last = Poll::idle;
        for (const auto& p : progress)
        {
            // The clock moves before each poll, so the first poll sees 5200 and the n-th sees 5000
            // + 200·n.
            now += 200;
            // An unset optional stands for a progress value that is not bound and is passed on as
            // nullopt. The result comes through a callback, so resultReads shows whether poll
            // asked for it at all: 0 while skipping or measuring, 1 on an end.
            last = run.poll (p.has_value() ? std::optional<juce::var> (*p) : std::nullopt,
                             [&]
                             {
                                 ++resultReads;
                                 return result;
                             });
        }
        return last;
    }

    // Starts at a nonzero value so no test depends on the clock starting at zero.
    juce::uint32 now = 5000;
    int resultReads = 0;
    MeasurementRun run;
};

// Five readings fill the skip window that follows each start(). All of them are 100, so a 100 read
// right after them is no fresh end.
const std::vector<std::optional<double>> fiveSkipped{100.0, 100.0, 100.0, 100.0, 100.0};

// Prepends the skip window so each case's own readings are the first that count.
std::vector<std::optional<double>> afterSkips (std::vector<std::optional<double>> readings)
{
    auto all = fiveSkipped;
    all.insert (all.end(), readings.begin(), readings.end());
    return all;
}

// Each case runs on a new ClockedRun. An end is a reading of exactly 100 that follows another
// counted reading. The result is then read once, and only 0 and 2 count as success; 1, 7, an empty
// var and an unbound result all fail. Readings of 99, 255 and nullopt never end a run.
TEST (MeasurementRunTest, endsOnlyOnAFreshEndAndOnlyAKnownResultIsASuccess)
{
    const struct
    {
        const char* what;
        std::vector<std::optional<double>> progress;
        std::optional<juce::var> result;
        Poll last;
        int resultReads;
    } cases[] = {
        {"the first five polls are skipped", {40.0, 100.0, 40.0, 100.0, 100.0}, juce::var (0), Poll::skipped, 0},
        {"an end left over from before never ends it", afterSkips ({100.0, 100.0, 100.0}), juce::var (0),
         Poll::measuring, 0},
        {"a fresh end with result 0", afterSkips ({100.0, 3.0, 64.0, 100.0}), juce::var (0), Poll::succeeded, 1},
        {"result 2", afterSkips ({50.0, 100.0}), juce::var (2), Poll::succeeded, 1},
        {"result 1", afterSkips ({50.0, 100.0}), juce::var (1), Poll::failed, 1},
        {"an unknown result", afterSkips ({50.0, 100.0}), juce::var (7), Poll::failed, 1},
        {"a result read as nothing", afterSkips ({50.0, 100.0}), juce::var(), Poll::failed, 1},
        {"a result that is not bound", afterSkips ({50.0, 100.0}), std::nullopt, Poll::failed, 1},
        {"99 and 255 are no end", afterSkips ({50.0, 99.0, 255.0}), juce::var (0), Poll::measuring, 0},
        {"a progress that is not bound never ends", afterSkips ({std::nullopt, std::nullopt}), juce::var (0),
         Poll::measuring, 0},
    };
    // isMeasuring stays true for as long as poll returns skipped or measuring, and turns false
    // once a run has succeeded or failed.
    for (const auto& c : cases)
    {
        ClockedRun r;
        EXPECT_EQ (r.polls (c.progress, c.result), c.last) << c.what;
        EXPECT_EQ (r.resultReads, c.resultReads) << c.what;
        EXPECT_EQ (r.run.isMeasuring(), c.last == Poll::skipped || c.last == Poll::measuring) << c.what;
    }
}

// With countdown 12 the limit is 2.5 × 12 s = 30000 ms. The reading 21 does not set
// hasReachedStartProgress, while 22 does.
TEST (MeasurementRunTest, timesOutAtTwoAndAHalfCountdownsAndStartsAfreshEachTime)
{
    ClockedRun r (12.0);
    EXPECT_EQ (r.run.getTimeoutMs(), 30000u);
    r.polls (afterSkips ({21.0}));
    EXPECT_FALSE (r.run.hasReachedStartProgress());
    r.polls ({22.0});
    EXPECT_TRUE (r.run.hasReachedStartProgress());

    // The next poll adds 200, giving 34999: 29999 ms after start at 5000, so still inside the
    // limit. The poll after that is at 35199, which is 30199 ms in and past it.
    r.now = 5000 + 29999 - 200;
    EXPECT_EQ (r.polls ({60.0}), Poll::measuring);
    EXPECT_EQ (r.polls ({60.0}), Poll::timedOut);
    // Once timed out, the run answers idle even to a reading of 100, until start() is called
    // again.
    EXPECT_EQ (r.polls ({100.0}), Poll::idle) << "over until started again";

    // Started again: its own five polls are skipped, and the end must be fresh once more.
    r.run.start();
    // start() clears the start-progress flag and opens a new skip window.
    EXPECT_FALSE (r.run.hasReachedStartProgress());
    EXPECT_EQ (r.polls (fiveSkipped), Poll::skipped);
    // This 100 follows the 100s of the new skip window, so it is not fresh. The 10 that follows
    // makes the next 100 an end.
    EXPECT_EQ (r.polls ({100.0}), Poll::measuring);
    EXPECT_EQ (r.polls ({10.0, 100.0}), Poll::succeeded);

    // 5 s × 2.5 = 12.5 s; the ambient-noise cases below rely on this shorter limit.
    EXPECT_EQ (MeasurementRun (5.0).getTimeoutMs(), 12500u);
}

// The wizard's measurement pages against the emulated interface -----------------------

struct MeasurementPages : WizardRig
{
    // Dereferences whatever shown<> returns, so call it only while a measurement page is on
    // screen.
    AutoSetupMeasurementPanel& measurementPage() const { return *shown<AutoSetupMeasurementPanel>(); }
};

// Both gains start at known values. Success leaves the gains the emulated interface found: 26 for
// the microphone, and 16 for the instrument when both are measured. Every failure puts them back
// to 20 and 10 and keeps the sound test with its warning.
TEST_F (MeasurementPages, theSoundTestEndsByItsOutcome)
{
    const struct
    {
        const char* what;
        Outcome outcome;
        Type type;
        // Milliseconds given to measure; 31000 runs past the 30000 ms limit of a 12 s countdown.
        int ms;
        int next;
        const char* warning;
        double micGain, instGain;
    } cases[] = {
        {"success", Outcome::succeed, Type::microphone, 13000, P::PreampChoice, "", 26.0, 10.0},
        {"success of both", Outcome::succeed, Type::microphoneAndInstrument, 13000, P::Confirmation, "", 26.0, 16.0},
        {"nothing heard", Outcome::tooQuiet, Type::instrument, 13000, P::SoundTest,
         "No signal detected! Please repeat measurement.", 20.0, 10.0},
        {"too loud", Outcome::tooLoud, Type::microphone, 13000, P::SoundTest,
         "Clipping detected! Please repeat measurement.", 20.0, 10.0},
        {"never ends", Outcome::neverEnds, Type::microphone, 31000, P::SoundTest,
         "The measurement did not finish. Please repeat measurement.", 20.0, 10.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        value (id::Microphone, id::Volume) = 20.0;
        value (id::Instrument, id::Volume) = 10.0;
        // Lets 60 ms pass after the volumes are written and before the wizard opens.
        advance (60);
        iface->setMeasurementOutcome (c.outcome);
        openWizard();
        showPage (c.type, P::SoundTest);
        measure (c.ms);
        // The 100 ms after the measurement leaves time for the page change or the warning to land
        // before they are read.
        advance (100);

        EXPECT_EQ (pageShown(), c.next);
        EXPECT_EQ (warning(), c.warning);
        EXPECT_NEAR (gain ("mic/gain"), c.micGain, 0.01);
        EXPECT_NEAR (gain ("inst/gain"), c.instGain, 0.01);
        // Only the failing cases stay on a measurement page. There the run and the timer must both
        // have stopped and Start must show its accent colour again.
        if (auto* still = shown<AutoSetupMeasurementPanel>())
        {
            EXPECT_FALSE (still->run.isMeasuring());
            EXPECT_FALSE (still->isTimerRunning());
            EXPECT_EQ (still->getStartButton().background.normal,
                       lookAndFeel.findColour (sorvik::colorid::kColorAccent))
                << "Start is offered again";
        }
    }
}

TEST_F (MeasurementPages, theSoundTestShowsTenForItsFirstTwoPointSixSecondsAndMovesOnAsItsTwelveSecondsEnd)
{
    openWizard();
    showPage (Type::microphone, P::SoundTest);
    EXPECT_EQ (measurementPage().getCountdown().getShownText(), "10") << "idle";
    measure (2500);
    EXPECT_EQ (measurementPage().getCountdown().getShownText(), "10") << "held";
    EXPECT_FLOAT_EQ (measurementPage().getCountdown().getRingProportion(), 0.0f) << "the ring still empty";
    advance (1000, [this] { return onScreen(); });
    EXPECT_EQ (measurementPage().getCountdown().getShownText(), "9") << "counting after the hold";
    EXPECT_GT (measurementPage().getCountdown().getRingProportion(), 0.0f);

    // The interface measures as long as the countdown shows: the page waits on it until the end.
    juce::String last;
    // Records the last countdown text while a measurement page is shown, so last keeps the final
    // digit even after the page has changed.
    const auto following = [&]
    {
        const auto m = onScreen();
        if (m.countdown != nullptr)
            last = m.countdown->getShownText();
        return m;
    };
    // 3.5 + 8 = 11.5 s: the interface still measures and the countdown shows "1". One more second,
    // 12.5 s, reaches "0" and the next page.
    advance (8000, following);
    EXPECT_EQ (pageShown(), P::SoundTest) << "11.5 s in: the measurement still runs";
    EXPECT_EQ (last, "1");
    advance (1000, following);
    EXPECT_EQ (pageShown(), P::PreampChoice) << warning();
    EXPECT_EQ (last, "0");
}

// A warning can come before the countdown ends: a clip at 4 s, or a too-quiet result once a 6 s
// measurement has ended by 7 s. The ring keeps running, and Start does nothing until the countdown
// is over.
TEST_F (MeasurementPages, anOutcomeShownBeforeTheCountdownsEndLeavesItRunningToItsEndAndStartWaitsForIt)
{
    const struct
    {
        const char* what;
        Outcome outcome;
        int measurementMs, shownAt;
        const char* warning;
    } cases[] = {
        {"a clip", Outcome::tooLoud, 12000, 4000, "Clipping detected! Please repeat measurement."},
        {"nothing heard, early", Outcome::tooQuiet, 6000, 7000, "No signal detected! Please repeat measurement."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        iface->setMeasurementOutcome (c.outcome);
        iface->gainMeasurementDuration = std::chrono::milliseconds (c.measurementMs);
        openWizard();
        showPage (Type::microphone, P::SoundTest);
        const auto before = count (K2::Command::autoGainMic);
        measure (c.shownAt);
        auto& countdown = measurementPage().getCountdown();
        ASSERT_EQ (warning(), c.warning);
        EXPECT_TRUE (countdown.isRunning()) << "the ring goes on";

        measurementPage().onStartMeasureButtonClicked();
        // This brings the total to 11900 ms, just short of the 12 s countdown, so the earlier
        // click must not have sent a second autoGainMic.
        advance (11900 - c.shownAt, [this] { return onScreen(); });
        EXPECT_EQ (count (K2::Command::autoGainMic), before + 1) << "Start does nothing while the countdown runs";
        EXPECT_EQ (warning(), c.warning);
        // 11900 + 600 = 12500 ms: the countdown has stopped with "0" and a full ring, and the
        // warning is still up.
        advance (600, [this] { return onScreen(); });
        EXPECT_FALSE (countdown.isRunning());
        EXPECT_EQ (countdown.getShownText(), "0");
        EXPECT_FLOAT_EQ (countdown.getRingProportion(), 1.0f);
        EXPECT_EQ (warning(), c.warning);

        measurementPage().onStartMeasureButtonClicked();
        advance (100, [this] { return onScreen(); });
        EXPECT_EQ (count (K2::Command::autoGainMic), before + 2) << "Start again once it has ended";
    }
}

// The interface measures 3 s past the countdown. A clip read 0.6 s after the countdown ends is
// ignored and the waiting notice stays. Once the measurement finishes at countdown + 3 s, the page
// moves on with no warning.
TEST_F (MeasurementPages, aClipAfterTheCountdownHasEndedDoesNotCount)
{
    const struct
    {
        const char* what;
        Type type;
        int page;
        std::chrono::milliseconds Interface::*duration;
        int countdownMs;
        juce::Identifier clipped;
        int next;
    } cases[] = {
        {"sound test", Type::microphone, P::SoundTest, &Interface::gainMeasurementDuration, 12000, id::Microphone,
         P::PreampChoice},
        {"ambient noise", Type::instrument, P::AmbientNoiseTest, &Interface::noiseMeasurementDuration, 5000,
         id::Instrument, P::PeakwardChoice},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        (*iface).*c.duration = std::chrono::milliseconds (c.countdownMs + 3000);
        openWizard();
        showPage (c.type, c.page);
        measure (c.countdownMs + 600);
        ASSERT_FALSE (measurementPage().getCountdown().isRunning());
        ASSERT_TRUE (measurementPage().run.isMeasuring()) << "the interface still measures";
        value (c.clipped, id::Clipping) = true; // as read at the tick after a clip
        // countdown + 1300 ms, still before the interface's end at countdown + 3000.
        advance (700, [this] { return onScreen(); });
        EXPECT_EQ (warning(), waitingText()) << "no clipping warning";
        advance (3000, [this] { return onScreen(); });
        EXPECT_EQ (pageShown(), c.next);
        EXPECT_EQ (warning(), "");
    }
}

TEST_F (MeasurementPages, aMeasurementThatOutlastsItsCountdownSaysItWaitsForTheAnswer)
{
    // The waiting notice is the waiting text shown with the info icon and without the warning
    // icon.
    const auto waitingShown = [this]
    {
        const auto& bar = frame->informationBar;
        return warning() == waitingText() && bar.infoIcon.isVisible() && ! bar.warningIcon.isVisible();
    };

    // The interface answers three seconds after the count has run out: the notice goes with the answer.
    iface->gainMeasurementDuration = std::chrono::milliseconds (15000);
    openWizard();
    showPage (Type::microphone, P::SoundTest);
    // For a 15 s measurement: no notice at 11.5 s, the notice at 13.3 s, and the next page at 16.3
    // s.
    measure (11500);
    EXPECT_EQ (warning(), "") << "not while the count runs";
    advance (1800, [this] { return onScreen(); });
    EXPECT_EQ (measurementPage().getCountdown().getShownText(), "0");
    EXPECT_TRUE (waitingShown()) << warning();
    advance (3000, [this] { return onScreen(); });
    EXPECT_EQ (pageShown(), P::PreampChoice);
    EXPECT_EQ (warning(), "") << "the answer ends the notice";

    // An interface that never answers: the notice until the time-out, which says what happened.
    iface->setMeasurementOutcome (Outcome::neverEnds);
    showPage (Type::microphone, P::SoundTest);
    // 13.3 s + 16.2 s = 29.5 s, still under the 30 s limit, so the notice stays up. One more
    // second passes the limit and the time-out warning replaces the notice.
    measure (13300);
    EXPECT_TRUE (waitingShown()) << warning();
    advance (16200, [this] { return onScreen(); });
    EXPECT_TRUE (waitingShown()) << "still, just before the time-out";
    advance (1000, [this] { return onScreen(); });
    EXPECT_EQ (warning(), "The measurement did not finish. Please repeat measurement.");

    // Leaving the page while it waits takes the notice along; a warning it did not put up stays.
    iface->setMeasurementOutcome (Outcome::neverEnds);
    showPage (Type::microphone, P::AmbientNoiseTest);
    // The ambient-noise countdown is 5 s, so at 6.3 s it is more than a second past its end and
    // the notice is up.
    measure (6300);
    ASSERT_TRUE (waitingShown()) << warning();
    frame->onBackButtonClicked();
    EXPECT_NE (pageShown(), P::AmbientNoiseTest);
    // Back clears the notice this page put up.
    EXPECT_EQ (warning(), "");
}

// The countdown starts a moment before the interface hears the command, so an answer that
// comes with the countdown's end comes just after it: the notice waits a second for it.
TEST_F (MeasurementPages, theWaitingNoticeShowsOnlyWhenTheAnswerIsLateBeyondASecondAfterTheCountdown)
{
    // A notice shows only when the answer comes more than a second after the countdown. For the 12
    // s countdown, answers at 12000 and 12500 ms show none and 13500 shows one. For the 5 s
    // countdown, 5000 shows none and 6500 shows one.
    const struct
    {
        const char* what;
        Type type;
        int page;
        std::chrono::milliseconds Interface::*duration;
        int measurementMs;
        bool noticeShown;
        int next;
    } cases[] = {
        {"sound test as long as its countdown", Type::microphone, P::SoundTest, &Interface::gainMeasurementDuration,
         12000, false, P::PreampChoice},
        {"sound test within the grace", Type::microphone, P::SoundTest, &Interface::gainMeasurementDuration, 12500,
         false, P::PreampChoice},
        {"sound test past the grace", Type::microphone, P::SoundTest, &Interface::gainMeasurementDuration, 13500, true,
         P::PreampChoice},
        {"ambient noise as long as its countdown", Type::instrument, P::AmbientNoiseTest,
         &Interface::noiseMeasurementDuration, 5000, false, P::PeakwardChoice},
        {"ambient noise past the grace", Type::instrument, P::AmbientNoiseTest, &Interface::noiseMeasurementDuration,
         6500, true, P::PeakwardChoice},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        (*iface).*c.duration = std::chrono::milliseconds (c.measurementMs);
        openWizard();
        showPage (c.type, c.page);
        measure (0);
        bool shown = false;
        // Steps in 20 ms until the page changes, with a cap of 20 s, and notes whether the notice
        // appeared at any step.
        for (int t = 0; t < 20000 && pageShown() == c.page; t += 20)
        {
            advance (20, [this] { return onScreen(); });
            shown = shown || warning() == waitingText();
        }
        EXPECT_EQ (shown, c.noticeShown);
        EXPECT_EQ (pageShown(), c.next);
        EXPECT_EQ (warning(), "");
    }
}

// Back while the interface measures sends and writes nothing: the interface goes on and
// sets the gain it finds. The wizard closing puts the gain back at once, since its window's
// leave command then stops the measurement where it stands.
TEST_F (MeasurementPages, backWhileTheSoundTestMeasuresLeavesTheInterfaceMeasuringAndOnlyClosingPutsTheGainBack)
{
    // Back is tried first and closing second; each pass opens the wizard again.
    for (const bool closing : {false, true})
    {
        SCOPED_TRACE (closing ? "the wizard closing" : "Back");
        value (id::Microphone, id::Volume) = 20.0;
        advance (60);
        openWizard();
        showPage (Type::microphone, P::SoundTest);
        // After 3 s the interface has moved the gain above 21 from its start at 20.
        measure (3000);
        ASSERT_GT (gain ("mic/gain"), 21.0) << "the interface is moving the gain";
        auto& volume = value (id::Microphone, id::Volume);
        const auto shownBefore = volume.getValue();
        const auto sent = commands().size();

        if (closing)
        {
            // Clears the raw pointer before destroying the frame, so nothing reads it after reset.
            // The reset itself puts the volume back to 20 at once.
            frame = nullptr;
            ownFrame.reset();
            EXPECT_EQ (volume.getValue(), juce::var (20.0)) << "the gain from before Start";
            continue;
        }
        frame->onBackButtonClicked();
        EXPECT_EQ (volume.getValue(), shownBefore) << "no gain written";
        // Ten more seconds let the interface finish on its own, at progress 100 and gain 26, while
        // the wizard sends no command.
        advance (10000);
        EXPECT_EQ (static_cast<double> (value (id::Microphone, id::AutoSetupProgress).getValue()), 100.0)
            << "the interface finished its measurement";
        EXPECT_NEAR (gain ("mic/gain"), 26.0, 0.01) << "and set the gain it found";
        EXPECT_EQ (commands().size(), sent) << "nothing sent";
    }
}

TEST_F (MeasurementPages, startWhileTheCountdownRunsSendsNothingMore)
{
    openWizard();
    showPage (Type::microphone, P::SoundTest);
    // A second Start one second in must not add an autoGainMic command, and the button keeps its
    // busy colour.
    measure (1000);
    measurementPage().onStartMeasureButtonClicked();
    advance (1000, [this] { return onScreen(); });
    EXPECT_EQ (count (K2::Command::autoGainMic), 1);
    EXPECT_EQ (measurementPage().getStartButton().background.normal,
               lookAndFeel.findColour (sorvik::colorid::kColorEmptyPanelBackground))
        << "the busy look";
}

// Each ambient-noise case sends exactly one denoise command for its channel. A clip and a failure
// use their own warnings. Never ending is measured for 13000 ms, past the 12500 ms limit of a 5 s
// countdown.
TEST_F (MeasurementPages, theAmbientNoiseTestEndsByItsOutcome)
{
    const struct
    {
        const char* what;
        Outcome outcome;
        Type type;
        int ms;
        int next;
        const char* warning;
        std::uint16_t command;
    } cases[] = {
        {"success", Outcome::succeed, Type::microphone, 8000, P::PeakwardChoice, "", K2::Command::denoiseMic},
        {"too loud: it clips", Outcome::tooLoud, Type::instrument, 8000, P::AmbientNoiseTest,
         "Clipping detected! Please repeat the adjustation.", K2::Command::denoiseInst},
        {"failed", Outcome::tooQuiet, Type::microphone, 8000, P::AmbientNoiseTest,
         "Background noise too loud! Please repeat measurement.", K2::Command::denoiseMic},
        {"never ends", Outcome::neverEnds, Type::instrument, 13000, P::AmbientNoiseTest,
         "The measurement did not finish. Please repeat measurement.", K2::Command::denoiseInst},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        iface->setMeasurementOutcome (c.outcome);
        openWizard();
        showPage (c.type, P::AmbientNoiseTest);
        const auto before = count (c.command);
        measure (c.ms);
        EXPECT_EQ (count (c.command), before + 1);
        EXPECT_EQ (pageShown(), c.next);
        EXPECT_EQ (warning(), c.warning);
    }
}

TEST_F (MeasurementPages, aClipReadJustBeforeTheAmbientNoiseTestStartsCountsForIt)
{
    // The instrument's by the page's own reset of the value, the microphone's by the value's
    // fall at the next read: either way the measurement stays clipped.
    for (const auto& [type, channel] :
         {std::pair{Type::instrument, id::Instrument}, {Type::microphone, id::Microphone}})
    {
        SCOPED_TRACE (channel.toString());
        openWizard();
        showPage (type, P::AmbientNoiseTest);
        // Set after the page is shown and before Start, this clip reading still counts for the
        // measurement.
        value (channel, id::Clipping) = true; // as read at the tick after a clip
        measure (8000);
        EXPECT_EQ (warning(), "Clipping detected! Please repeat the adjustation.");
        EXPECT_EQ (pageShown(), P::AmbientNoiseTest);
    }
}

TEST_F (MeasurementPages, anInterfaceLostWhileMeasuringEndsInTheTimeOut)
{
    openWizard();
    showPage (Type::microphone, P::SoundTest);
    measure (2000);
    // With the interface gone, nothing ends the run. 2000 + 29000 = 31000 ms passes the 30000 ms
    // limit, so the page reports the time-out and its run stops.
    bus.remove (iface);
    advance (29000, [this] { return onScreen(); });
    EXPECT_EQ (pageShown(), P::SoundTest);
    EXPECT_EQ (warning(), "The measurement did not finish. Please repeat measurement.");
    EXPECT_FALSE (measurementPage().run.isMeasuring());
}
// The stall holds back the message that starts the measurement. At 30.4 s the page has timed out.
// Clearing the stall afterwards must not let that start reach the interface, so the autoGainMic
// count stays unchanged.
TEST_F (MeasurementPages, aStartTheInterfaceNeverGotBeforeTheSoundTestTimedOutNeverGoesLater)
{
    openWizard();
    showPage (Type::microphone, P::SoundTest);
    const auto before = count (K2::Command::autoGainMic);
    // In measurement mode, the interface takes no further command.
    iface->faults.stall (SRK::Emulated::messageWrite (kordan2_testing::triggersRequest));
    measure (30400);
    EXPECT_EQ (warning(), "The measurement did not finish. Please repeat measurement.");

    iface->faults.clear();
    advance (1000, [this] { return onScreen(); });
    EXPECT_EQ (count (K2::Command::autoGainMic), before)
        << "the page said that it failed: the measurement never starts";
}
} // namespace
