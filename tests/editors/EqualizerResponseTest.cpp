/*
 * Checks computeEqualizerResponse and responsePath. Each filter type is compared with its own
 * complex evaluation of the cookbook biquad. Further tests cover how bands add and when they are
 * flat, the 256-point logarithmic frequency grid, finite output for settings without a finite
 * response, and how a curve maps into graph pixels. Each curve point has x as log10 of the
 * frequency and y as the level in dB. onlyBand places one band in the third slot, and enabled
 * builds an enabled band.
 */
#include "ui/editors/EqualizerResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace sorvik::component
{
namespace
{
    using Band = EqualizerParameters::Band;
    using Filter = EqualizerFilter;

    /**
        The Audio EQ Cookbook filter written out again, its transfer function evaluated at z = e^jw with complex
        numbers rather than through the squared-magnitude form the program uses.
    */
    double cookbookLevel (const Band& band, double frequency, double fs)
    {
        // pi is taken as acos (-1). w0 is the band's frequency in radians per sample: 1000 Hz at
        // 48000 Hz gives about 0.131.
        const double pi = std::acos (-1.0);
        const double w0 = 2.0 * pi * band.frequency / fs;
        const double cw = std::cos (w0), sw = std::sin (w0);
        double b[3]{1, 0, 0}, a[3]{1, 0, 0};
        // A type outside these cases leaves b and a as {1, 0, 0}, so h is 1 and the level is 0 dB.
        switch (static_cast<Filter> (band.type))
        {
            case Filter::lowPass:
            {
                const double alpha = sw / (2.0 * band.q);
                b[0] = (1 - cw) / 2, b[1] = 1 - cw, b[2] = (1 - cw) / 2;
                a[0] = 1 + alpha, a[1] = -2 * cw, a[2] = 1 - alpha;
                break;
            }
            case Filter::highPass:
            {
                const double alpha = sw / (2.0 * band.q);
                b[0] = (1 + cw) / 2, b[1] = -(1 + cw), b[2] = (1 + cw) / 2;
                a[0] = 1 + alpha, a[1] = -2 * cw, a[2] = 1 - alpha;
                break;
            }
            case Filter::notch:
            {
                const double alpha = sw / (2.0 * band.q);
                b[0] = 1, b[1] = -2 * cw, b[2] = 1;
                a[0] = 1 + alpha, a[1] = -2 * cw, a[2] = 1 - alpha;
                break;
            }
            case Filter::peak:
            {
                const double A = std::pow (10.0, band.gain / 40.0);
                const double alpha = sw / (2.0 * band.q);
                b[0] = 1 + alpha * A, b[1] = -2 * cw, b[2] = 1 - alpha * A;
                a[0] = 1 + alpha / A, a[1] = -2 * cw, a[2] = 1 - alpha / A;
                break;
            }
            case Filter::lowShelf:
            case Filter::highShelf:
            {
                const double A = std::pow (10.0, band.gain / 40.0);
                // For the shelves q serves as the slope S. The square root is real only while (A +
                // 1/A)(1/S - 1) + 2 is not negative: a gain of 12 dB with S at 10 gives about
                // -0.25 and so a NaN alpha.
                const double S = band.q;
                const double alpha = sw / 2.0 * std::sqrt ((A + 1 / A) * (1 / S - 1) + 2);
                const double r = 2 * std::sqrt (A) * alpha;
                if (static_cast<Filter> (band.type) == Filter::lowShelf)
                {
                    b[0] = A * ((A + 1) - (A - 1) * cw + r), b[1] = 2 * A * ((A - 1) - (A + 1) * cw);
                    b[2] = A * ((A + 1) - (A - 1) * cw - r);
                    a[0] = (A + 1) + (A - 1) * cw + r, a[1] = -2 * ((A - 1) + (A + 1) * cw);
                    a[2] = (A + 1) + (A - 1) * cw - r;
                }
                else
                {
                    b[0] = A * ((A + 1) + (A - 1) * cw + r), b[1] = -2 * A * ((A - 1) + (A + 1) * cw);
                    b[2] = A * ((A + 1) + (A - 1) * cw - r);
                    a[0] = (A + 1) - (A - 1) * cw + r, a[1] = 2 * ((A - 1) - (A + 1) * cw);
                    a[2] = (A + 1) - (A - 1) * cw - r;
                }
                break;
            }
        }
        // z^-1 on the unit circle at the point's frequency, so h is the transfer function there.
        // 20 log10 |h| is the level in dB, and a zero |h|, as at a notch's own frequency, gives
        // minus infinity.
        const auto z1 = std::polar (1.0, -2.0 * pi * frequency / fs); // z^-1
        const auto h = (b[0] + b[1] * z1 + b[2] * z1 * z1) / (a[0] + a[1] * z1 + a[2] * z1 * z1);
        return 20.0 * std::log10 (std::abs (h));
    }

    // Puts the band in slot 2, the third of four, and leaves the others at their defaults, which
    // are disabled.
    EqualizerParameters onlyBand (const Band& band, double sampleRate)
    {
        EqualizerParameters p;
        p.bands[2] = band;
        p.sampleRate = sampleRate;
        return p;
    }

    // Band is filled in the order frequency, q, gain, type, enabled.
    Band enabled (Filter type, double frequency, double gain, double q)
    {
        return {frequency, q, gain, static_cast<std::uint8_t> (type), true};
    }

    // Undoes the curve's log10 x: x 3 is 1000 Hz.
    double frequencyOf (const ResponsePoint& p)
    {
        return std::pow (10.0, p.x);
    }
} // namespace

// Every case, the last two odd but finite, must match the formula within 1e-6 dB at all 256 points
// and at each of three sample rates.
TEST (EqualizerResponse, EveryFilterTypeMatchesTheCookbookAtEveryPointAndSampleRate)
{
    struct Case
    {
        const char* what;
        Band band;
    };
    const Case cases[] = {
        {"low shelf +9 dB", enabled (Filter::lowShelf, 200, 9, 0.8)},
        {"low shelf -12 dB, slope 1", enabled (Filter::lowShelf, 120, -12, 1.0)},
        {"high shelf +6 dB", enabled (Filter::highShelf, 6000, 6, 0.7)},
        {"high shelf -4.5 dB", enabled (Filter::highShelf, 2500, -4.5, 1.0)},
        {"peak +6 dB", enabled (Filter::peak, 1000, 6, 1.0)},
        {"peak -15 dB, narrow", enabled (Filter::peak, 350, -15, 8.0)},
        {"low cut", enabled (Filter::highPass, 80, 0, 0.707)},
        {"high cut", enabled (Filter::lowPass, 12000, 0, 2.0)},
        {"notch between grid points", enabled (Filter::notch, 3333, 0, 4.0)},
        // Finite however odd: drawn as computed, far below the graph or with a Q below 0.
        {"low cut at 20 kHz, about -140 dB at 20 Hz", enabled (Filter::highPass, 20000, 0, 0.707)},
        {"peak of negative Q", enabled (Filter::peak, 1000, 6, -2.0)},
    };

    ResponseCurve curve;
    for (const double fs : {44100.0, 48000.0, 96000.0})
        for (const auto& c : cases)
        {
            computeEqualizerResponse (curve, onlyBand (c.band, fs));
            ASSERT_EQ (curve.size(), 256u);
            for (const auto& point : curve)
            {
                const auto f = frequencyOf (point);
                ASSERT_NEAR (point.y, cookbookLevel (c.band, f, fs), 1e-6) << c.what << " at " << f << " Hz, fs " << fs;
            }
        }
}

TEST (EqualizerResponse, BandsAddUpAndDisabledOrZeroGainBandsAreFlat)
{
    EqualizerParameters p;
    p.sampleRate = 48000;
    ResponseCurve curve;

    computeEqualizerResponse (curve, p);
    for (const auto& point : curve)
        ASSERT_EQ (point.y, 0.0) << "four disabled bands";

    p.bands[0] = enabled (Filter::peak, 1000, 0, 1.0);
    p.bands[1] = enabled (Filter::lowShelf, 300, 0, 1.0);
    // This band has 12 dB of gain but is disabled, so it must add nothing.
    p.bands[3] = {1000, 1.0, 12, static_cast<std::uint8_t> (Filter::peak), false};
    computeEqualizerResponse (curve, p);
    for (const auto& point : curve)
        ASSERT_NEAR (point.y, 0.0, 1e-9) << "gain 0 and a disabled band at " << frequencyOf (point);

    for (auto& band : p.bands)
        band = enabled (Filter::peak, 1000, 10, 1.0);
    p.bands[3].enabled = false;
    computeEqualizerResponse (curve, p);
    const auto top = std::max_element (curve.begin(), curve.end(), [] (auto& a, auto& b) { return a.y < b.y; });
    // Three enabled +10 dB peaks at 1000 Hz add up to 30 dB at x 3. x may miss by up to 0.02
    // because grid points lie 3/255, about 0.0118, apart and 1000 Hz need not fall on one of them.
    EXPECT_NEAR (top->y, 30.0, 0.1) << "three +10 dB peaks at one frequency";
    EXPECT_NEAR (top->x, 3.0, 0.02);
}

TEST (EqualizerResponse, TheGridRunsFrom20HzToJustUnder20kHzWhateverTheSampleRate)
{
    // Starts with 1000 points of (7, 7) to show that the curve is resized to 256 and every point
    // rewritten. A sample rate of 0 is included because the grid must not depend on the rate.
    ResponseCurve curve (1000, {7.0, 7.0}); // whatever was there is replaced
    for (const double fs : {44100.0, 48000.0, 96000.0, 0.0})
    {
        computeEqualizerResponse (curve, onlyBand (enabled (Filter::peak, 1000, 6, 1), fs));
        ASSERT_EQ (curve.size(), 256u);
        EXPECT_EQ (curve.front().x, std::log10 (20.0));
        EXPECT_LT (frequencyOf (curve.back()), 20000.0);
        EXPECT_GT (frequencyOf (curve.back()), 19999.99);
        for (std::size_t k = 1; k < curve.size(); ++k)
            ASSERT_NEAR (curve[k].x - curve[k - 1].x, 3.0 / 255.0, 1e-12);
    }
}

// Each case pairs a band without a finite response with a +6 dB peak at 4 kHz in slot 0, and the
// odd band must read as flat. The notch on 20 Hz is the exception: it reaches the band floor at
// the grid's first point. With a sample rate of 0 the whole curve is 0 dB, the peak included.
TEST (EqualizerResponse, SettingsWithoutAFiniteResponseDrawAFlatOrFlooredCurve)
{
    // Beside a band without a finite response, a +6 dB peak at 4 kHz is still drawn.
    struct Case
    {
        const char* what;
        Band band;
        double sampleRate;
        double lowest, highest; // the deepest and the highest point expected
    };
    const Case cases[] = {
        {"sample rate not read yet", enabled (Filter::peak, 1000, 6, 1), 0.0, 0.0, 0.0},
        {"Q of 0", enabled (Filter::peak, 1000, 6, 0), 48000.0, 0.0, 6.0},
        {"shelf too steep for its gain", enabled (Filter::lowShelf, 1000, 12, 10), 48000.0, 0.0, 6.0},
        {"unknown filter type", {1000, 1, 6, 9, true}, 48000.0, 0.0, 6.0},
        {"frequency not a number", enabled (Filter::peak, std::nan (""), 6, 1), 48000.0, 0.0, 6.0},
        {"notch exactly on 20 Hz", enabled (Filter::notch, 20, 0, 1), 48000.0, equalizerBandFloorDb, 6.0},
    };

    ResponseCurve curve;
    for (const auto& c : cases)
    {
        auto parameters = onlyBand (c.band, c.sampleRate);
        parameters.bands[0] = enabled (Filter::peak, 4000, 6, 1);
        computeEqualizerResponse (curve, parameters);
        double lowest = 0.0, highest = 0.0;
        for (const auto& point : curve)
        {
            ASSERT_TRUE (std::isfinite (point.x) && std::isfinite (point.y)) << c.what;
            lowest = std::min (lowest, point.y);
            highest = std::max (highest, point.y);
        }
        EXPECT_NEAR (lowest, c.lowest, 0.01) << c.what;
        EXPECT_NEAR (highest, c.highest, 0.05) << c.what;

        // Ranges run from log10 20 to log10 20000 and from -20 to +20 dB, over 619 by 329 pixels,
        // the response graph's size. A width of 619 shows that both the first and the last point
        // reached the edges.
        const auto path = responsePath (curve, {1.30103f, 4.30103f, -20.0f, 20.0f}, 619, 329);
        const auto bounds = path.getBounds();
        EXPECT_TRUE (std::isfinite (bounds.getY()) && std::isfinite (bounds.getBottom())) << c.what;
        EXPECT_NEAR (bounds.getWidth(), 619.0f, 0.1f) << c.what << ": every point is drawn";
    }
}

// x from 1 to 4 maps onto 0 to 300, and +20 to -20 dB onto 0 to 100, so (2.5, 0) lands at (150,
// 50). The NaN point is skipped, leaving four of the five points, while -1e300 must map to a
// finite y below 100.
TEST (EqualizerResponse, ThePathMapsLevelsIntoTheGraphAndLeavesOutOnlyPointsThatAreNotNumbers)
{
    const GraphRanges ranges{1.0f, 4.0f, -20.0f, 20.0f};
    const ResponseCurve curve{{1.0, 20.0}, {2.5, 0.0}, {3.0, std::nan ("")}, {4.0, -20.0}, {4.0, -1e300}};
    const auto path = responsePath (curve, ranges, 300, 100);

    juce::Path::Iterator it (path);
    std::vector<juce::Point<float>> points;
    while (it.next())
        points.push_back ({it.x1, it.y1});
    ASSERT_EQ (points.size(), 4u);
    EXPECT_EQ (points[0], juce::Point<float> (0, 0)) << "+20 dB at the top left";
    EXPECT_EQ (points[1], juce::Point<float> (150, 50));
    EXPECT_EQ (points[2], juce::Point<float> (300, 100)) << "-20 dB at the bottom right";
    EXPECT_TRUE (std::isfinite (points[3].y));
    EXPECT_GT (points[3].y, 100.0f) << "a point far below the range stays below it";

    EXPECT_TRUE (responsePath (curve, {1, 1, -20, 20}, 300, 100).isEmpty()) << "an empty x range draws nothing";
}
} // namespace sorvik::component
