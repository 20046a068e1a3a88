/*
 * Checks ringMeterArc, which maps a level within a dB range onto an arc between two angles, or
 * gives nothing when no part of the ring is lit. Levels past the lit end are clamped to the full
 * arc, and NaN lights nothing.
 */
#include "ui/RingArc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace sorvik::component
{
namespace
{
    // The mixes' two rings: -60 to 0 dB over -141 to +141 degrees.
    std::optional<RingArc> inputRing (float dB)
    {
        return ringMeterArc (dB, -60.0f, 0.0f, -141.0f, 141.0f, false);
    }
    // With the last argument true, the arc starts at the end angle and grows back toward the start
    // as the level falls below the top of the range.
    std::optional<RingArc> gainRing (float dB)
    {
        return ringMeterArc (dB, -60.0f, 0.0f, -141.0f, 141.0f, true);
    }

    // -30 dB is halfway up the range, so the arc ends halfway between the angles, at 0 degrees.
    TEST (RingMeterArc, InputRingGrowsClockwiseFromTheLowerLeft)
    {
        const struct
        {
            float dB;
            std::optional<RingArc> arc;
        } cases[] = {
            {-70.0f, std::nullopt},           {-60.0f, std::nullopt},           {-30.0f, RingArc{-141.0f, 0.0f}},
            {0.0f, RingArc{-141.0f, 141.0f}}, {6.0f, RingArc{-141.0f, 141.0f}}, {NAN, std::nullopt},
        };
        for (const auto& c : cases)
            EXPECT_EQ (inputRing (c.dB), c.arc) << c.dB;
    }

    TEST (RingMeterArc, GainRingAtTheLargestReductionIsFullNotEmpty)
    {
        // For -15 dB the arc runs back 15 / 60 of 282 degrees, which is 70.5, so it goes from 141
        // to 70.5.
        const struct
        {
            float dB;
            std::optional<RingArc> arc;
        } cases[] = {
            {6.0f, std::nullopt},
            {0.0f, std::nullopt},
            {-15.0f, RingArc{141.0f, 70.5f}}, // a quarter, counter-clockwise from the lower right
            {-30.0f, RingArc{141.0f, 0.0f}},
            {-60.0f, RingArc{141.0f, -141.0f}},
            {-96.0f, RingArc{141.0f, -141.0f}},
            {NAN, std::nullopt},
        };
        for (const auto& c : cases)
            EXPECT_EQ (gainRing (c.dB), c.arc) << c.dB;
    }

    // A range whose floor is not below its top lights nothing, whichever way the ring runs.
    TEST (RingMeterArc, AnEmptyRangeLightsNothing)
    {
        EXPECT_EQ (ringMeterArc (-10.0f, 0.0f, 0.0f, -141.0f, 141.0f, false), std::nullopt);
        EXPECT_EQ (ringMeterArc (-10.0f, 0.0f, -60.0f, -141.0f, 141.0f, true), std::nullopt);
    }
} // namespace
} // namespace sorvik::component
