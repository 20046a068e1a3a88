#include "ui/MultiRes.h"

#include <cmath>

namespace sorvik::component
{
namespace
{
    /** Opaque pictures are stored as RGB (faster to draw); one with a see-through corner keeps its alpha. */
    juce::Image drawingFriendly (const juce::Image& image)
    {
        if (image.getFormat() == juce::Image::ARGB)
        {
            const int right = image.getWidth() - 1;
            const int bottom = image.getHeight() - 1;
            for (auto [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}})
                if (image.getPixelAt (x, y).getAlpha() < 255)
                    return image;
        }
        return image.convertedToFormat (juce::Image::RGB);
    }

    bool isWhole (float v) noexcept
    {
        return std::abs (v - std::round (v)) < 0.002f;
    }

    /** Whether the transform puts the image's pixels on whole pixels of the display, one for one. */
    bool isPixelForPixel (const juce::AffineTransform& toLogical, float scale) noexcept
    {
        return isWhole (scale) && toLogical.mat01 == 0.0f && toLogical.mat10 == 0.0f &&
               std::abs (toLogical.mat00 * scale - 1.0f) < 0.002f &&
               std::abs (toLogical.mat11 * scale - 1.0f) < 0.002f && isWhole (toLogical.mat02) &&
               isWhole (toLogical.mat12);
    }
} // namespace

void fillPixelForPixel (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& toLogical)
{
    const auto drawn =
        image.getBounds().toFloat().transformedBy (toLogical).getSmallestIntegerContainer().getIntersection (
            g.getClipBounds());
    if (drawn.isEmpty())
        return;
    g.setFillType (juce::FillType (image, toLogical));
    g.fillRect (drawn);
}

MultiRes::MultiRes (std::initializer_list<juce::Image> list)
{
    size_t position = 0;
    for (const auto& image : list)
    {
        const auto slot = position++;
        if (image.isNull() || slot >= 2)
            continue;

        if (images.empty())
            images.resize (2);

        if (slot == 0)
        {
            width = image.getWidth();
            height = image.getHeight();
        }
        else if (height == 0)
        {
            width = image.getWidth() / 2;
            height = image.getHeight() / 2;
        }

        images[slot] = drawingFriendly (image);
    }
}

void MultiRes::drawImage (juce::Graphics& g, float scale, juce::Rectangle<float> area,
                          juce::RectanglePlacement placement, bool) const
{
    if (images.empty())
        return;

    const bool doubleResolution = images.size() > 1 && images[1].isValid() && scale >= 1.1f;
    const auto& image = images[doubleResolution ? 1 : 0];
    const float factor = doubleResolution ? 2.0f : 1.0f;

    juce::AffineTransform transform;
    if (placement.getFlags() == juce::RectanglePlacement::doNotResize)
    {
        transform = juce::AffineTransform::scale (1.0f / factor)
                        .translated (area.getX() + (area.getWidth() - (float)width) * 0.5f,
                                     area.getY() + (area.getHeight() - (float)height) * 0.5f);
    }
    else if (placement.getFlags() == juce::RectanglePlacement::stretchToFit)
    {
        transform = placement.getTransformToFit (image.getBounds().toFloat(), area);
    }

    if (! image.isValid())
        return;
    const auto clip = g.getClipBounds();
    if (clip.isEmpty())
        return;

    if (isPixelForPixel (transform, scale))
    {
        const juce::Graphics::ScopedSaveState state (g); // the caller's fill stays
        fillPixelForPixel (g, image, transform);
        return;
    }

    // The renderer clips the whole picture, line by line, against the clip region, however
    // little of it is to be drawn (a meter's few rows over a strip's background). So only
    // the part of the picture under the clip goes to it, with a margin of source pixels
    // wide enough for the filter: the pixels drawn are the same as from the whole picture.
    constexpr int filterMargin = 4;
    const auto visible = clip.toFloat()
                             .transformedBy (transform.inverted())
                             .getSmallestIntegerContainer()
                             .expanded (filterMargin)
                             .getIntersection (image.getBounds());
    if (visible.isEmpty())
        return;
    if (visible == image.getBounds())
    {
        g.drawImageTransformed (image, transform);
        return;
    }
    g.drawImageTransformed (
        image.getClippedImage (visible),
        juce::AffineTransform::translation ((float)visible.getX(), (float)visible.getY()).followedBy (transform));
}
} // namespace sorvik::component
