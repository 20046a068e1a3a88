#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <vector>

namespace sorvik::component
{
/**
    One picture in two resolutions: a 1x image and a 2x image, of which the 2x one is
    drawn on displays whose pixel scale is 1.1 or more. Copies share the pixel data.

    The logical size (in 1x pixels) comes from the 1x image, or from half the 2x image
    when no usable 1x image came first. An empty MultiRes (no slots) draws nothing.
*/
/**
    Draws an image whose pixels the transform puts one for one on the display's pixels,
    as a rectangle filled with it: only the part inside the clip, and the renderer then
    only intersects lists of rectangles, where drawing it as an image would build and clip
    an edge table of the whole area drawn. The image stays the context's fill.
*/
void fillPixelForPixel (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& toLogical);

class MultiRes
{
public:
    MultiRes() = default;

    /** Element 0 is the 1x image, element 1 the 2x image; null images are skipped, further ones ignored. */
    MultiRes (std::initializer_list<juce::Image> images);

    /**
        Draws the image that suits the physical pixel scale into the area: doNotResize
        draws it at its logical size, centred; stretchToFit fills the area. The trailing
        flag has no effect.
    */
    void drawImage (juce::Graphics& g, float scale, juce::Rectangle<float> area, juce::RectanglePlacement placement,
                    bool = false) const;

    /** True when the picture has its two slots (either may still be null). */
    bool hasImages() const noexcept { return ! images.empty(); }

    /** The image of a slot (0: 1x, 1: 2x); a null image for an empty slot. */
    juce::Image getImage (size_t slot) const { return slot < images.size() ? images[slot] : juce::Image(); }

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }
    juce::Rectangle<int> getBounds() const noexcept { return {width, height}; }

private:
    std::vector<juce::Image> images;
    int width = 0;
    int height = 0;
};
} // namespace sorvik::component
