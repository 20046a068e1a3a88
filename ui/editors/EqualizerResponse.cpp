#include "ui/editors/EqualizerResponse.h"

#include <algorithm>
#include <cmath>

namespace sorvik::component
{
namespace
{
    constexpr double pi = 3.14159265358979323846;

    bool allFinite (const BiquadCoefficients& c)
    {
        return std::isfinite (c.b0) && std::isfinite (c.b1) && std::isfinite (c.b2) && std::isfinite (c.a1) &&
               std::isfinite (c.a2);
    }

    BiquadCoefficients normalised (double b0, double b1, double b2, double a0, double a1, double a2)
    {
        if (a0 == 0.0 || ! std::isfinite (a0))
            return {};
        const BiquadCoefficients c{b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
        return allFinite (c) ? c : BiquadCoefficients{};
    }
} // namespace

BiquadCoefficients equalizerBandCoefficients (const EqualizerParameters::Band& band, double sampleRate)
{
    // Settings for which the formulas give no finite coefficients (no sample rate yet, a Q of 0, a shelf slope too
    // steep for its gain, values that are no numbers) leave the band flat: normalised() sees to it.
    const double q = band.q;
    if (! band.enabled)
        return {};

    const double w0 = (band.frequency / sampleRate) * 2.0 * pi;
    const double c = std::cos (w0);
    const double s = std::sin (w0);

    switch (static_cast<EqualizerFilter> (band.type))
    {
        case EqualizerFilter::highPass:
        {
            const double alpha = s / (2.0 * q);
            return normalised ((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
        }
        case EqualizerFilter::lowPass:
        {
            const double alpha = s / (2.0 * q);
            return normalised ((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
        }
        case EqualizerFilter::notch:
        {
            const double alpha = s / (2.0 * q);
            return normalised (1.0, -2.0 * c, 1.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
        }
        case EqualizerFilter::peak:
        {
            const double a = std::sqrt (std::pow (10.0, band.gain / 20.0));
            const double alpha = s / (2.0 * q);
            return normalised (1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a);
        }
        case EqualizerFilter::lowShelf:
        case EqualizerFilter::highShelf:
        {
            const double a = std::pow (10.0, band.gain / 40.0);
            // The band's Q is the shelf slope; too steep a slope for the gain has no real alpha.
            const double alpha = (s / 2.0) * std::sqrt ((a + 1.0 / a) * (1.0 / q - 1.0) + 2.0);
            const double beta = 2.0 * std::sqrt (a) * alpha;

            if (static_cast<EqualizerFilter> (band.type) == EqualizerFilter::lowShelf)
                return normalised (a * ((a + 1.0) - (a - 1.0) * c + beta), 2.0 * a * ((a - 1.0) - (a + 1.0) * c),
                                   a * ((a + 1.0) - (a - 1.0) * c - beta), (a + 1.0) + (a - 1.0) * c + beta,
                                   -2.0 * ((a - 1.0) + (a + 1.0) * c), (a + 1.0) + (a - 1.0) * c - beta);

            return normalised (a * ((a + 1.0) + (a - 1.0) * c + beta), -2.0 * a * ((a - 1.0) + (a + 1.0) * c),
                               a * ((a + 1.0) + (a - 1.0) * c - beta), (a + 1.0) - (a - 1.0) * c + beta,
                               2.0 * ((a - 1.0) - (a + 1.0) * c), (a + 1.0) - (a - 1.0) * c - beta);
        }
    }
    return {};
}

namespace
{
    /** The level at an angle given as phi = sin²(w/2). */
    double levelAt (const BiquadCoefficients& k, double phi)
    {
        const double sumB = k.b0 + k.b1 + k.b2;
        const double sumA = 1.0 + k.a1 + k.a2;
        const double n =
            sumB * sumB - 4.0 * (k.b0 * k.b1 + 4.0 * k.b0 * k.b2 + k.b1 * k.b2) * phi + 16.0 * k.b0 * k.b2 * phi * phi;
        const double d = sumA * sumA - 4.0 * (k.a1 + 4.0 * k.a2 + k.a1 * k.a2) * phi + 16.0 * k.a2 * phi * phi;

        // A level without a finite value is drawn at a finite one: a zero of the filter exactly on the frequency (a
        // notch, or rounding just below zero) as deep as the floor, a pole on it as high as the floor is deep.
        const double level = 10.0 * std::log10 (std::max (n, 0.0)) - 10.0 * std::log10 (std::max (d, 0.0));
        if (std::isnan (level))
            return 0.0;
        if (std::isinf (level))
            return level < 0.0 ? equalizerBandFloorDb : -equalizerBandFloorDb;
        return level;
    }

    double phiAt (double frequency, double sampleRate)
    {
        const double s = std::sin (pi * frequency / sampleRate);
        return s * s;
    }
} // namespace

double equalizerBandLevel (const BiquadCoefficients& coefficients, double frequency, double sampleRate)
{
    return levelAt (coefficients, phiAt (frequency, sampleRate));
}

void computeEqualizerResponse (ResponseCurve& curve, const EqualizerParameters& parameters)
{
    std::array<BiquadCoefficients, 4> coefficients;
    bool anyBand = false;
    for (std::size_t b = 0; b < coefficients.size(); ++b)
    {
        coefficients[b] = equalizerBandCoefficients (parameters.bands[b], parameters.sampleRate);
        anyBand = anyBand || coefficients[b].b0 != 1.0 || coefficients[b].b1 != 0.0 || coefficients[b].b2 != 0.0 ||
                  coefficients[b].a1 != 0.0 || coefficients[b].a2 != 0.0;
    }

    curve.resize (equalizerResponsePoints);
    // The exponent is accumulated step by step, so the last frequency lies just under 20 kHz.
    constexpr double step = 3.0 / 255.0;
    double exponent = 1.0;
    for (auto& point : curve)
    {
        const double frequency = 2.0 * std::pow (10.0, exponent);
        double level = 0.0;
        if (anyBand)
        {
            const double phi = phiAt (frequency, parameters.sampleRate);
            for (const auto& k : coefficients)
                level += levelAt (k, phi);
        }
        point = {std::log10 (frequency), level};
        exponent += step;
    }
}

juce::Path responsePath (const ResponseCurve& curve, const GraphRanges& ranges, float width, float height)
{
    juce::Path path;
    const float xSpan = ranges.xMax - ranges.xMin;
    const float ySpan = ranges.yMax - ranges.yMin;
    if (xSpan == 0.0f || ySpan == 0.0f || ! std::isfinite (xSpan) || ! std::isfinite (ySpan))
        return path;

    // Far enough outside that the visible part of every line is drawn as it is, near enough to stay a plain number.
    const double margin = 100.0 * std::max ({width, height, 1.0f});
    bool started = false;
    for (const auto& point : curve)
    {
        if (! std::isfinite (point.x) || ! std::isfinite (point.y))
            continue;

        const auto px = static_cast<float> (std::clamp ((point.x - ranges.xMin) / xSpan * width, -margin, margin));
        const auto py =
            static_cast<float> (std::clamp (height - (point.y - ranges.yMin) / ySpan * height, -margin, margin));
        if (started)
            path.lineTo (px, py);
        else
            path.startNewSubPath (px, py);
        started = true;
    }
    return path;
}
} // namespace sorvik::component
