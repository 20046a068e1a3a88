/*
 * Shows a level as a boundary row: the background picture covers the whole meter, and the
 * foreground picture shows over the lit side of that row. setLevel repaints only the rows between
 * the old line and the new one. paint checks how the clip meets the lit area and then draws the
 * cached background, a cached composition of background and foreground, or both.
 */
#include "ui/widgets/Meter.h"

#include <cmath>

namespace sorvik::component
{
Meter::Meter (ref::Paths paths, ImageSet imageSet, ValueProvider valueProvider, bool invertedBar)
    : BoundControl (std::move (paths))
    , images (std::move (imageSet))
    , provider (std::move (valueProvider))
    , inverted (invertedBar)
{
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

// The two float arguments are ignored.
Meter::Meter (ref::Paths paths, float, float, ImageSet imageSet, ValueProvider valueProvider, bool invertedBar)
    : Meter (std::move (paths), std::move (imageSet), std::move (valueProvider), invertedBar)
{
}

void Meter::valueChanged (juce::Value& changed)
{
    // When a provider is set it decides the level; the changed value is used only when there is no
    // provider.
    setLevel (provider ? provider (*this) : (float)static_cast<double> (changed.getValue()));
}

float Meter::boundLevel (std::size_t index) const
{
    return (float)boundNumber (index, minimum);
}

void Meter::setLevel (float newLevel)
{
    const int before = levelLine (value);
    value = newLevel;
    const int after = levelLine (value);
    if (before != after)
        repaint (0, std::min (before, after), getWidth(), std::abs (after - before));
}

int Meter::levelLine (float level) const
{
    const int h = getHeight();
    // No number shows as the floor: its conversion to a row would be undefined.
    const float clamped = std::isnan (level) ? minimum : juce::jlimit (minimum, maximum, level);
    const float f = (clamped - minimum) / (maximum - minimum);
    // With a range of -60 to 0, a height of 100 and a level of -15, f = 0.75 and k = 25. The line
    // is 25 either way, lighting rows 25 to 99 when upright and rows 0 to 24 when inverted.
    const int k = (int)((1.0f - f) * (float)h); // truncated towards zero
    return inverted ? h - std::min (h, h - k) : std::min (h, k);
}

juce::Rectangle<int> Meter::getLitArea() const
{
    const int line = levelLine (value);
    return inverted ? juce::Rectangle<int> (0, 0, getWidth(), line)
                    : juce::Rectangle<int> (0, line, getWidth(), getHeight() - line);
}

void Meter::paint (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto size = getLocalBounds();
    const auto stretched = [&] (const MultiRes& picture)
    {
        return [&, scale] (juce::Graphics& layer)
        {
            // Each picture is stretched to fill the control, using low-quality resampling.
            layer.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            picture.drawImage (layer, scale, size.toFloat(), juce::RectanglePlacement::stretchToFit);
        };
    };
    const auto& background = backgroundLayer.get (size, scale, true, stretched (images.background));

    const auto lit = getLitArea();
    const auto clip = g.getClipBounds();
    if (! lit.intersects (clip))
    {
        LayerCache::draw (g, background, scale);
        return;
    }

    // The lit picture over the background, composed once: a level change repaints rows on
    // one side of the line only, and each of them is then a single copy.
    const auto& litLayer = backgroundWithForeground.get (
        size, scale, true,
        [&] (juce::Graphics& layer)
        {
            // The foreground alone is not kept; it is rendered only when the composed layer is.
            LayerCache foreground;
            const auto pixelForPixel = juce::AffineTransform::scale (1.0f / scale);
            layer.drawImageTransformed (background, pixelForPixel);
            layer.drawImageTransformed (foreground.get (size, scale, false, stretched (images.foreground)),
                                        pixelForPixel);
        });
    if (lit.contains (clip))
    {
        LayerCache::draw (g, litLayer, scale);
        return;
    }

    LayerCache::draw (g, background, scale);
    // Here the clip spans both lit and unlit rows, so the background goes everywhere and the
    // composed layer only inside the lit area.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (lit);
    LayerCache::draw (g, litLayer, scale);
}
} // namespace sorvik::component
