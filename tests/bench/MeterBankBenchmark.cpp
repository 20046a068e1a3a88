// The cost of one 20 ms meter update on the Kordan 6 page: six stereo channels (a left
// and a right bar meter each) and the two mix buses (a level ring and a gain ring each)
// take new levels, and the changed areas are painted as the window would paint them.

#include "tree/PropertyBinder.h"
#include "ui/Artwork.h"
#include "ui/LookAndFeel.h"
#include "ui/widgets/Meter.h"
#include "ui/widgets/RotaryMeter.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
using namespace sorvik::component;
namespace ref = sorvik::ref;

/** A level as the tree holds it: a value that tells its listeners at once. */
class Level : public ref::PropertyInterface
{
public:
    Level()
    {
        tree.setProperty ("v", -60.0, nullptr);
        value.referTo (tree.getPropertyAsValue ("v", nullptr, true));
    }
    juce::Value& getValueObject() override { return value; }

private:
    juce::ValueTree tree{"Level"};
    juce::Value value;
};

/** Collects the areas the bank's children ask to repaint, as the window's peer would. */
struct RepaintRegion : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return region.add (owner->getLocalBounds()), true; }
    bool invalidate (const juce::Rectangle<int>& area) override { return region.add (area), true; }
    void releaseResources() override {}

    juce::Component* owner = nullptr;
    juce::RectangleList<int> region;
};

/** The page's meters where the page puts them, over the window background. */
class MeterBank : public juce::Component
{
public:
    MeterBank()
    {
        setSize (1304, 300);
        setVisible (true); // a hidden component passes no repaints on
        const Meter::ImageSet pictures{loadPicture ("meter_background"), loadPicture ("meter_lit")};
        for (int channel = 0; channel < 6; ++channel)
            for (int side = 0; side < 2; ++side)
                place (std::make_unique<Meter> (ref::Paths{}, pictures, nullptr, false),
                       {344 + channel * 170 + 55 + side * 10, 43, 9, 158});
        for (int bus = 0; bus < 2; ++bus)
        {
            place (std::make_unique<RotaryMeter> (ref::Path(), -60.0f, 0.0f, sorvik::colorid::kColorAccent, 35.5f, 3.0f,
                                                  -141.0f, 141.0f, false),
                   {20 + bus * 160, 100, 92, 92});
            place (std::make_unique<RotaryMeter> (ref::Path(), -60.0f, 0.0f, sorvik::colorid::kColorGainReduction,
                                                  40.5f, 3.0f, -141.0f, 141.0f, true),
                   {20 + bus * 160, 100, 92, 92});
        }
        region = new RepaintRegion;
        region->owner = this;
        setCachedComponentImage (region);
    }

    void paint (juce::Graphics& g) override { g.fillAll (findColour (sorvik::colorid::kColorWindowBackground)); }

    /** Every meter takes the level of its frame's column. */
    void update (const std::vector<float>& frame)
    {
        for (std::size_t i = 0; i < levels.size(); ++i)
            levels[i]->getValueObject() = frame[i];
    }

    /** Paints what was asked for since the last frame, as the peer does: one image over the region's bounds. */
    void paintChanged (float scale)
    {
        auto& changed = region->region;
        if (changed.isEmpty())
            return;
        paintedPixels += changed.getBounds().getWidth() * changed.getBounds().getHeight();
        const auto bounds = changed.getBounds();
        const int width = juce::roundToInt ((float)bounds.getWidth() * scale);
        const int height = juce::roundToInt ((float)bounds.getHeight() * scale);
        // Kept between frames and grown when needed, as the window's peer keeps its image.
        if (frame.getWidth() < width || frame.getHeight() < height)
            frame = juce::Image (juce::Image::RGB, std::max (width, frame.getWidth()),
                                 std::max (height, frame.getHeight()), false);
        juce::Graphics g (frame);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setOrigin (-bounds.getPosition());
        g.reduceClipRegion (changed);
        paintEntireComponent (g, true);
        changed.clear();
    }

    void paintAll (float scale)
    {
        region->region.add (getLocalBounds());
        paintChanged (scale);
    }

    std::size_t meterCount() const { return levels.size(); }

    /** Pixels of the bounding boxes painted so far. */
    std::int64_t paintedPixels = 0;

private:
    template <typename Control>
    void place (std::unique_ptr<Control> control, juce::Rectangle<int> bounds)
    {
        levels.push_back (std::make_unique<Level>());
        control->setBounds (bounds);
        control->bindProperty (levels.back().get(), 0);
        control->valueChanged (levels.back()->getValueObject());
        addAndMakeVisible (*control);
        controls.push_back (std::move (control));
    }

    std::vector<std::unique_ptr<Level>> levels; // outlive the controls that listen to them
    std::vector<std::unique_ptr<juce::Component>> controls;
    RepaintRegion* region = nullptr;
    juce::Image frame;
};

/** Music-like levels: each meter wanders by a few dB per 20 ms frame. */
std::vector<std::vector<float>> frames (std::size_t meters, std::size_t count)
{
    std::mt19937 random (7);
    std::normal_distribution<float> step (0.0f, 3.0f);
    std::vector<float> level (meters, -24.0f);
    std::vector<std::vector<float>> all;
    for (std::size_t f = 0; f < count; ++f)
    {
        for (auto& l : level)
            l = juce::jlimit (-60.0f, 0.0f, l + step (random));
        all.push_back (level);
    }
    return all;
}

struct Fixture
{
    Fixture() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~Fixture() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    sorvik::TNLookAndFeel lookAndFeel;
    MeterBank bank;
    std::vector<std::vector<float>> levels = frames (bank.meterCount(), 256);
};

/** One frame: new levels into every meter, then the paint of the areas that changed. */
void meterBankUpdate (benchmark::State& state)
{
    const auto scale = (float)state.range (0);
    Fixture f;
    f.bank.paintAll (scale); // the pictures are cached for the meters' size
    std::size_t frame = 0;
    for (auto _ : state)
    {
        f.bank.update (f.levels[frame++ % f.levels.size()]);
        f.bank.paintChanged (scale);
    }
    state.counters["px/frame"] = benchmark::Counter ((double)f.bank.paintedPixels / (double)frame);
}
BENCHMARK (meterBankUpdate)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

/** The paint of the changed areas alone. */
void meterBankPaintOfChangedAreas (benchmark::State& state)
{
    const auto scale = (float)state.range (0);
    Fixture f;
    f.bank.paintAll (scale);
    std::size_t frame = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        f.bank.update (f.levels[frame++ % f.levels.size()]);
        state.ResumeTiming();
        f.bank.paintChanged (scale);
    }
}
BENCHMARK (meterBankPaintOfChangedAreas)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

/** For comparison: painting the whole bank every frame. */
void meterBankFullRepaint (benchmark::State& state)
{
    const auto scale = (float)state.range (0);
    Fixture f;
    std::size_t frame = 0;
    for (auto _ : state)
    {
        f.bank.update (f.levels[frame++ % f.levels.size()]);
        f.bank.paintAll (scale);
    }
}
BENCHMARK (meterBankFullRepaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
