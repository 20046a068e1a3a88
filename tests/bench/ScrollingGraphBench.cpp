#include "EditorBenchSupport.h"

#include "ui/editors/DynamicsCurves.h"
#include "ui/editors/DynamicsPanels.h"
#include "ui/editors/ScrollingGraph.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace sorvik;
using editors_bench::EditorBench;
using editors_bench::Place;

/**
    What one page tick costs the compressor's graph at its editor size (588 x 315) with a full window of history
    (7.35 s): the paint of the graph's own area, which is all a tick repaints.
*/
void scrollingGraphTickAndPaint (benchmark::State& state)
{
    EditorBench bench;
    auto& page = *bench.page;
    page.set ("Input1/Compressor/Active", true);
    Place place{id::Input1, id::Compressor};
    component::ScrollingGraph graph (component::relativePaths ({id::InLevel, id::Gain, id::Makeup}),
                                     component::relative (id::Threshold), page, component::dynamics::compressorCurve,
                                     colorid::kColorGainReduction);
    graph.setClock ([&page] { return page.millisecondCounter(); });
    place.setBounds (0, 0, 700, 400);
    place.addAndMakeVisible (graph);
    graph.setBounds (92, 37, 588, 315);
    bench.bind (place);
    page.run (8000);

    juce::Image image (juce::Image::RGB, 588, 315, false);
    for (auto _ : state)
    {
        state.PauseTiming();
        page.run (20); // the device's period and the tick, which samples
        state.ResumeTiming();
        juce::Graphics g (image);
        graph.paintEntireComponent (g, false);
    }
    state.counters["samples_per_curve"] = static_cast<double> (graph.inputCurve().size());
}
BENCHMARK (scrollingGraphTickAndPaint)->Unit (benchmark::kMicrosecond);
} // namespace
