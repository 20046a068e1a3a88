#include "tools/snapshot/EmulatedKordan6Page.h"

#include "tree/Binding.h"
#include "ui/LookAndFeel.h"
#include "ui/editors/DynamicsEditors.h"
#include "ui/editors/EqualizerComponent.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace sorvik;

/** Input 1 of the emulated page, as the strip that opens the editor stands there. */
struct Strip : ref::ComponentIdentity<ref::Identity>
{
    Strip()
        : ComponentIdentity (ref::Path ({id::Main, id::Input1}, false))
    {
    }
};

/**
    What the equaliser editor paints when the user moves one band's handle: the band's gain changes, the curve is
    computed anew, and the region a repaint covers (the graph over the editor's background, with the handles) is
    painted.
*/
void equalizerRepaintWhenAHandleMoves (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TNLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    {
        tonvane::snapshot::EmulatedKordan6Page page;
        for (int band = 1; band <= 4; ++band)
        {
            const auto at = "Input1/Equalizer/Channel" + juce::String (band) + "/";
            page.set (at + "Enabled", true);
            page.set (at + "Type", band == 1 ? 3 : 2);
            page.set (at + "Frequency", 100 * band * band);
            page.set (at + "Q", 1.0);
        }
        Strip strip;
        component::EqualizerComponent editor (&strip, page);
        tree::bindPropertiesToComponents (&editor, page.data.root.get());

        const auto region = editor.responseGraph().getBounds();
        juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);
        double gain = 0.0;
        for (auto _ : state)
        {
            gain = gain > 5.0 ? 0.0 : gain + 0.5;
            page.set ("Input1/Equalizer/Channel3/Gain", gain);
            juce::Graphics g (image);
            g.reduceClipRegion (region);
            editor.paintEntireComponent (g, false);
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (equalizerRepaintWhenAHandleMoves)->Unit (benchmark::kMicrosecond);

/**
    What one page tick repaints of the compressor editor with a full graph: the graph's own area, the threshold
    handle over it included; the graph is opaque, so nothing behind it is painted.
*/
void compressorEditorRepaintPerTick (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TNLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    {
        tonvane::snapshot::EmulatedKordan6Page page;
        page.set ("Input1/Compressor/Active", true);
        Strip strip;
        component::CompressorComponent editor (&strip, page);
        editor.levelGraph().setClock ([&page] { return page.millisecondCounter(); });
        tree::bindPropertiesToComponents (&editor, page.data.root.get());
        page.run (8000);

        const auto region = editor.levelGraph().getBounds();
        juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);
        for (auto _ : state)
        {
            state.PauseTiming();
            page.run (20);
            state.ResumeTiming();
            juce::Graphics g (image);
            g.reduceClipRegion (region);
            editor.paintEntireComponent (g, false);
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (compressorEditorRepaintPerTick)->Unit (benchmark::kMicrosecond);
} // namespace
