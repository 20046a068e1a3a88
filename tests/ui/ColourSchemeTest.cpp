/*
 * Checks the colour scheme that the program's look and feel installs. parseColour turns scheme
 * texts into colours, reading hex digits and names as the framework does, odd inputs included.
 * Every own colour id from first to last must be specified with its scheme colour. The framework
 * ids the scheme overrides must take its values, and the rest must match a plain LookAndFeel_V4. A
 * bare component must find the scheme through the default look and feel.
 */
#include "UiTest.h"

#include "ui/ColourIds.h"
#include "ui/ColourScheme.h"

namespace sorvik::test
{
namespace
{
    using details::parseColour;

    TEST (ParseColour, ReadsHexTextsNamesAndOddInputsAsTheFrameworkDoes)
    {
        const struct
        {
            const char* text;
            juce::uint32 expected;
        } cases[] = {
            {"#1F1E1E", 0xFF1F1E1E},   // six digits: opaque
            {"1F1E1E", 0xFF1F1E1E},    // the "#" is optional
            {"3C3C3C", 0xFF3C3C3C},    // as the scheme writes its last entry
            {"#5096BE0D", 0x5096BE0D}, // eight digits keep their alpha
            {"#fb7933", 0xFFFB7933},   // lower case
            {"White", 0xFFFFFFFF},     // names ignore case...
            {"  white  ", 0xFFFFFFFF}, // ...and surrounding blanks
            {"gray", 0xFF808080},      // the framework's grey, not the web's
            {"orange", 0xFFFFA500},    // a name the scheme uses
            {"#FFF", 0x000FFFFF},      // short forms are not expanded
            {"12-34-56", 0x00123456},  // eight characters, so no prefix; dashes skipped
            {"", 0x000000FF},          // only the "ff" prefix is read
            {"##808080", 0xFF808080},  // every leading "#" goes
            {"123456789", 0x23456789}, // only the last eight digits stay
        };

        // Comparing argb strings makes a failure print both colours as hex text.
        for (const auto& c : cases)
            EXPECT_EQ (argb (parseColour (c.text)), argb (juce::Colour (c.expected))) << '"' << c.text << '"';
    }

    class ColourScheme : public UiTest
    {
    };

    TEST_F (ColourScheme, ResolvesEveryOwnIdToItsSchemeColour)
    {
        // In id order from kColorTransparent (838350) to kColorConcertinaHeaderBackground (838403).
        const juce::uint32 expected[] = {
            0x00000000, 0xFF1F1E1E, 0xFF282828, 0xFF3E3E3E, 0xFFFFFFFF, 0xFFC0C0C0, 0xFF000000, 0xFFB0B0B0, 0xFFA0A0A0,
            0xFF808080, 0xFF515151, 0xFF332F2F, 0xFF000000, 0xFF000000, 0xFF202020, 0xFF707070, 0xFF000000, 0xFF999898,
            0xFF000000, 0xFF999999, 0xFFE0E0E0, 0xFF808080, 0xFF424242, 0xFFB0B0B0, 0xFF363434, 0xFFFFA500, 0xFFFF0000,
            0x99FFFFFF, 0xFF999999, 0xFFACACAC, 0xFFDDDDDD, 0xFF96BE0D, 0x5096BE0D, 0xFFFB7933, 0xFF2184F5, 0x502184F5,
            0xFFFF0000, 0xFF515151, 0xFF79990A, 0xC0000000, 0xA03E3E3E, 0xCC282828, 0xFF96BE0D, 0xFFC0C0C0, 0xFFFFFFFF,
            0xFFD0D0D0, 0xFFB0B0B0, 0x00000000, 0xFFC0C0C0, 0xFFFFFFFF, 0xFFD0D0D0, 0xFFB0B0B0, 0xFFE0E0E0, 0xFF3C3C3C,
        };
        // Ties the table to the id range at compile time, so adding or removing an id without
        // changing the table breaks the build. The range holds 54 ids.
        static_assert (std::size (expected) == colorid::lastColourId - colorid::firstColourId + 1);

        for (int id = colorid::firstColourId; id <= colorid::lastColourId; ++id)
        {
            // isColourSpecified fails for an id left to fall back to a default, even if the
            // fallback happens to match.
            EXPECT_TRUE (lookAndFeel.isColourSpecified (id)) << id;
            // The table is indexed from firstColourId, so id firstColourId + 1 is checked against
            // the second entry.
            EXPECT_EQ (argb (lookAndFeel.findColour (id)), argb (juce::Colour (expected[id - colorid::firstColourId])))
                << id;
        }
    }

    TEST_F (ColourScheme, SetsTheFrameworkIdsItOverridesAndLeavesTheRestToTheDarkStyle)
    {
        const struct
        {
            int id;
            juce::uint32 expected;
        } overridden[] = {
            {juce::PopupMenu::backgroundColourId, 0xFF424242},
            {juce::PopupMenu::textColourId, 0xFFFFFFFF},
            {juce::PopupMenu::headerTextColourId, 0xFFFFFFFF},
            {juce::PopupMenu::highlightedBackgroundColourId, 0xFF383838},
            {juce::PopupMenu::highlightedTextColourId, 0xFF96BE0D},
            {juce::AlertWindow::backgroundColourId, 0xFF1F1E1E},
            {juce::AlertWindow::outlineColourId, 0xFF3E3E3E},
            {juce::AlertWindow::textColourId, 0xFFFFFFFF},
            {juce::TextButton::buttonColourId, 0xFF000000},
            {juce::TextButton::textColourOffId, 0xFFFFFFFF},
            {juce::ComboBox::outlineColourId, 0xFFFFFFFF},
        };
        for (const auto& c : overridden)
            EXPECT_EQ (argb (lookAndFeel.findColour (c.id)), argb (juce::Colour (c.expected))) << std::hex << c.id;

        // A fresh LookAndFeel_V4 starts with its default dark scheme, so it gives the colours that
        // an untouched id must keep.
        juce::LookAndFeel_V4 darkStyle;
        for (int id : {(int)juce::ResizableWindow::backgroundColourId, (int)juce::Label::textColourId,
                       (int)juce::ScrollBar::thumbColourId, (int)juce::TextButton::textColourOnId})
            EXPECT_EQ (argb (lookAndFeel.findColour (id)), argb (darkStyle.findColour (id))) << std::hex << id;
    }

    TEST_F (ColourScheme, ComponentsFindTheSchemeThroughTheDefaultLookAndFeel)
    {
        // This component has no look and feel of its own, so findColour goes to the default one.
        // These checks hold only while the scheme's look and feel is the default.
        juce::Component component;
        EXPECT_EQ (argb (component.findColour (colorid::kColorAccent)), "FF96BE0D");
        EXPECT_EQ (argb (component.findColour (colorid::kColorWindowBackground)), "FF1F1E1E");
        // An id past lastColourId is not in the scheme, and the lookup gives opaque black.
        EXPECT_EQ (argb (component.findColour (colorid::lastColourId + 1)), "FF000000"); // a foreign id
    }
} // namespace
} // namespace sorvik::test
