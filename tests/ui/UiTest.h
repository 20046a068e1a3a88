#pragma once

#include "ui/LookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::test
{
/**
    Installs the application's look and feel as the default for the components a test
    builds, before the fixture's own members are built (they resolve colours as they are
    built) and until after they are gone.
*/
class UiTest : public ::testing::Test
{
protected:
    UiTest() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~UiTest() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    TNLookAndFeel lookAndFeel;
};

/** The component painted into an image at the given pixel scale, as the screen would show it. */
inline juce::Image render (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

/**
    The component painted as a window repaints part of it: into an image of the given
    colour, at the pixel scale, under a clip of the given areas (the component's own
    coordinates). Pixels outside the areas keep the colour.
*/
inline juce::Image renderUnder (juce::Component& component, const juce::RectangleList<int>& areas, float scale,
                                juce::Colour outside)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float)component.getWidth() * scale),
                       juce::roundToInt ((float)component.getHeight() * scale), false);
    image.clear (image.getBounds(), outside);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (areas);
    component.paintEntireComponent (g, true);
    return image;
}

/** The colour of one pixel as eight hex digits AARRGGBB, which reads well in a failed expectation. */
inline std::string argbAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).toDisplayString (true).toStdString();
}

inline std::string argb (juce::Colour colour)
{
    return colour.toDisplayString (true).toStdString();
}

/** A plain image of one colour. */
inline juce::Image solidImage (int width, int height, juce::Colour colour,
                               juce::Image::PixelFormat format = juce::Image::ARGB)
{
    juce::Image image (format, width, height, false);
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace sorvik::test
