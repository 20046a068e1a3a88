#pragma once

#include "ui/widgets/SorvikToggleButton.h"

namespace sorvik::component
{
/**
    A toggle that owns some bits of an integer property: it is on while any of its bits
    is set, and a click sets or clears exactly its bits, leaving every other bit as it
    is. Always drawn in the BlueToggle look.
*/
class SorvikBitfieldButton : public SorvikToggleButton
{
public:
    SorvikBitfieldButton (ref::Paths paths, unsigned char mask, SorvikStyle style, juce::String text, juce::Font font);

    void clicked() override;
    void valueChanged (juce::Value& value) override;

    juce::uint32 getMask() const noexcept { return mask; }

private:
    juce::uint32 mask;
};
} // namespace sorvik::component
