// A page's timer put in step with the frames of its window (the test run's virtual display).
#include "surface/FrameAlignment.h"
#include "app/FrameRate.h"
#include "app/ShellSupport.h"

#include <vector>

namespace sorvik::test
{
namespace
{
    /** A 20 ms timer that notes when it ticks. */
    struct TickTimes : juce::Timer
    {
        void timerCallback() override { times.push_back (juce::Time::getMillisecondCounterHiRes()); }
        std::vector<double> times;
    };

    /** Runs a function once, from its own tick. */
    struct StartLater : juce::Timer
    {
        explicit StartLater (std::function<void()> f)
            : function (std::move (f))
        {
        }
        void timerCallback() override
        {
            stopTimer();
            function();
        }
        std::function<void()> function;
    };

    /** A window on the desktop whose frames come at 50 Hz, with the times of its frames. */
    struct FramedWindow
    {
        FramedWindow()
        {
            frameRate::fillUnknownRefreshRates();
            window.setBounds (100, 100, 200, 100);
            window.addToDesktop (0);
            window.setVisible (true);
        }

        juce::Component window;
        std::vector<double> frames;
        juce::VBlankAttachment recorder{&window,
                                        [this] { frames.push_back (juce::Time::getMillisecondCounterHiRes()); }};
    };

    double distanceToNearest (double t, const std::vector<double>& times)
    {
        double best = 1e9;
        for (auto u : times)
            best = std::min (best, std::abs (t - u));
        return best;
    }
} // namespace

TEST (FrameAlignmentTest, aTimerRestartedAtTheNextFrameFallsDueWithTheFramesFromThenOn)
{
    ASSERT_FALSE (juce::Desktop::getInstance().getDisplays().displays.isEmpty()) << "run under a display (xvfb-run)";
    FramedWindow framed;
    TickTimes timer;
    component::FrameAlignment alignment (framed.window, timer);
    pumpFor (100);

    // Started from another timer's tick, 10 ms after a frame, as a page restarted by a
    // click or a settle timer is: the framework counts its period from there.
    StartLater starter (
        [&]
        {
            timer.startTimer (20);
            alignment.alignAtNextFrame();
        });
    starter.startTimer (10);
    pumpUntil ([&] { return timer.isTimerRunning() && ! alignment.isPending(); }, 1000);
    ASSERT_FALSE (alignment.isPending()) << "a frame came";
    EXPECT_TRUE (timer.isTimerRunning());
    EXPECT_EQ (timer.getTimerInterval(), 20);

    timer.times.clear();
    pumpUntil ([&] { return timer.times.size() >= 25; }, 3000);
    timer.stopTimer();
    ASSERT_GE (timer.times.size(), 25u);

    // In step, a tick and a frame run in one wake-up of the message thread, one right
    // after the other; out of step they lie anywhere within the 20 ms between frames.
    int together = 0;
    for (auto t : timer.times)
        if (distanceToNearest (t, framed.frames) < 1.5)
            ++together;
    EXPECT_GE (together, 20) << "of " << timer.times.size() << " ticks";
}

TEST (FrameAlignmentTest, aTimerStoppedBeforeTheFrameIsNotStartedAgain)
{
    FramedWindow framed;
    TickTimes timer;
    component::FrameAlignment alignment (framed.window, timer);

    timer.startTimer (20);
    alignment.alignAtNextFrame();
    timer.stopTimer();
    pumpUntil ([&] { return ! alignment.isPending(); }, 1000);

    EXPECT_FALSE (alignment.isPending());
    EXPECT_FALSE (timer.isTimerRunning());
}
} // namespace sorvik::test
