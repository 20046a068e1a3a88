/*
 * Keeps one rendered image and renders it again only when the rectangle, its position included, or
 * the pixel scale differs from the last call.
 */
#include "ui/widgets/LayerCache.h"

#include "ui/MultiRes.h"

#include <cmath>

namespace sorvik::component
{
const juce::Image& LayerCache::get (juce::Rectangle<int> size, float scale, bool opaque, const Painter& painter)
{
    if (layer.isValid() && size == layerSize && scale == layerScale)
        return layer;

    layerSize = size;
    layerScale = scale;
    // 101 logical pixels at scale 1.5 give ceil(151.5) = 152; an empty rectangle still yields a 1
    // by 1 image.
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
    fillPixelForPixel (g, layer, juce::AffineTransform::scale (1.0f / scale));
}
} // namespace sorvik::component
