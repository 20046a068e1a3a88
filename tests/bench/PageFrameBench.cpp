// One 20 ms tick of the Kordan 6 page over an emulated interface whose levels move: the
// device's exchange, the page's timer (queued writes, the tree's refresh, the listeners),
// and the paint of what the page asked to repaint, as the window's peer would paint it.

#include "device/emulated/EmulatedSupport.h"
#include "surface/kordan6/Kordan6Component.h"
#include "ui/LookAndFeel.h"

#include <benchmark/benchmark.h>

namespace
{
using sorvik::component::kordan6::Kordan6Component;

/** Collects the areas the page asks to repaint, as the window's peer would. */
struct RepaintRegion : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return region.add (owner->getLocalBounds()), true; }
    bool invalidate (const juce::Rectangle<int>& area) override { return region.add (area), true; }
    void releaseResources() override {}

    juce::Component* owner = nullptr;
    juce::RectangleList<int> region;
};

struct PageRig : testing_support::OpenedKordan6
{
    PageRig()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        page = std::make_unique<Kordan6Component> (device.get(), true);
        page->StopProcessing();  // the benchmark runs the cycles itself
        page->setVisible (true); // a hidden component passes no repaints on
        region = new RepaintRegion;
        region->owner = page.get();
        page->setCachedComponentImage (region);
    }

    ~PageRig()
    {
        page.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** The device's exchange, as the device thread runs it; the emulated programme moves on by 20 ms. */
    void deviceCycle()
    {
        device->readLevels();
        device->tick (true);
    }

    /** Paints the region asked for since the last frame: one image over its bounds, clipped to it. */
    void paintChanged (float scale)
    {
        auto& changed = region->region;
        if (changed.isEmpty())
            return;
        rects += changed.getNumRectangles();
        pixels += changed.getBounds().getWidth() * changed.getBounds().getHeight();
        const auto bounds = changed.getBounds();
        const int width = juce::roundToInt ((float)bounds.getWidth() * scale);
        const int height = juce::roundToInt ((float)bounds.getHeight() * scale);
        if (frame.getWidth() < width || frame.getHeight() < height)
            frame = juce::Image (juce::Image::RGB, std::max (width, frame.getWidth()),
                                 std::max (height, frame.getHeight()), false);
        juce::Graphics g (frame);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setOrigin (-bounds.getPosition());
        g.reduceClipRegion (changed);
        page->paintEntireComponent (g, true);
        changed.clear();
    }

    sorvik::TNLookAndFeel lookAndFeel;
    std::unique_ptr<Kordan6Component> page;
    RepaintRegion* region = nullptr;
    juce::Image frame;
    std::int64_t rects = 0, pixels = 0;
};

/** The page's part of a tick: its timer (the tree's refresh reaching the controls) and the paint that follows. */
void pageTick (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto scale = (float)state.range (0);
    PageRig rig;
    rig.region->region.add (rig.page->getLocalBounds());
    rig.paintChanged (scale);
    rig.rects = rig.pixels = 0;

    std::int64_t frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        juce::Thread::sleep (20); // the emulated levels move with time
        rig.deviceCycle();
        state.ResumeTiming();
        rig.page->timerCallback();
        rig.paintChanged (scale);
        ++frames;
    }
    state.counters["rects/frame"] = (double)rig.rects / (double)frames;
    state.counters["px/frame"] = (double)rig.pixels / (double)frames;
}
BENCHMARK (pageTick)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond)->Iterations (250);
BENCHMARK (pageTick)->Name ("pageTickLong")->Arg (1)->Unit (benchmark::kMicrosecond)->Iterations (3000);

/** Counts the tree's changes, wherever they happen below the root. */
struct ChangeCounter : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
    std::int64_t changes = 0;
};

/** The timer alone: queued writes, the tree's refresh and the controls that follow it. */
void pageTimer (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    PageRig rig;
    // The count's own listener on the root would make every change dearer: counted in a first pass alone.
    ChangeCounter counter;
    auto tree = rig.page->getTreeData().root->getTree();
    tree.addListener (&counter);
    for (int i = 0; i < 20; ++i)
    {
        juce::Thread::sleep (20);
        rig.deviceCycle();
        rig.page->timerCallback();
    }
    tree.removeListener (&counter);
    for (auto _ : state)
    {
        state.PauseTiming();
        juce::Thread::sleep (20);
        rig.deviceCycle();
        rig.region->region.clear();
        state.ResumeTiming();
        rig.page->timerCallback();
    }
    state.counters["changes/tick"] = (double)counter.changes / 20.0;
}
BENCHMARK (pageTimer)->Unit (benchmark::kMicrosecond)->Iterations (250);
BENCHMARK (pageTimer)->Name ("pageTimerLong")->Unit (benchmark::kMicrosecond)->Iterations (3000);
} // namespace

BENCHMARK_MAIN();
