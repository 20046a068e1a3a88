/*
 * Checks the colour sets each SorvikTextButton style fills, as hex strings in the order normal,
 * over, down, on. It also checks that a change of style keeps the "on" entries from the style
 * before, that an unknown style leaves everything as it was, and that the layout helpers size a
 * button so the room beside its text matches the room above and below.
 */
#include "../UiTest.h"

#include "ui/ColourIds.h"
#include "ui/Fonts.h"
#include "ui/widgets/SorvikTextButton.h"

namespace sorvik::test
{
namespace
{
    using component::SorvikTextButton;
    using Set = component::CustomTextButton::Colours;

    class SorvikTextButtonTest : public UiTest
    {
    protected:
        /** normal / over / down / on of one colour set, as hex. */
        static std::string entries (const Set& set)
        {
            // The order matches the four hex values in each string of the tables below.
            return argb (set.normal) + " " + argb (set.over) + " " + argb (set.down) + " " + argb (set.on);
        }
    };

    TEST_F (SorvikTextButtonTest, EachLookFillsItsColourSet)
    {
        const struct
        {
            SorvikTextButton::SorvikStyle style;
            std::string background, border, text;
        } looks[] = {
            {SorvikTextButton::Standard, "FF515151 FF332F2F FF000000 FF000000", "FF000000 FF000000 FF96BE0D FFFFFFFF",
             "FFFFFFFF FF96BE0D FF96BE0D FFFFFFFF"},
            {SorvikTextButton::Accent, "FF96BE0D CC96BE0D 5096BE0D FF000000", "00000000 00000000 00000000 FFFFFFFF",
             "FF000000 FF000000 FF000000 FFFFFFFF"},
            {SorvikTextButton::OutlineAccent, "FF000000 FF202020 FF707070 FF000000",
             "FF96BE0D FF96BE0D FF96BE0D FFFFFFFF", "FF96BE0D FF96BE0D FF96BE0D FFFFFFFF"},
            {SorvikTextButton::OutlineWhite, "FF000000 FF202020 FF707070 FF000000",
             "FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF", "FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF"},
            {SorvikTextButton::Inactive, "FF3E3E3E FF3E3E3E FF3E3E3E FF000000", "FF282828 FF282828 FF282828 FFFFFFFF",
             "FF282828 FF282828 FF282828 FFFFFFFF"},
            {SorvikTextButton::BlueToggle, "FF515151 FF332F2F FF000000 FF332F2F", "FF000000 FF000000 FF2184F5 FF2184F5",
             "FFFFFFFF FF2184F5 FF2184F5 FF2184F5"},
        };

        for (const auto& look : looks)
        {
            // Each style is checked with the same text and font, so a mismatch can only come from
            // the colour sets.
            SorvikTextButton button (look.style, "Next", fonts::Default (18.0f));
            EXPECT_EQ (entries (button.background), look.background) << look.style;
            EXPECT_EQ (entries (button.border), look.border) << look.style;
            EXPECT_EQ (entries (button.textColor), look.text) << look.style;
            // Every style gives a corner size of 3.
            EXPECT_FLOAT_EQ (button.cornerSize, 3.0f);
            EXPECT_EQ (button.getButtonText(), "Next");
            ASSERT_TRUE (button.font.has_value());
            EXPECT_FLOAT_EQ (button.font->getHeight(), 18.0f);
        }
    }

    TEST_F (SorvikTextButtonTest, ChangingTheLookKeepsTheOnColoursOfTheLookBefore)
    {
        // An empty font is passed here; only colours are checked.
        SorvikTextButton button (SorvikTextButton::BlueToggle, "Aux", {});
        button.setStyle (SorvikTextButton::Standard);
        // Standard's normal, over and down values, with BlueToggle's "on" value FF332F2F kept.
        EXPECT_EQ (entries (button.background), "FF515151 FF332F2F FF000000 FF332F2F");
        EXPECT_EQ (entries (button.textColor), "FFFFFFFF FF96BE0D FF96BE0D FF2184F5");

        const auto before = entries (button.background) + entries (button.border) + entries (button.textColor);
        // 7 is none of the styles in the table, and setting it changes no entry of any set.
        button.setStyle ((SorvikTextButton::SorvikStyle)7);
        EXPECT_EQ (entries (button.background) + entries (button.border) + entries (button.textColor), before);
    }

    TEST_F (SorvikTextButtonTest, LayoutFunctionsLeaveAsMuchRoomBesideTheTextAsAboveAndBelowIt)
    {
        SorvikTextButton button (SorvikTextButton::Standard, "Continue", fonts::Default (18.0f));
        const int textWidth = fonts::Default (18.0f).getStringWidth ("Continue");
        const int fontHeight = juce::roundToInt (fonts::Default (18.0f).getHeight());
        // The first layout below needs the minimum of 160, not the text, to set the width.
        ASSERT_LT (textWidth, 160);

        // Centred in 400 x 50 at height 30: the text part is at least 160 wide.
        component::TextButton::setBoundsCenteredAndAdjustWidthForHeight (button, {10, 20, 400, 50}, 160, 30);
        // The room beside the text is height minus font height, as above and below it. The button
        // is 30 high inside the 50-high box, so y is 20 + (50 - 30) / 2 = 30.
        const int width = 160 + 30 - fontHeight;
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (10 + (400 - width) / 2, 30, width, 30));

        // A text wider than the minimum sets the width itself.
        component::TextButton::setBoundsAdjustWidthLeftForHeight (button, {5, 6, 300, 40}, 20);
        // Here the text is wider than the minimum of 20, and the button keeps the box's left edge
        // and its full height of 40.
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (5, 6, textWidth + 40 - fontHeight, 40));

        // Without a font of its own the look and feel's font for the height applies (0.6 of it, at most 16).
        component::TextButton plain ("Continue");
        // The button is 20 high, so 0.6 × 20 gives font height 12.
        component::TextButton::setBoundsAdjustWidthLeftForHeight (plain, {0, 0, 300, 20}, 0);
        const auto font = fonts::Default (12.0f);
        EXPECT_EQ (plain.getWidth(), font.getStringWidth ("Continue") + 20 - juce::roundToInt (font.getHeight()));
    }
} // namespace
} // namespace sorvik::test
