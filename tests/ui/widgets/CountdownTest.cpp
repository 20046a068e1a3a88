/*
 * Tests two round countdown widgets, one plain and one with an initial delay, on a clock the test
 * controls. Timed swaps the widget's clock and finish callback for its own fields and calls
 * timerCallback by hand, so each tick reads exactly the time the test set. walk checks the shown
 * text, the ring proportion and the finish count at each step. The start time sits near the 32-bit
 * wrap, so later ticks wrap the counter.
 */
#include "../UiTest.h"

#include "ui/widgets/Countdown.h"

namespace sorvik::test
{
namespace
{
    using namespace component;

    /** A countdown on a clock the test moves; ticks are delivered by hand. */
    template <typename Widget>
    struct Timed
    {
        // Arguments go on to the widget's constructor, then the clock and the finish callback are
        // redirected to this object.
        template <typename... Args>
        explicit Timed (Args... args)
            : widget (args...)
        {
            widget.clock = [this] { return now; };
            widget.onFinished = [this] { ++finished; };
        }

        /** The timer fires at the given milliseconds after the start. */
        void tickAt (juce::uint32 ms)
        {
            // Wraps for ms above 7296: 4294960000 + 12000 comes to 4704 once past 2^32.
            now = start + ms;
            widget.timerCallback();
        }

        void startNow()
        {
            now = start;
            widget.start();
        }

        Widget widget;
        // 7296 milliseconds short of 2^32.
        juce::uint32 start = 4'294'960'000u; // close to the counter's wrap, which the countdown must survive
        juce::uint32 now = 17;
        int finished = 0;
    };

    struct Step
    {
        juce::uint32 ms;
        const char* shown;
        float ring;
        int finished;
    };

    // Each step sets the clock, ticks once, then checks the text, the ring within 1e-4, and the
    // running finish count.
    template <typename Widget>
    void walk (Timed<Widget>& timed, std::initializer_list<Step> steps)
    {
        for (const auto& step : steps)
        {
            timed.tickAt (step.ms);
            EXPECT_EQ (timed.widget.getShownText(), step.shown) << step.ms;
            EXPECT_NEAR (timed.widget.getRingProportion(), step.ring, 1e-4) << step.ms;
            EXPECT_EQ (timed.finished, step.finished) << step.ms;
        }
    }

    using CountdownTest = UiTest;

    TEST_F (CountdownTest, CountsTheWholeSecondsDownAndFinishesOnceOnTheFirstTickAtTheEnd)
    {
        // Idle, it shows the full 5 seconds and is not running.
        Timed<RoundCountdownTimerWidget> timed (5.0f);
        EXPECT_EQ (timed.widget.getShownText(), "5");
        EXPECT_FALSE (timed.widget.isRunning());

        timed.startNow();
        EXPECT_TRUE (timed.widget.isRunning());
        EXPECT_TRUE (timed.widget.isTimerRunning());
        EXPECT_EQ (timed.widget.getShownText(), "5");
        // The ring is elapsed over total (1000 / 5000 = 0.2) and the text is the remaining time
        // rounded up: 3.7 s shows "4" and 1 ms shows "1".
        walk (timed, {
                         {50, "5", 0.01f, 0},
                         {1000, "4", 0.2f, 0},
                         {1300, "4", 0.26f, 0}, // a late tick shows the right second at once
                         {4999, "1", 0.9998f, 0},
                         {5000, "0", 1.0f, 1},
                     });
        EXPECT_FALSE (timed.widget.isRunning());
        EXPECT_FALSE (timed.widget.isTimerRunning());
    }

    TEST_F (CountdownTest, ALateLastTickStillFinishesWithAFullRing)
    {
        // A 2.5-second countdown shows "2.5" while idle.
        Timed<RoundCountdownTimerWidget> timed (2.5f);
        EXPECT_EQ (timed.widget.getShownText(), "2.5");
        // No finish callback: the widget must still stop on its own.
        timed.widget.onFinished = nullptr;
        timed.startNow();
        // A tick past the end still shows 0 with a full ring.
        timed.tickAt (2900);
        EXPECT_EQ (timed.widget.getShownText(), "0");
        EXPECT_FLOAT_EQ (timed.widget.getRingProportion(), 1.0f);
        EXPECT_FALSE (timed.widget.isTimerRunning()) << "it stops even with nobody to tell";
    }

    TEST_F (CountdownTest, TheDelayedCountdownShowsTenWithAnEmptyRingForTwoPointSixSecondsAndEndsAtTwelve)
    {
        // The countdown is 9.4 seconds after a 2.6-second delay, so it ends at 12000 ms, a time
        // past the clock's wrap.
        Timed<RoundCountdownTimerWidgetWithIntialDelay> timed (9.4f, 2.6f);
        EXPECT_EQ (timed.widget.getShownText(), "10") << "idle: 9.4 rounded up";
        EXPECT_FLOAT_EQ (timed.widget.getRingProportion(), 0.0f);
        timed.startNow();
        EXPECT_EQ (timed.widget.getShownText(), "10");
        // After the delay the ring is (t - 2600) / 9400: at 3000 that is 0.4 / 9.4, showing
        // ceil(9.0) = 9; at 7600, 4.4 s remain, which shows "5".
        walk (timed, {
                         {50, "10", 0.0f, 0},
                         {1300, "10", 0.0f, 0},
                         {2600, "10", 0.0f, 0}, // not yet past the delay
                         {2650, "10", 0.05f / 9.4f, 0},
                         {3000, "9", 0.4f / 9.4f, 0},
                         {7600, "5", 5.0f / 9.4f, 0},
                         {11999, "1", 9.399f / 9.4f, 0},
                         {12000, "0", 1.0f, 1},
                     });
        EXPECT_FALSE (timed.widget.isRunning());
        EXPECT_FALSE (timed.widget.isTimerRunning());
    }

    TEST_F (CountdownTest, StartingAgainCountsFromTheNewStart)
    {
        Timed<RoundCountdownTimerWidget> timed (5.0f);
        timed.startNow();
        timed.tickAt (5000);
        ASSERT_EQ (timed.finished, 1);
        // Moving the start 60 s on and starting again counts from that new start; the finish count
        // only goes up from 1.
        timed.start += 60'000;
        timed.startNow();
        walk (timed, {{2000, "3", 0.4f, 1}, {5000, "0", 1.0f, 2}});
    }
} // namespace
} // namespace sorvik::test
