#pragma once

#include "ui/TextButton.h"

namespace sorvik::component
{
/** A colour-set text button whose colours come from one of the program's six button looks. */
class SorvikTextButton : public CustomTextButton
{
public:
    enum SorvikStyle
    {
        Standard = 0,
        Accent = 1,
        OutlineAccent = 2,
        OutlineWhite = 3,
        Inactive = 4,
        BlueToggle = 5
    };

    SorvikTextButton (SorvikStyle style, const juce::String& text, juce::Font font);

    /**
        Copies the look's colours from the current look and feel into the colour set and
        repaints. Only BlueToggle sets the toggled-on colours; the other looks keep the
        on colours the button had. A value outside the six looks only repaints.
    */
    void setStyle (SorvikStyle style);
};
} // namespace sorvik::component
