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
