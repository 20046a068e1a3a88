/*
 * Shows a colour swatch and keeps it in step with a bound property in both directions.
 * valueChanged turns the property's value into the shown colour through varToColor. clicked opens
 * a colour picker whose change messages reach changeListenerCallback and go through setColor and
 * colorToVar into the property. The button keeps weak pointers to the pickers it opened, so
 * getOpenPickers reports only live ones and the destructor can detach from and dismiss those still
 * open.
 */
#include "ui/widgets/ColourButton.h"

#include "ui/Fonts.h"

#include <algorithm>

namespace sorvik::component
{
ColorButton::ColorButton (ref::Paths paths, VarToColor toColor, ColorToVar toVar)
    : SorvikTextButton (Standard, {}, fonts::Default (13.0f))
    , BoundControl (std::move (paths))
    , varToColor (std::move (toColor))
    , colorToVar (std::move (toVar))
{
}

ColorButton::~ColorButton()
{
    for (auto& picker : pickers)
    {
        if (auto* open = picker.getComponent())
        {
            open->removeChangeListener (this);
            if (auto* box = open->findParentComponentOfClass<juce::CallOutBox>())
                box->dismiss();
        }
    }
}

void ColorButton::clicked()
{
    // Pickers whose call-out box has closed leave null pointers behind; they are dropped before
    // each new one is added, so the list does not grow with every click.
    pickers.erase (std::remove_if (pickers.begin(), pickers.end(),
                                   [] (const auto& picker) { return picker.getComponent() == nullptr; }),
                   pickers.end());

    auto picker = std::make_unique<juce::ColourSelector> (
        juce::ColourSelector::showColourAtTop | juce::ColourSelector::editableColour |
            juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace,
        4, 7);
    picker->setName ("Color");
    // Started on the button's colour with a notice, which comes back (opaque) through changeListenerCallback:
    // any colour but opaque white is written once as the picker opens. The button listens first: the
    // framework drops a change message sent while a broadcaster has no listener.
    picker->addChangeListener (this);
    picker->setCurrentColour (color, juce::sendNotification);
    picker->setColour (juce::ColourSelector::backgroundColourId, juce::Colours::transparentBlack);
    picker->setSize (300, 400);

    pickers.emplace_back (picker.get());
    // The call-out box takes ownership of the picker, which is why only a SafePointer to it is
    // kept.
    juce::CallOutBox::launchAsynchronously (std::move (picker), getScreenBounds(), nullptr);
}

void ColorButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    SorvikTextButton::paintButton (g, over, down);

    // The patch is inset 5.5 pixels on every side: a 60 by 24 button gives a 49 by 13 patch.
    const float width = std::max ((float)getWidth() - 11.0f, 0.0f);
    const float height = std::max ((float)getHeight() - 11.0f, 0.0f);
    g.setColour (color);
    g.fillRoundedRectangle (5.5f, 5.5f, width, height, 1.7f);
}

void ColorButton::valueChanged (juce::Value& value)
{
    // Without a converter the property's value is ignored and the shown colour stays as it is.
    if (! varToColor)
        return;
    color = varToColor (value.getValue());
    repaint();
}

void ColorButton::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* picker = dynamic_cast<juce::ColourSelector*> (source))
        setColor (picker->getCurrentColour());
}

void ColorButton::setColor (juce::Colour colour)
{
    color = colour;
    if (colorToVar)
        writeMainValue (colorToVar (color));
    repaint();
}

std::vector<juce::ColourSelector*> ColorButton::getOpenPickers() const
{
    std::vector<juce::ColourSelector*> opened;
    for (const auto& picker : pickers)
        if (auto* open = picker.getComponent())
            opened.push_back (open);
    return opened;
}
} // namespace sorvik::component
