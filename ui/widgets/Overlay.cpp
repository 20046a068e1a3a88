/*
 * Fills the whole component with the dark overlay colour. The labelled form also keeps a
 * borderless label, as wide as its text and 15 pixels high, at the centre; it is placed again on
 * each resize and each new text.
 */
#include "ui/widgets/Overlay.h"

#include "ui/Fonts.h"

namespace sorvik::component
{
namespace
{
    constexpr int labelHeight = 15;
} // namespace

void DarkOverlay::paint (juce::Graphics& g)
{
    g.fillAll (findColour (colorid::kColorDarkOverlay));
}

DarkOverlayWithLabel::DarkOverlayWithLabel()
    : label (std::make_unique<juce::Label>())
{
    label->setFont (fonts::Default (15.0f));
    // The label is exactly as wide as its text: no border to squeeze it.
    label->setBorderSize ({});
    addAndMakeVisible (*label);
}

void DarkOverlayWithLabel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (colorid::kColorDarkOverlay));
}

void DarkOverlayWithLabel::resized()
{
    centreLabel();
}

void DarkOverlayWithLabel::SetLabelText (juce::String text)
{
    label->setText (text, juce::dontSendNotification);
    centreLabel();
}

void DarkOverlayWithLabel::centreLabel()
{
    // A text wider than the overlay still gets its full width, centred, so it runs past both sides
    // equally.
    const int width = label->getFont().getStringWidth (label->getText());
    label->setBounds (getLocalBounds().withSizeKeepingCentre (width, labelHeight));
}
} // namespace sorvik::component
