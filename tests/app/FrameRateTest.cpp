// The frame rate of windows on displays that report none (the test run's virtual display),
// and the program's frames drawing the windows where they can.
#include "FrameWindows.h"
#include "ShellSupport.h"

#include "app/FrameRate.h"
#include "ui/FrameTimer.h"

namespace sorvik::test
{
TEST (FrameRateTest, displaysWithoutARateTakeTheFallbackAndDisplaysWithOneKeepIt)
{
    const struct
    {
        std::optional<double> reported;
        double expected;
    } cases[] = {{std::nullopt, 50.0}, {0.0, 50.0}, {60.0, 60.0}, {144.0, 144.0}};

    juce::Array<juce::Displays::Display> displays;
    for (const auto& c : cases)
    {
        juce::Displays::Display display;
        display.verticalFrequencyHz = c.reported;
        displays.add (display);
    }

    // Of the four cases, only the empty rate and the zero rate are unknown, so exactly two
    // displays are filled with the 50 Hz fallback.
    EXPECT_EQ (frameRate::fillUnknownRefreshRates (displays, 50.0), 2);
    // value_or (-1) makes a display left without a rate fail the comparison instead of throwing on
    // an empty optional.
    for (int i = 0; i < displays.size(); ++i)
        EXPECT_EQ (displays[i].verticalFrequencyHz.value_or (-1.0), cases[i].expected) << "display " << i;
    EXPECT_EQ (frameRate::fillUnknownRefreshRates (displays, 50.0), 0) << "a second fill changes nothing";
}

TEST (FrameRateTest,
      whereTheProgramsFramesDrawTheWindowsARepaintIsDrawnWithinAFewFramesWhileTheWindowsOwnFramesNeverRun)
{
    if (! FrameTimer::framesDrawWindows())
        GTEST_SKIP() << "the framework's display link draws the windows here";
    ASSERT_FALSE (juce::Desktop::getInstance().getDisplays().displays.isEmpty()) << "run under a display (xvfb-run)";
    // Applies the program's window frame rates while the test runs; its destructor puts back the
    // display list as it was reported.
    const ProgramFrameRates rates;

    {
        CountingWindow window;
        ASSERT_TRUE (pumpUntil ([&] { return window.paints > 0; })) << "the window is drawn at all";
        // Counting starts only after the first paint, so any window frames from the initial
        // drawing are not held against the test.
        window.frames = 0;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        std::int64_t slowest = 0;
        for (int i = 0; i < 10; ++i)
        {
            const int before = window.paints;
            const auto asked = FrameTimer::framesRun();
            window.repaint();
            ASSERT_TRUE (pumpUntil ([&] { return window.paints > before; })) << "repaint " << i;
            // Counts how many program frames passed between asking for the repaint and seeing it
            // painted.
            slowest = std::max (slowest, FrameTimer::framesRun() - asked);
        }
        // The elapsed time only appears in the failure message.
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

        // Two frames at most, however long a loaded machine makes them: windows are drawn
        // every second frame.
        EXPECT_LE (slowest, 2);
        // The window's own frame timer never runs.
        EXPECT_EQ (window.frames, 0) << "over " << seconds << " s";
    }
}

TEST (FrameRateTest, aWindowRepaintedEveryFrameIsDrawnEverySecondFrameAndEveryFrameWhileAMouseButtonIsHeld)
{
    if (! FrameTimer::framesDrawWindows())
        GTEST_SKIP() << "the framework's display link draws the windows here";
    const ProgramFrameRates rates;

    const struct
    {
        juce::ModifierKeys held;
        double drawsPerFrame;
    } cases[] = {{juce::ModifierKeys(), 0.5}, {juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0}};

    for (const auto& c : cases)
    {
        CountingWindow window;
        RepaintingTimer animation (window);

        // One repaint per program frame, so each tick is one frame that asks to be drawn.
        animation.startTimer (FrameTimer::frameMs);
        ASSERT_TRUE (pumpUntil ([&] { return window.paints > 0; })) << "the window is drawn at all";

        const auto before = juce::ModifierKeys::currentModifiers;
        // Sets the framework's modifier state directly, as if the button were held; the saved
        // state is put back before the next case.
        juce::ModifierKeys::currentModifiers = c.held;
        // The ticks and paints are reset after the first paint, so the count starts from a window
        // already on screen.
        animation.ticks = 0;
        const int paintsBefore = window.paints;
        ASSERT_TRUE (pumpUntil ([&] { return animation.ticks >= 40; }));
        animation.stopTimer();
        juce::ModifierKeys::currentModifiers = before;

        // For 40 ticks, this expects 20 paints with no button held and 40 with the left button
        // held, within four either way.
        const double expected = animation.ticks * c.drawsPerFrame;
        EXPECT_NEAR (window.paints - paintsBefore, expected, 4.0) << "over " << animation.ticks << " frames";
    }
}
} // namespace sorvik::test
