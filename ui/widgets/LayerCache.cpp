#include "ui/widgets/LayerCache.h"

#include <cmath>

namespace sorvik::component
{
const juce::Image& LayerCache::get (juce::Rectangle<int> size, float scale, bool opaque, const Painter& painter)
{
    if (layer.isValid() && size == layerSize && scale == layerScale)
        return layer;

    layerSize = size;
    layerScale = scale;
    const int width = std::max (1, (int)std::ceil ((float)size.getWidth() * scale));
    const int height = std::max (1, (int)std::ceil ((float)size.getHeight() * scale));
    layer = juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, width, height, true);

    juce::Graphics g (layer);
    g.addTransform (juce::AffineTransform::scale (scale));
    painter (g);
    return layer;
}

void LayerCache::draw (juce::Graphics& g, const juce::Image& layer, float scale)
{
    // Filled as a rectangle with the layer as its fill, pixel for pixel: the renderer then
    // only intersects two lists of rectangles, where drawing the layer as an image would
    // build and clip an edge table of the whole area, however few rows are to be drawn.
    const auto logical = juce::Rectangle<float> ((float)layer.getWidth(), (float)layer.getHeight()) / scale;
    const auto area = g.getClipBounds().getIntersection (logical.getSmallestIntegerContainer());
    if (area.isEmpty())
        return;

    g.setFillType (juce::FillType (layer, juce::AffineTransform::scale (1.0f / scale)));
    g.fillRect (area);
}
} // namespace sorvik::component
