#include "WidgetTestSupport.h"

#include "ui/widgets/RotaryMeter.h"

#include <cmath>

namespace sorvik::test
{
namespace
{
    using component::RotaryMeter;
    using namespace colorid;

    /** Whether the ring is painted at the angle (degrees clockwise from twelve o'clock), mid-way through its width. */
    bool ringAt (const juce::Image& image, float degrees)
    {
        const auto radians = degrees * juce::MathConstants<float>::pi / 180.0f;
        const int x = juce::roundToInt (50.0f + 38.0f * std::sin (radians));
        const int y = juce::roundToInt (50.0f - 38.0f * std::cos (radians));
        return image.getPixelAt (x, y).getAlpha() == 0xff;
    }

    using RotaryMeterTest = UiTest;

    TEST_F (RotaryMeterTest, theArcGrowsWithTheValueFromItsStartOrShrinksTowardsItsEnd)
    {
        const struct
        {
            float min, max, value;
            bool fromEnd;
            std::vector<float> painted, unpainted; // angles probed
        } cases[] = {
            {-60, 0, -30, false, {-130, -10}, {10, 130}}, {-60, 0, -30, true, {10, 130}, {-130, -10}},
            {-60, 0, -60, false, {}, {-130, 0, 130}},   // at the minimum: nothing
            {-60, 0, -80, false, {}, {-130, 0, 130}},   // below it: nothing
            {-60, 0, -60, true, {-130, 0, 130}, {}},    // a gain ring at the largest reduction: all of it
            {-60, 0, 0, true, {}, {-130, 0, 130}},      // and with no reduction: nothing
            {-60, 0, 6, false, {-130, 0, 130}, {}},     // above the maximum: the whole arc
            {0, 0, 5, false, {}, {-130, 0, 130}},       // a collapsed range draws nothing
            {0, 20, 10, false, {130, 10}, {-10, -130}}, // the two-channel gain ring runs from 141 to -141
        };
        for (const auto& c : cases)
        {
            const bool gainRing = c.max == 20;
            TestProperty level (c.value);
            RotaryMeter ring (ref::Path ("Level", true), c.min, c.max, kColorAccent, 40.0f, 4.0f,
                              gainRing ? 141.0f : -141.0f, gainRing ? -141.0f : 141.0f, c.fromEnd);
            ring.setSize (100, 100);
            bind (ring, {&level});
            EXPECT_EQ (ring.value, c.value);

            const auto image = render (ring);
            for (auto a : c.painted)
                EXPECT_TRUE (ringAt (image, a)) << c.value << " at " << a;
            for (auto a : c.unpainted)
                EXPECT_FALSE (ringAt (image, a)) << c.value << " at " << a;
        }
    }

    TEST_F (RotaryMeterTest, aRingWithAPathDrawsNothingUntilAPropertyIsBoundThere)
    {
        // The mixes' rings on a page without a tree: the gain ring would otherwise be full.
        for (const bool fromEnd : {true, false})
        {
            RotaryMeter ring (ref::Path ("Gain", true), -60.0f, 0.0f, kColorGainReduction, 40.0f, 4.0f, -141.0f, 141.0f,
                              fromEnd);
            ring.setSize (100, 100);
            ring.value = -30.0f; // what an owner or an earlier binding left
            for (const float a : {-130.0f, 0.0f, 130.0f})
                EXPECT_FALSE (ringAt (render (ring), a)) << "unbound, from the end " << fromEnd << ", at " << a;

            TestProperty gain (-60.0f);
            bind (ring, {&gain});
            EXPECT_EQ (ringAt (render (ring), 0.0f), fromEnd) << "bound: the value shows";
        }
    }

    /** The smallest rectangle holding every pixel that differs between two pictures by more than a level. */
    juce::Rectangle<int> differingPixels (const juce::Image& a, const juce::Image& b)
    {
        juce::Rectangle<int> box;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (std::abs (a.getPixelAt (x, y).getAlpha() - b.getPixelAt (x, y).getAlpha()) > 1)
                    box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({x, y, 1, 1});
        return box;
    }

