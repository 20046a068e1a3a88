/*
 * Tests the mapping between an equaliser band and its handle on the editor's graph: boundsFor and
 * centreFor place a handle from frequency and gain, while valuesAt and rowOf read values back. All
 * tests share one geometry whose frequency range is given in log10, so x runs linearly in decades.
 * The last test checks how vertical drags and the wheel set the Q, clamped to its range.
 */
#include "ui/editors/BandHandleGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sorvik::component
{
namespace
{
    // The equaliser editor's graph: 20 Hz .. 20 kHz across 619 pixels, -20 .. +20 dB up 329, handles 29 x 29.
    const GraphRanges editorRanges{1.30103f, 4.30103f, -20.0f, 20.0f};
    // x = (log10 f − 1.30103) / 3 × 619 and y = (20 − gain) / 40 × 329. For example, 1000 Hz and 0
    // dB give (350.6, 164.5).
    const BandHandleGeometry editorGraph (editorRanges, 619.0f, 329.0f);
    constexpr int handle = 29;
} // namespace

TEST (BandHandleGeometry, AHandlePlacedFromItsBandReadsBackTheSameBand)
{
    struct Case
    {
        double frequency, gain;
        juce::Rectangle<int> bounds;
    };
    // A handle's bounds are its centre less 14 on each axis. For example, 20 Hz at +20 dB centres
    // on (0, 0), giving (−14, −14).
    const Case cases[] = {
        {20.0, 20.0, {-14, -14, 29, 29}},  {20000.0, -20.0, {605, 315, 29, 29}},
        {1000.0, 0.0, {337, 150, 29, 29}}, // centre (350.6, 164.5): the half goes to the even row
        {100.0, 10.0, {130, 68, 29, 29}},  {2000.0, -10.0, {399, 233, 29, 29}},
        {63.0, 3.5, {89, 122, 29, 29}},
    };
    for (const auto& c : cases)
    {
        const auto bounds = editorGraph.boundsFor (c.frequency, c.gain, handle, handle);
        EXPECT_EQ (bounds, c.bounds) << c.frequency << " Hz, " << c.gain << " dB";

        // One pixel is about 1.1 % in frequency and 0.12 dB in gain.
        const auto back = editorGraph.valuesAt (bounds);
        // One pixel is 3/619 of a decade, so the read-back frequency may differ by one pixel in
        // log10.
        EXPECT_NEAR (std::log10 (back.x), std::log10 (c.frequency), 3.0 / 619.0) << c.frequency;
        // 40/329 dB is one pixel of gain, the tolerance for rounding the centre to whole pixels.
        EXPECT_NEAR (back.y, c.gain, 40.0 / 329.0) << c.gain;
    }
}

TEST (BandHandleGeometry, AFrequencyOutsideTheGraphLiesOutsideItAndOneWithoutALogarithmAtTheLeftEdge)
{
    struct Case
    {
        const char* what;
        double frequency;
        float centreX;
    };
    // With no logarithm, the centre goes to x 0. 5 Hz gives (log10 5 − 1.30103) / 3 × 619 =
    // −124.2, and 70000 Hz gives 731.3, both off the graph.
    const Case cases[] = {
        {"not read yet", 0.0, 0.0f},           {"negative", -50.0, 0.0f},
        {"not a number", std::nan (""), 0.0f}, {"below the graph", 5.0, -124.2f},
        {"above the graph", 70000.0, 731.3f},
    };
    for (const auto& c : cases)
    {
        const auto centre = editorGraph.centreFor (c.frequency, 0.0);
        EXPECT_NEAR (centre.x, c.centreX, 0.1f) << c.what;
        EXPECT_TRUE (std::isfinite (centre.y)) << c.what;
    }
    // An infinite frequency must still give a finite x.
    EXPECT_TRUE (std::isfinite (editorGraph.centreFor (HUGE_VAL, 0.0).x));
}

TEST (BandHandleGeometry, ADragWritesWhatItsPositionGivesUpToHalfAPixelPastTheEdgesAndTheCeiling)
{
    // The constrainer lets the centre reach half a pixel past the graph's edges and the +10 dB row.
    const int ceilingRow = editorGraph.rowOf (10.0f);
    // +10 dB maps to (20 − 10) / 40 × 329 = 82.25, which rounds to row 82.
    EXPECT_EQ (ceilingRow, 82);
    // valuesAt takes the centre as the top plus half the height, here 67 + 14.5 = 81.5, which
    // gives 20 − 81.5 × 40 / 329 = 10.09 dB.
    EXPECT_NEAR (editorGraph.valuesAt ({300, ceilingRow - 15, 29, 29}).y, 10.09, 0.01);

    struct Case
    {
        const char* what;
        juce::Rectangle<int> bounds;
        double frequency, gain;
    };
    const Case cases[] = {
        {"bottom left", {-15, 315, 29, 29}, 19.89, -20.06},
        {"bottom right", {605, 315, 29, 29}, 20112.0, -20.06},
    };
    for (const auto& c : cases)
    {
        const auto values = editorGraph.valuesAt (c.bounds);
        EXPECT_NEAR (values.x, c.frequency, c.frequency * 1e-3) << c.what;
        EXPECT_NEAR (values.y, c.gain, 0.005) << c.what;
    }
}

TEST (BandHandleGeometry, CommandDragAndWheelSetTheQWithinItsRange)
{
    struct Case
    {
        const char* what;
        float result;
        float expected;
    };
    const Case cases[] = {
        {"50 pixels up from 1.0", qAfterVerticalDrag (1.0f, -50.0f, 0.01f, 0.1f, 10.0f), 1.5f},
        {"200 pixels down from 1.0", qAfterVerticalDrag (1.0f, 200.0f, 0.01f, 0.1f, 10.0f), 0.1f},
        {"a pixel and a half counts as two", qAfterVerticalDrag (1.0f, -1.5f, 0.01f, 0.1f, 10.0f), 1.02f},
        {"far up stops at 10", qAfterVerticalDrag (9.0f, -5000.0f, 0.01f, 0.1f, 10.0f), 10.0f},
        {"a start Q of 0 comes back into range", qAfterVerticalDrag (0.0f, 0.0f, 0.01f, 0.1f, 10.0f), 0.1f},
        {"wheel up", qAfterWheel (1.0f, 0.25f, false, 1.0f, 0.1f, 10.0f), 1.25f},
        {"wheel reversed", qAfterWheel (1.0f, 0.25f, true, 1.0f, 0.1f, 10.0f), 0.75f},
        {"wheel past the top", qAfterWheel (9.9f, 0.5f, false, 1.0f, 0.1f, 10.0f), 10.0f},
        {"wheel past the bottom", qAfterWheel (0.2f, -0.5f, false, 1.0f, 0.1f, 10.0f), 0.1f},
        {"not a number", qAfterWheel (std::nanf (""), 0.5f, false, 1.0f, 0.1f, 10.0f), 0.1f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR (c.result, c.expected, 1e-5f) << c.what;
}
} // namespace sorvik::component
