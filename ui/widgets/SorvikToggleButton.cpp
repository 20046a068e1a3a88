/*
 * Builds a BoundSwitch around a SorvikTextButton by passing on the paths, style, text and font
 * unchanged.
 */
#include "ui/widgets/SorvikToggleButton.h"

namespace sorvik::component
{
SorvikToggleButton::SorvikToggleButton (ref::Paths paths, SorvikStyle style, juce::String text, juce::Font font)
    : BoundSwitch (std::move (paths), style, text, font)
{
}
} // namespace sorvik::component
