#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace sorvik::component
{
/** A framework text button that may carry a font of its own; without one the look and feel's applies. */
class TextButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    std::optional<juce::Font> font;

    /**
        Sizes the button to its text in the look and feel's font for the area's height and
        places it at the area's left edge: the room beside the text equals the room above
        and below it, and the text part is never narrower than minWidth.
    */
    static void setBoundsAdjustWidthLeftForHeight (juce::TextButton& button, juce::Rectangle<int> area, int minWidth);

    /** The same for the given height, centred in the area. */
    static void setBoundsCenteredAndAdjustWidthForHeight (juce::TextButton& button, juce::Rectangle<int> area,
                                                          int minWidth, int height);
};

/**
    A text button that the look and feel draws from a colour set of its own, with
    per-edge corners (edges joined to a neighbour stay square) and a one-pixel border.
*/
class CustomTextButton : public TextButton
{
public:
    using TextButton::TextButton;

    /** One colour per state, in the order normal, over, down, on. */
    struct Colours
    {
        juce::Colour normal, over, down, on;

        /** `on` while toggled on, whatever the mouse does; else down, over or normal. */
        juce::Colour forState (bool toggledOn, bool highlighted, bool pressed) const
        {
            if (toggledOn)
                return on;
            if (pressed)
                return down;
            return highlighted ? over : normal;
        }
    };

    float cornerSize = 3.0f;
    Colours background;
    Colours border;
    Colours textColor;
};
} // namespace sorvik::component
