/*
 * Builds the program's panel components on one base class that draws framed boxes. Picture draws
 * its MultiRes through paintImage, which Panel and StatusBar call first. When paintImage returns
 * false because there are no images, they fall back to a framed box or to the window background.
 * Picture shows its control id's tooltip on mouse enter and clears it on exit. The caption and
 * status labels are laid over the whole panel, or inset by eight pixels.
 */
#include "ui/Panels.h"

#include "ui/Fonts.h"

namespace sorvik::component
{
namespace
{
    /** The panels' labels draw in the look and feel's label colours and never squeeze their text. */
    void setUpPanelLabel (juce::Label& label, const juce::Font& font, juce::Justification justification)
    {
        label.setFont (font);
        label.setJustificationType (justification);
        label.setEditable (false, false, false);
        label.setMinimumHorizontalScale (1.0f);
    }
} // namespace

void Component::drawBoxBackground (juce::Graphics& g, int colourId)
{
    const auto outline = findColour (colorid::kColorBoxOutline);
    const int width = getWidth();
    const int height = getHeight();

    // The outline colour fills everything, then the inside is filled one pixel in, and the final
    // stroke redraws the frame. For a 100 x 31 box the inside is 98 x 29 at (1, 1); the max keeps
    // it at zero below two pixels.
    g.setColour (outline);
    g.fillRect (getLocalBounds());
    g.setColour (findColour (colourId));
    g.fillRect (1, 1, std::max (width - 2, 0), std::max (height - 2, 0));
    g.setColour (outline);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float)width, (float)height), 1.0f);
}

Picture::Picture (MultiRes imageToShow, bool opaque, juce::RectanglePlacement placementToUse)
    : Picture (ControlId::none, std::move (imageToShow), opaque, placementToUse)
{
}

Picture::Picture (ControlId id, MultiRes imageToShow, bool opaque, juce::RectanglePlacement placementToUse)
    : controlId (id)
    , image (std::move (imageToShow))
    , placement (placementToUse)
{
    setOpaque (opaque);
}

void Picture::mouseEnter (const juce::MouseEvent&)
{
    tooltips::displayTooltipTextForControlId (this, controlId);
}

void Picture::mouseExit (const juce::MouseEvent&)
{
    tooltips::clearTooltipTextForControlId (this, controlId);
}

bool Picture::paintImage (juce::Graphics& g)
{
    if (! image.hasImages())
        return false;
    // The graphics context's physical pixel scale lets MultiRes pick its 2x image on displays
    // scaled 1.1 or more.
    image.drawImage (g, g.getInternalContext().getPhysicalPixelScaleFactor(), getLocalBounds().toFloat(), placement);
    return true;
}

void Picture::paint (juce::Graphics& g)
{
    paintImage (g);
}

Panel::Panel (MultiRes image, bool drawBoxWithoutImage)
    : Picture (std::move (image), drawBoxWithoutImage, juce::RectanglePlacement::stretchToFit)
    , drawBox (drawBoxWithoutImage)
{
}

void Panel::paint (juce::Graphics& g)
{
    // Without images and without drawBox, nothing is painted; such a panel was made non-opaque, so
    // its parent shows through.
    if (! paintImage (g) && drawBox)
        drawBoxBackground (g, colorid::kColorPanelBackground);
}

EmptyPanel::EmptyPanel (colorid::ColorIds colour)
    : boxColour (colour)
{
}

void EmptyPanel::paint (juce::Graphics& g)
{
    drawBoxBackground (g, boxColour);
}

ChannelsCaption::ChannelsCaption (const juce::String& text, MultiRes image)
    : Panel (std::move (image), true)
    , caption ({}, text)
{
    setOpaque (true);
    addAndMakeVisible (caption);
    setUpPanelLabel (caption, juce::Font (fonts::getFontName(), 13.0f, juce::Font::bold), juce::Justification::centred);
    setSize (100, 31);
}

void ChannelsCaption::resized()
{
    caption.setBounds (getLocalBounds());
}

StatusBar::StatusBar (MultiRes image)
    : Panel (std::move (image), true)
    , statusLabel (std::make_unique<juce::Label> ("Status Text", juce::String()))
{
    addAndMakeVisible (*statusLabel);
    setUpPanelLabel (*statusLabel, fonts::Default (15.0f), juce::Justification::centredLeft);
    setSize (1304, 24);
}

void StatusBar::paint (juce::Graphics& g)
{
    if (! paintImage (g))
        g.fillAll (findColour (colorid::kColorWindowBackground));
}

void StatusBar::resized()
{
    // The label is inset 8 pixels on each side, so at the default width of 1304 it is 1288 wide;
    // the max keeps the width at zero on panels narrower than 16.
    statusLabel->setBounds (8, 0, std::max (getWidth() - 16, 0), std::max (getHeight(), 0));
}
} // namespace sorvik::component
