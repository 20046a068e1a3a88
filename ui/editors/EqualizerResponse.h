#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

namespace sorvik::component
{
/** The Kordan 6's equaliser filter codes, as its Type property holds them. */
enum class EqualizerFilter : std::uint8_t
{
    lowShelf = 0,
    highShelf = 1,
    peak = 2,
    highPass = 3, // shown as "Low cut"
    lowPass = 4,  // shown as "High cut"
    notch = 5,
};

/** What the curve is computed from: four bands, band 1 first, and the device's sample rate. */
struct EqualizerParameters
{
    struct Band
    {
        double frequency = 0.0; // Hz
        double q = 0.0;         // the shelf slope for the two shelf types
        double gain = 0.0;      // dB
        std::uint8_t type = 0;
        bool enabled = false;
    };

    std::array<Band, 4> bands;
    double sampleRate = 0.0;
};

/** One point of the response: x the base-10 logarithm of the frequency in Hz, y the level in dB. */
struct ResponsePoint
{
    double x = 0.0;
    double y = 0.0;
};

using ResponseCurve = std::vector<ResponsePoint>;

/** A band's biquad, normalised so that a0 is 1. A flat band is b0 = 1 and zeros elsewhere. */
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

/** The number of points of the response, from 20 Hz to just under 20 kHz on a logarithmic scale. */
inline constexpr int equalizerResponsePoints = 256;

/**
    The level drawn for one band where it has no finite level, as a notch exactly on an evaluated frequency has: a
    dip this deep instead of one without end (a pole there is drawn as high).
*/
inline constexpr double equalizerBandFloorDb = -120.0;

/**
    The Audio EQ Cookbook biquad of one band at the sample rate. A disabled band, an unknown type, and settings for
    which the formulas give no finite coefficients (no sample rate yet, a Q of 0, a shelf whose slope is too steep for
    its gain) give a flat band, so that the other bands' curve stays drawable while the device is still being read.
*/
BiquadCoefficients equalizerBandCoefficients (const EqualizerParameters::Band& band, double sampleRate);

/**
    The band's level in dB at the frequency, from the biquad's squared magnitude written in sin²(w/2), so that no
    complex arithmetic is needed. Where it has no finite value: equalizerBandFloorDb for a zero on the frequency, its
    opposite for a pole, and 0 where it is no number at all (no sample rate).
*/
double equalizerBandLevel (const BiquadCoefficients& coefficients, double frequency, double sampleRate);

/**
    Replaces the curve with the summed response of the four bands at 256 frequencies, 20 Hz first (x = log10 20) and
    rising in equal logarithmic steps to just under 20 kHz. Every point is finite. Reuses the curve's storage.
*/
void computeEqualizerResponse (ResponseCurve& curve, const EqualizerParameters& parameters);

/** The x and y ranges a curve is drawn over: log10 of Hz across, dB up. */
struct GraphRanges
{
    float xMin = 0.0f, xMax = 1.0f, yMin = 0.0f, yMax = 1.0f;
};

/**
    The curve as a line through its points in a width x height area: x maps across, y up from the bottom. Points
    outside the y range lie outside the area (its clip cuts them), within a margin that keeps every coordinate a
    modest finite number; a point that is not finite is left out.
*/
juce::Path responsePath (const ResponseCurve& curve, const GraphRanges& ranges, float width, float height);
} // namespace sorvik::component
