#include "tools/snapshot/EmulatedKordan6Page.h"

#include "tree/Binding.h"
#include "ui/ComponentIdentity.h"
#include "ui/LookAndFeel.h"
#include "ui/editors/DynamicsCurves.h"
#include "ui/editors/ScrollingGraph.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace sorvik;

/** The compressor's place in the tree, where its graph's paths resolve. */
struct Place : juce::Component, ref::ComponentIdentity<ref::Identity>
{
    Place()
        : ComponentIdentity (ref::Path ({id::Main, id::Input1, id::Compressor}, false))
    {
    }
};

/**
    What one page tick costs the compressor's graph at its editor size (588 x 315) with a full window of history
    (7.35 s): the paint of the graph's own area, which is all a tick repaints.
*/
void scrollingGraphTickAndPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TNLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    {
        tonvane::snapshot::EmulatedKordan6Page page;
        page.set ("Input1/Compressor/Active", true);
        Place place;
        component::ScrollingGraph graph (
            {ref::Path (id::InLevel, true), ref::Path (id::Gain, true), ref::Path (id::Makeup, true)},
            ref::Path (id::Threshold, true), page, component::dynamics::compressorCurve, colorid::kColorGainReduction);
        graph.setClock ([&page] { return page.millisecondCounter(); });
        place.setBounds (0, 0, 700, 400);
        place.addAndMakeVisible (graph);
        graph.setBounds (92, 37, 588, 315);
        tree::bindPropertiesToComponents (&place, page.data.root.get());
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
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (scrollingGraphTickAndPaint)->Unit (benchmark::kMicrosecond);
} // namespace
