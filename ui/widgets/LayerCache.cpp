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
    // Drawing just the clipped part spares the renderer clipping the whole layer against
    // a clip region of many rectangles (a bank of meters repainting a row each).
    const auto logical = juce::Rectangle<float> ((float)layer.getWidth(), (float)layer.getHeight()) / scale;
    const auto area = g.getClipBounds().getIntersection (logical.getSmallestIntegerContainer());
    if (area.isEmpty())
        return;

    const auto source = (area.toFloat() * scale).getSmallestIntegerContainer().getIntersection (layer.getBounds());
    g.drawImage (layer, area.getX(), area.getY(), area.getWidth(), area.getHeight(), source.getX(), source.getY(),
                 source.getWidth(), source.getHeight());
}
} // namespace sorvik::component
