/*
 * Tests LevelHistory, which keeps at most 1000 timed level samples, newest first, and can be drawn
 * as a path. isSampleDue decides when the next sample is taken. buildPath scrolls the samples
 * leftwards by their age and trims those that have left the graph.
 */
#include "ui/editors/LevelHistory.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sorvik::component
{
namespace
{
    std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        juce::Path::Iterator it (path);
        while (it.next())
            if (it.elementType != juce::Path::Iterator::closePath)
                points.push_back ({it.x1, it.y1});
        return points;
    }
} // namespace

TEST (LevelHistory, KeepsTheNewestThousandSamplesNewestFirst)
{
    // -66 is the floor that a level which is not a number shows as, and 0 is the level that yOf
    // puts at the area's top.
    LevelHistory history (-66, 0);
    // 1001 samples at times 0 to 20000 in 20 ms steps, so the one at time 0 must be dropped.
    for (std::uint32_t i = 0; i < 1001; ++i)
        history.add (i * 20, -static_cast<float> (i % 60));

    ASSERT_EQ (history.size(), 1000u);
    EXPECT_EQ (history.newest().time, 20000u);
    EXPECT_EQ (history.samples().back().time, 20u) << "the first sample was dropped";
    EXPECT_EQ (history.samples().capacity(), 1000u) << "room was reserved at the start";

    history.add (20020, std::nanf (""));
    EXPECT_EQ (history.newest().value, -66.0f) << "a level that is not a number shows as the floor";
}

TEST (LevelHistory, SamplesOnAChangeAndOtherwiseEvery101Milliseconds)
{
    LevelHistory history (-66, 0);
    EXPECT_TRUE (isSampleDue (history, 5000, false)) << "the first tick samples at once";

    history.add (5000, -20);
    struct Case
    {
        std::uint32_t now;
        bool sampleNow;
        bool due;
    };
    // 100 ms after 5000 is not due but 101 ms is; with a change, a sample is due at any time, even
    // at the newest sample's own time.
    const Case cases[] = {
        {5020, false, false}, {5100, false, false}, {5101, false, true}, {5020, true, true}, {5000, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ (isSampleDue (history, c.now, c.sampleNow), c.due) << c.now << (c.sampleNow ? " on a change" : "");

    LevelHistory wrapped (-66, 0);
    // From 0xFFFFFFF0 the counter wraps: 0x40 is 80 ms later and 0x60 is 112 ms later, past 101.
    wrapped.add (0xFFFFFFF0u, -20);
    EXPECT_FALSE (isSampleDue (wrapped, 0x00000040u, false)) << "80 ms across the counter's wrap";
    EXPECT_TRUE (isSampleDue (wrapped, 0x00000060u, false));
}

TEST (LevelHistory, ACurveScrollsLeftByAgeAndForgetsWhatLeftTheGraph)
{
    // The compressor's graph: 588 pixels hold 7.35 s at 80 pixels a second.
    LevelHistory history (-66, 0);
    const juce::Rectangle<float> area (0, 0, 588, 315);
    const std::uint32_t now = 100000;
    for (std::uint32_t age = 10000; age > 0; age -= 100)
        history.add (now - age, -33);
    history.add (now, 0);

    const auto points = pointsOf (history.buildPath (area, now, false));
    ASSERT_GE (points.size(), 3u);
    EXPECT_EQ (points[0], juce::Point<float> (588, 0)) << "the newest level at the right edge";
    EXPECT_EQ (points[1], juce::Point<float> (588, 0));
    // -33 is halfway between -66 and 0, hence y 157.5 of 315, and 100 ms at 80 pixels a second is
    // 8 pixels, hence x 580.
    EXPECT_EQ (points[2], juce::Point<float> (580, 157.5f)) << "a sample 100 ms old, 8 pixels to the left";
    EXPECT_EQ (points.back().x, 0.0f) << "the oldest visible sample is held at the left edge";

    // 7.35 s fit; the first sample beyond them stays, the older ones go.
    EXPECT_EQ (history.size(), 75u);
    EXPECT_EQ (history.samples().back().time, now - 7400);

    const auto filled = history.buildPath (area, now, true);
    EXPECT_EQ (filled.getBounds(), juce::Rectangle<float> (0, 0, 588, 315)) << "closed along the bottom edge";
    EXPECT_TRUE (LevelHistory (-66, 0).buildPath (area, now, true).isEmpty());
}

TEST (LevelHistory, LevelsOffTheScaleAreDrawnOffTheAreaButStayFinite)
{
    LevelHistory history (-66, 0);
    const juce::Rectangle<float> area (10, 20, 100, 66);
    history.add (1000, -100);
    // 66 pixels hold 66 dB from y 20, so -100 dB lies 100 pixels below the top, at 120.
    EXPECT_FLOAT_EQ (history.yOf (-100, area), 120.0f) << "below the bottom edge, cut off by the clip";
    history.add (1010, -1e30f);
    history.add (1020, HUGE_VALF);
    for (const auto& p : pointsOf (history.buildPath (area, 1020, true)))
        EXPECT_TRUE (std::isfinite (p.x) && std::isfinite (p.y));
}
} // namespace sorvik::component
