/*
 * Maps each SorvikStyle to the colour ids of its look and copies those colours from the current
 * look and feel into the button's colour sets. The constructor fills every set with placeholders,
 * then setStyle overwrites the normal, over and down colours from the table. It also overwrites
 * the on colours, but only for BlueToggle. Colours are copied when setStyle runs, so a later
 * change to the look and feel shows only after setStyle is called again.
 */
#include "ui/widgets/SorvikTextButton.h"

#include "ui/ColourIds.h"

namespace sorvik::component
{
namespace
{
    using namespace colorid;

    /** Colour ids of one look: normal, over and down for each part. */
    struct Look
    {
        // Each row holds the ids in the order normal, over, down, which is the order apply reads
        // them.
        int background[3];
        int border[3];
        int text[3];
    };

    // Indexed by SorvikStyle. The accent look's "over" background is the accent at 80 %,
    // set after the table is applied; the BlueToggle look's on colours are set apart.
    constexpr Look looks[] = {
        {{kColorButtonBackground, kColorButtonBackgroundOver, kColorButtonBackgroundDown},
         {kColorBoxOutline, kColorBoxOutline, kColorAccent},
         {kColorText, kColorAccent, kColorAccent}},
        {{kColorAccent, kColorAccent, kColorAccentPressed},
         {kColorTransparent, kColorTransparent, kColorTransparent},
         {kColorTextOnAccent, kColorTextOnAccent, kColorTextOnAccent}},
        {{kColorDarkButtonBackground, kColorDarkButtonBackgroundOver, kColorDarkButtonBackgroundDown},
         {kColorAccent, kColorAccent, kColorAccent},
         {kColorAccent, kColorAccent, kColorAccent}},
        {{kColorDarkButtonBackground, kColorDarkButtonBackgroundOver, kColorDarkButtonBackgroundDown},
         {kColorText, kColorText, kColorText},
         {kColorText, kColorText, kColorText}},
        {{kColorEmptyPanelBackground, kColorEmptyPanelBackground, kColorEmptyPanelBackground},
         {kColorPanelBackground, kColorPanelBackground, kColorPanelBackground},
         {kColorPanelBackground, kColorPanelBackground, kColorPanelBackground}},
        {{kColorButtonBackground, kColorButtonBackgroundOver, kColorButtonBackgroundDown},
         {kColorBoxOutline, kColorBoxOutline, kColorSecondaryAccent},
         {kColorText, kColorSecondaryAccent, kColorSecondaryAccent}},
    };
} // namespace

// The button starts with four placeholder colours per set, black backgrounds and white borders and
// text. Any colour setStyle leaves alone keeps these values, such as the on colours of every look
// but BlueToggle.
SorvikTextButton::SorvikTextButton (SorvikStyle style, const juce::String& text, juce::Font ownFont)
{
    cornerSize = 3.0f;
    background = {juce::Colours::black, juce::Colours::black, juce::Colours::black, juce::Colours::black};
    border = {juce::Colours::white, juce::Colours::white, juce::Colours::white, juce::Colours::white};
    // The text colours start as a copy of the white border set, not of the black background.
    textColor = border;
    // The style is applied before the text and font, so the first repaint already uses the look's
    // colours.
    setStyle (style);
    setButtonText (text);
    font = ownFont;
}

void SorvikTextButton::setStyle (SorvikStyle style)
{
    // Guards the index into looks: the table has one row per enumerator, Standard (0) through
    // BlueToggle (5), so its row order must follow the enum values.
    if (style >= Standard && style <= BlueToggle)
    {
        auto& lookAndFeel = getLookAndFeel();
        // Every id is resolved against the look and feel in use at this call.
        const auto colour = [&lookAndFeel] (int id) { return lookAndFeel.findColour (id); };
        const auto apply = [&colour] (Colours& set, const int (&ids)[3])
        {
            set.normal = colour (ids[0]);
            set.over = colour (ids[1]);
            set.down = colour (ids[2]);
        };

        // For example, OutlineAccent (2) takes the third row: a dark background, and accent border
        // and text in all three states.
        const auto& look = looks[style];
        apply (background, look.background);
        apply (border, look.border);
        apply (textColor, look.text);

        // Applied after the table so that it replaces the accent "over" background the row set.
        if (style == Accent)
            background.over = colour (kColorAccent).withMultipliedAlpha (0.8f);
        if (style == BlueToggle)
        {
            // BlueToggle draws its toggled-on state like the hovered standard button, with the
            // secondary accent on border and text.
            background.on = colour (kColorButtonBackgroundOver);
            border.on = colour (kColorSecondaryAccent);
            textColor.on = colour (kColorSecondaryAccent);
        }
    }
    repaint();
}
} // namespace sorvik::component