    TEST_F (RotaryMeterTest, aChangeRepaintsOnlyThePartOfTheRingThatMoved)
    {
        const struct
        {
            float from, to;
            bool fromEnd;
            int maxArea; // the repainted area stays this small
        } cases[] = {
            {-30, -28, false, 200},                          // a small step near the top
            {-40, -10, false, 4000},                         // across twelve o'clock
            {-60, -50, false, 1200},                         // from nothing
            {-50, -70, false, 1200},                         // to nothing
            {-30, -28, true, 200},   {-60, -50, true, 1200}, // filled from the end: all, then five sixths
            {0, -10, true, 1200},                            // from nothing
            {-30, -30, false, 0},    {-70, -65, false, 0},   {5, 10, false, 0}, // nothing moves
        };
        for (const auto& c : cases)
        {
            TestProperty level (c.from);
            RotaryMeter ring (ref::Path ("Level", true), -60.0f, 0.0f, kColorAccent, 40.0f, 4.0f, -141.0f, 141.0f,
                              c.fromEnd);
            ring.setSize (100, 100);
            bind (ring, {&level});
            const auto before = render (ring);
            const auto area = ring.changedArea (c.from, c.to);
            level.pull (c.to);
            const auto changed = differingPixels (before, render (ring));

            EXPECT_TRUE (area.contains (changed))
                << c.from << " to " << c.to << ": " << area.toString() << " misses " << changed.toString();
            EXPECT_LE (area.getWidth() * area.getHeight(), c.maxArea) << c.from << " to " << c.to;
        }
    }

    /** The largest difference of two colours in one channel. */
    int channelDifference (juce::Colour a, juce::Colour b)
    {
        return std::max ({std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                          std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue())});
    }

    TEST_F (RotaryMeterTest, aRepaintOfAnyPartOfTheRingDrawsItsPixelsAsTheWholeRingDoes)
    {
        const struct
        {
            float min, max, start, end, value;
            bool fromEnd;
        } rings[] = {
            {-60, 0, -141, 141, -7, false},  // most of an input ring
            {-60, 0, -141, 141, -45, true},  // a gain ring hanging from its end
            {0, 20, 141, -141, 13, false},   // the two-channel gain ring, anticlockwise
            {0, 10, 0, 360, 9.3f, false},    // a countdown, nearly round
        };
        for (const auto& r : rings)
            for (const float scale : {1.0f, 1.5f, 2.0f})
            {
                RotaryMeter ring (ref::Path(), r.min, r.max, kColorAccent, 40.0f, 4.0f, r.start, r.end, r.fromEnd);
                ring.setSize (100, 100);
                ring.value = r.value;
                const auto whole = renderUnder (ring, juce::Rectangle<int> (100, 100), scale, juce::Colours::black);

                // Boxes over the whole component, as small as a level change repaints.
                for (int y = -3; y < 100; y += 7)
                    for (int x = -3; x < 100; x += 7)
                    {
                        const juce::Rectangle<int> box (x, y, 9, 9);
                        const auto part = renderUnder (ring, box, scale, juce::Colours::black);
                        const auto inside = (box.toFloat() * scale).getSmallestIntegerContainer().getIntersection (
                            whole.getBounds());
                        for (int py = inside.getY(); py < inside.getBottom(); ++py)
                            for (int px = inside.getX(); px < inside.getRight(); ++px)
                                ASSERT_LE (channelDifference (part.getPixelAt (px, py), whole.getPixelAt (px, py)), 3)
                                    << r.start << ".." << r.end << " at " << r.value << ", scale " << scale
                                    << ", box " << box.toString() << ", pixel " << px << " " << py << ": "
                                    << argbAt (part, px, py) << " against " << argbAt (whole, px, py);
                    }
            }
    }

    TEST_F (RotaryMeterTest, itIsTransparentAndTakesNoClicksAndItsOwnerMaySetTheValue)
    {
        RotaryMeter countdown (ref::Path(), 0.0f, 10.0f, kColorAccent, 40.0f, 5.0f, 0.0f, 360.0f, false);
        countdown.setSize (100, 100);
        EXPECT_FALSE (countdown.isOpaque());
        EXPECT_FALSE (takesClicks (countdown));
        EXPECT_EQ (countdown.value, 0.0f);
        countdown.value = 7.5f; // three quarters: up to nine o'clock
        const auto image = render (countdown);
        EXPECT_TRUE (ringAt (image, 260.0f));
        EXPECT_FALSE (ringAt (image, 280.0f));
        EXPECT_EQ (argbAt (image, 50, 50), "00000000");
        EXPECT_EQ (image.getPixelAt (50, 12).withAlpha (1.0f), countdown.findColour (kColorAccent));
    }
} // namespace
} // namespace sorvik::test
