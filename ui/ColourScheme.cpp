/*
 * Turns scheme texts into colours and writes the program's scheme onto a look and feel.
 * installColourScheme sets kColorTransparent, then each own id in table order, then the framework
 * overrides. An entry with no text copies the colour its copyOf id has at that moment, so the
 * copied id must already be set: kColorSwitchOnTrack copies kColorAccent from earlier in the
 * table, and the framework entries copy own ids set by the first loop.
 */
#include "ui/ColourScheme.h"

#include "ui/ColourIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::details
{
juce::Colour parseColour (const juce::String& text)
{
    // The recursion drops every leading '#', so "##282828" reads as "282828".
    if (text.startsWithChar ('#'))
        return parseColour (text.substring (1));

    // Six hex digits get opaque alpha: "96BE0D" becomes "ff96BE0D". Eight are kept, so "5096BE0D"
    // keeps its own alpha 0x50.
    const auto hexSource = text.length() < 8 ? "ff" + text : text;
    // The name lookup gets the text without the added "ff", so "white" or "orange" resolve by
    // name; the parsed hex is only the fallback.
    return juce::Colours::findColourForName (text, juce::Colour::fromString (hexSource));
}

namespace
{
    using namespace sorvik::colorid;

    /** One entry of the scheme: a colour text, or the id whose colour is copied at install time. */
    struct SchemeEntry
    {
        // The id written; either an own id or a framework colour id.
        int id;
        // nullptr means the colour is copied from copyOf instead of parsed.
        const char* text;
        // Read only when text is nullptr.
        int copyOf = 0;
    };

    // In ascending id order; kColorTransparent is set directly before these.
    constexpr SchemeEntry ownColours[] = {
        {kColorWindowBackground, "#1F1E1E"},
        {kColorPanelBackground, "#282828"},
        {kColorEmptyPanelBackground, "#3E3E3E"},
        {kColorText, "white"},
        {kColorTextSecondary, "#C0C0C0"},
        {kColorTextOnAccent, "black"},
        {kColorLightGrey, "#B0B0B0"},
        {kColorConnectedStateText, "#A0A0A0"},
        {kColorTextDim, "#808080"},
        {kColorButtonBackground, "#515151"},
        {kColorButtonBackgroundOver, "#332F2F"},
        {kColorButtonBackgroundDown, "black"},
        {kColorDarkButtonBackground, "black"},
        {kColorDarkButtonBackgroundOver, "#202020"},
        {kColorDarkButtonBackgroundDown, "#707070"},
        {kColorBoxOutline, "black"},
        {kColorWarmGrey, "#999898"},
        {kColorBlack, "black"},
        {kColorMidGrey, "#999999"},
        {kColorKnobPointer, "#E0E0E0"},
        {kColorKnobUnitText, "gray"},
        {kColorPopupBackground, "#424242"},
        {kColorComboArrow, "#B0B0B0"},
        {kColorClipOff, "#363434"},
        {kColorOrange, "orange"},
        {kColorRed, "red"},
        {kColorTranslucentWhite, "#99FFFFFF"},
        {kColorMidGrey2, "#999999"},
        {kColorGraphBorder, "#ACACAC"},
        {kColorGraphThreshold, "#DDDDDD"},
        {kColorAccent, "#96BE0D"},
        {kColorAccentPressed, "#5096BE0D"},
        {kColorGainReduction, "#fb7933"},
        {kColorSecondaryAccent, "#2184f5"},
        {kColorTranslucentBlue, "#502184f5"},
        {kColorClipOn, "#ff0000"},
        {kColorInfoTipFrameInactive, "#515151"},
        {kColorOliveGreen, "#79990a"},
        {kColorDarkOverlay, "#C0000000"},
        {kColorOverlayLabelBackground, "#A03E3E3E"},
        {kColorDisabledOverlay, "#CC282828"},
        {kColorSwitchOnTrack, nullptr, kColorAccent},
        {kColorSwitchOffOutline, "#C0C0C0"},
        {kColorSwitchThumb, "white"},
        {kColorSwitchThumbOver, "#D0D0D0"},
        {kColorSwitchThumbDown, "#B0B0B0"},
        {kColorRadioFill, nullptr, kColorTransparent},
        {kColorRadioOutline, "#C0C0C0"},
        {kColorRadioDot, "white"},
        {kColorRadioDotOver, "#D0D0D0"},
        {kColorRadioDotDown, "#B0B0B0"},
        {kColorConcertinaHeaderDetail, "#E0E0E0"},
        {kColorConcertinaHeaderBackground, "3C3C3C"},
    };

    // The framework's own ids that the scheme overrides, in the order they are set.
    constexpr SchemeEntry frameworkColours[] = {
        {juce::PopupMenu::backgroundColourId, nullptr, kColorPopupBackground},
        {juce::PopupMenu::textColourId, nullptr, kColorText},
        {juce::PopupMenu::headerTextColourId, nullptr, kColorText},
        {juce::PopupMenu::highlightedBackgroundColourId, "#383838"},
        {juce::PopupMenu::highlightedTextColourId, nullptr, kColorAccent},
        {juce::AlertWindow::backgroundColourId, nullptr, kColorWindowBackground},
        {juce::AlertWindow::outlineColourId, nullptr, kColorEmptyPanelBackground},
        {juce::AlertWindow::textColourId, nullptr, kColorText},
        {juce::TextButton::buttonColourId, "black"},
        {juce::TextButton::textColourOffId, nullptr, kColorText},
        {juce::ComboBox::outlineColourId, nullptr, kColorText},
    };

    void apply (juce::LookAndFeel& lookAndFeel, const SchemeEntry& entry)
    {
        // findColour reads the look and feel as it is now, so a copy follows the table's order
        // rather than the final scheme.
        const auto colour = entry.text != nullptr ? parseColour (entry.text) : lookAndFeel.findColour (entry.copyOf);
        lookAndFeel.setColour (entry.id, colour);
    }
} // namespace

void installColourScheme (juce::LookAndFeel& lookAndFeel)
{
    // Set before both loops because kColorRadioFill copies it.
    lookAndFeel.setColour (kColorTransparent, juce::Colour (0x00000000));

    for (const auto& entry : ownColours)
        apply (lookAndFeel, entry);

    // Runs after every own id is set, since these entries copy own colours.
    for (const auto& entry : frameworkColours)
        apply (lookAndFeel, entry);
}
} // namespace sorvik::details
