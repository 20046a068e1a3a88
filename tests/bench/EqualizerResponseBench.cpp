/*
 * Times the equaliser's response for four enabled bands, alone and together with the path drawn
 * from it. Both benchmarks start from the same parameters and change one value of the third band
 * each iteration, so each computation sees input that differs from the last. The curve object is
 * made once and refilled by every call.
 */
#include "ui/editors/EqualizerResponse.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace sorvik::component;

EqualizerParameters fourBands()
{
    EqualizerParameters p;
    p.sampleRate = 48000;
    // The fields go frequency, Q, gain, filter type and enabled, as the third band's frequency and
    // gain show below.
    p.bands[0] = {80, 0.707, 0, static_cast<std::uint8_t> (EqualizerFilter::highPass), true};
    p.bands[1] = {250, 0.8, -4, static_cast<std::uint8_t> (EqualizerFilter::lowShelf), true};
    p.bands[2] = {2500, 1.4, 5, static_cast<std::uint8_t> (EqualizerFilter::peak), true};
    p.bands[3] = {9000, 0.7, 3, static_cast<std::uint8_t> (EqualizerFilter::highShelf), true};
    return p;
}

/** The response of four enabled bands, as the graph recomputes it after a band moved. */
void equalizerResponseOfFourBands (benchmark::State& state)
{
    auto parameters = fourBands();
    ResponseCurve curve;
    for (auto _ : state)
    {
        // Alternates 2500 and 2510, so no two successive calls see the same parameters.
        parameters.bands[2].frequency = parameters.bands[2].frequency == 2500 ? 2510 : 2500;
        computeEqualizerResponse (curve, parameters);
        // Keeps the computed curve in use so the computation is not dropped.
        benchmark::DoNotOptimize (curve.data());
    }
}
BENCHMARK (equalizerResponseOfFourBands)->Unit (benchmark::kMicrosecond);

/** The response and its path at the editor's graph size (619 x 329), everything a redraw computes. */
void equalizerResponseAndPathAtTheGraphsWidth (benchmark::State& state)
{
    auto parameters = fourBands();
    ResponseCurve curve;
    const GraphRanges ranges{1.30103f, 4.30103f, -20.0f, 20.0f};
    for (auto _ : state)
    {
        // Alternates 5 and 5.5, changing the curve's height instead of its position.
        parameters.bands[2].gain = parameters.bands[2].gain == 5 ? 5.5 : 5;
        computeEqualizerResponse (curve, parameters);
        auto path = responsePath (curve, ranges, 619.0f, 329.0f);
        // The path is made anew every iteration and counted in the time.
        benchmark::DoNotOptimize (path);
    }
}
BENCHMARK (equalizerResponseAndPathAtTheGraphsWidth)->Unit (benchmark::kMicrosecond);
} // namespace
