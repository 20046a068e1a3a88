#pragma once

#include "ui/widgets/BoundControl.h"
#include "ui/widgets/SorvikTextButton.h"

namespace sorvik::component
{
/**
    A styled toggle that mirrors a boolean property (index 0 of its paths) and writes it
    when the user clicks. A change from the tree only sets the look; it is never
    written back. Without a bound property a click only flips the look.
*/
class SorvikToggleButton : public BoundSwitch<SorvikTextButton>
{
public:
    SorvikToggleButton (ref::Paths paths, SorvikStyle style, juce::String text, juce::Font font);
};
} // namespace sorvik::component
