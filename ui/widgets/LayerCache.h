#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace sorvik::component
{
/**
    A static layer of a control (a stretched background, a scale) rendered once for a
    size and a pixel scale and blitted afterwards. Painting it again at the same size
    and scale costs one image copy; a new size or a move to a display of another
    density renders it afresh.
*/
class LayerCache
{
public:
    using Painter = std::function<void (juce::Graphics&)>;

    /**
        The layer for a logical size at a physical pixel scale. The painter draws in
        logical pixels onto a cleared image (black for an opaque layer, transparent
        otherwise) and runs only when size or scale changed since the last call.
    */
    const juce::Image& get (juce::Rectangle<int> size, float scale, bool opaque, const Painter& painter);

    /**
        Draws the layer at the origin of the context's logical space: only the part
        inside the clip, copied pixel for pixel when the context's scale is the layer's.
        The layer stays the context's fill.
    */
    static void draw (juce::Graphics& g, const juce::Image& layer, float scale);

    /** Forgets the layer (its picture changed). */
    void clear() { layer = {}; }

private:
    juce::Image layer;
    juce::Rectangle<int> layerSize;
    float layerScale = 0.0f;
};
} // namespace sorvik::component
