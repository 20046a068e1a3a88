/*
 * Ties one toggle to the bits of mask within an integer property. A click reads the property, sets
 * or clears those bits, and writes the result. A change in the property updates the toggle
 * silently.
 */
#include "ui/widgets/SorvikBitfieldButton.h"

namespace sorvik::component
{
SorvikBitfieldButton::SorvikBitfieldButton (ref::Paths paths, unsigned char bits, SorvikStyle, juce::String text,
                                            juce::Font font)
    : SorvikToggleButton (std::move (paths), BlueToggle, text, font)
    , mask (bits)
{
}

void SorvikBitfieldButton::clicked()
{
    if (mainProperty() == nullptr)
        return;
    // Other bits are kept: with bits 0101 and mask 0010, switching on writes 0111 and switching
    // off writes 0101.
    const auto bits = (juce::uint32) (int)mainValue();
    writeMainValue ((int)(getToggleState() ? bits | mask : bits & ~mask));
}

void SorvikBitfieldButton::valueChanged (juce::Value& value)
{
    // Any bit of the mask being set shows the button as on.
    const bool on = ((juce::uint32) (int)value.getValue() & mask) != 0;
    if (on != getToggleState())
        setToggleState (on, juce::dontSendNotification);
}
} // namespace sorvik::component
