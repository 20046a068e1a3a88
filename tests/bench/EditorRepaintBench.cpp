#include "EditorBenchSupport.h"

#include "ui/editors/DynamicsEditors.h"
#include "ui/editors/EqualizerComponent.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace sorvik;
using editors_bench::EditorBench;
using editors_bench::Place;

/** Paints the part of the editor that a repaint of the region covers, as the window would. */
void paintRegion (juce::Component& editor, juce::Image& image, juce::Rectangle<int> region)
{
    juce::Graphics g (image);
    g.reduceClipRegion (region);
    editor.paintEntireComponent (g, false);
}

/**
    What the equaliser editor paints when the user moves one band's handle: the band's gain changes, the curve is
    computed anew, and the region a repaint covers (the graph over the editor's background, with the handles) is
    painted.
*/
void equalizerRepaintWhenAHandleMoves (benchmark::State& state)
{
    EditorBench bench;
    auto& page = *bench.page;
    for (int band = 1; band <= 4; ++band)
    {
        const auto at = "Input1/Equalizer/Channel" + juce::String (band) + "/";
        page.set (at + "Enabled", true);
        page.set (at + "Type", band == 1 ? 3 : 2);
        page.set (at + "Frequency", 100 * band * band);
        page.set (at + "Q", 1.0);
    }
    Place strip{id::Input1};
    component::EqualizerComponent editor (&strip, page);
    bench.bind (editor);

    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);
    double gain = 0.0;
    for (auto _ : state)
    {
        gain = gain > 5.0 ? 0.0 : gain + 0.5;
        page.set ("Input1/Equalizer/Channel3/Gain", gain);
        paintRegion (editor, image, editor.responseGraph().getBounds());
    }
}
BENCHMARK (equalizerRepaintWhenAHandleMoves)->Unit (benchmark::kMicrosecond);

/**
    What one page tick repaints of the compressor editor with a full graph: the graph's own area, the threshold
    handle over it included; the graph is opaque, so nothing behind it is painted.
*/
void compressorEditorRepaintPerTick (benchmark::State& state)
{
    EditorBench bench;
    auto& page = *bench.page;
    page.set ("Input1/Compressor/Active", true);
    Place strip{id::Input1};
    component::CompressorComponent editor (&strip, page);
    editor.levelGraph().setClock ([&page] { return page.millisecondCounter(); });
    bench.bind (editor);
    page.run (8000);

    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);
    for (auto _ : state)
    {
        state.PauseTiming();
        page.run (20);
        state.ResumeTiming();
        paintRegion (editor, image, editor.levelGraph().getBounds());
    }
}
BENCHMARK (compressorEditorRepaintPerTick)->Unit (benchmark::kMicrosecond);
} // namespace
