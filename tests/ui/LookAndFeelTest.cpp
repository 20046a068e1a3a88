/*
 * Checks the program's look and feel by drawing components into images and reading back pixels,
 * fonts and text layouts. It covers colour-set buttons (state colours, fitted text, square joined
 * corners), the accent treatment of the translated Yes button, and the fonts given to framework
 * widgets. It also compares alert windows' line breaks with the framework's own alert, and checks
 * combo box layout, drawing and popup options, slider layout and table header cells. Small helpers
 * near the top turn an image into its opaque colours, inked columns or ink height, and the tests
 * compare those against fixed numbers or against the framework's own drawing.
 */
#include "UiTest.h"

#include "ui/AlertWindows.h"
#include "ui/ColourIds.h"
#include "ui/Fonts.h"
#include "ui/LookAndFeelHooks.h"
#include "ui/TextButton.h"

#include <set>

namespace sorvik::test
{
namespace
{
    using namespace sorvik::component;

    // Used as background and border so that only the text of a button is drawn.
    const auto transparent = juce::Colours::transparentBlack;

    /** The set of fully opaque colours in an image: where text or a solid shape was drawn. */
    std::set<std::string> opaqueColours (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Only pixels of alpha 255 count, so the blended edges of glyphs and curves are left out.
        // Each colour is kept in argbAt's text form, e.g. "FF00B000", and an empty set means
        // nothing fully opaque was drawn.
        std::set<std::string> colours;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() == 255)
                    colours.insert (argbAt (image, x, y));
        return colours;
    }

    /** The columns (x) that hold any pixel brighter than the threshold. */
    std::vector<int> inkColumns (const juce::Image& image, float threshold = 0.5f)
    {
        // Walks column by column and stops at the first qualifying pixel. Each column therefore
        // appears once and in ascending order, so front() and back() are the leftmost and
        // rightmost ink.
        std::vector<int> columns;
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getBrightness() > threshold && image.getPixelAt (x, y).getAlpha() > 128)
                {
                    columns.push_back (x);
                    break;
                }
        return columns;
    }

    /** Equal within the rounding of premultiplied pixels and the edge of an antialiased line. */
    bool isNear (juce::Colour actual, juce::Colour expected)
    {
        // Allows 4 per channel. A half-alpha fill may read back as 0x7F or 0x81 instead of 0x80
        // after premultiplication.
        auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int)a - (int)b) <= 4; };
        return near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed()) &&
               near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue());
    }

    // Spans from the topmost to the bottommost bright, mostly opaque row. Ink on rows 10 to 40
    // gives 31. With no ink at all the result is negative, since top stays at the height and
    // bottom at -1.
    int inkHeight (const juce::Image& image)
    {
        int top = image.getHeight(), bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.5f && image.getPixelAt (x, y).getAlpha() > 128)
                {
                    top = std::min (top, y);
                    bottom = std::max (bottom, y);
                }
        return bottom - top + 1;
    }

    class LookAndFeelTest : public UiTest
    {
    protected:
        /** A colour-set button whose every state has colours of its own, so the drawn pixel tells the state. */
        static void giveDistinctColours (CustomTextButton& button)
        {
            // Index 0 is normal, 1 is over and 2 is down. Index 3 is toggled on, whether pressed
            // or not, as the cases below show. Greys, reds and greens keep fill, border and text
            // apart by channel.
            button.background = {juce::Colour (0xff101010), juce::Colour (0xff202020), juce::Colour (0xff303030),
                                 juce::Colour (0xff404040)};
            button.border = {juce::Colour (0xffa00000), juce::Colour (0xffb00000), juce::Colour (0xffc00000),
                             juce::Colour (0xffd00000)};
            button.textColor = {juce::Colour (0xff00a000), juce::Colour (0xff00b000), juce::Colour (0xff00c000),
                                juce::Colour (0xff00d000)};
        }
    };

    // A disabled button halves the fill to alpha 0x80, as in "80101010", but leaves the border
    // opaque.
    TEST_F (LookAndFeelTest, ColourSetButtonsPickTheirStateColoursAndHalveFillAndTextWhenDisabled)
    {
        const struct
        {
            const char* what;
            bool toggled;
            juce::Button::ButtonState state;
            bool enabled;
            const char* fill;
            const char* border;
        } cases[] = {
            {"normal", false, juce::Button::buttonNormal, true, "FF101010", "FFA00000"},
            {"over", false, juce::Button::buttonOver, true, "FF202020", "FFB00000"},
            {"down", false, juce::Button::buttonDown, true, "FF303030", "FFC00000"},
            {"on and down", true, juce::Button::buttonDown, true, "FF404040", "FFD00000"},
            {"on", true, juce::Button::buttonNormal, true, "FF404040", "FFD00000"},
            {"disabled", false, juce::Button::buttonNormal, false, "80101010", "FFA00000"},
        };

        for (const auto& c : cases)
        {
            CustomTextButton button;
            giveDistinctColours (button);
            button.setSize (60, 24);
            button.setToggleState (c.toggled, juce::dontSendNotification);
            button.setEnabled (c.enabled);
            button.setState (c.state);

            const auto image = render (button);
            // (30, 12) is the middle of the 60 x 24 button, so it reads the fill. (0, 12) on the
            // left edge reads the border.
            EXPECT_PRED2 (isNear, image.getPixelAt (30, 12), juce::Colour::fromString (c.fill)) << c.what;
            EXPECT_EQ (argbAt (image, 0, 12), c.border) << c.what;
            EXPECT_EQ (argbAt (image, 0, 0), "00000000") << c.what; // rounded corner
        }
    }

    TEST_F (LookAndFeelTest, ColourSetButtonTextFollowsTheStateAndItsOwnFont)
    {
        juce::Component parent;
        CustomTextButton button ("H");
        // The button's enabled state follows its parent, so disabling the parent below also
        // disables the button.
        parent.addAndMakeVisible (button);
        button.background = button.border = {transparent, transparent, transparent, transparent};
        button.textColor = {juce::Colour (0xff00a000), juce::Colour (0xff00b000), juce::Colour (0xff00c000),
                            juce::Colour (0xff00d000)};
        button.font = fonts::Default (40.0f);
        button.setBounds (0, 0, 60, 60);

        // With background and border transparent, the only opaque colour left is the text, and
        // over selects index 1.
        button.setState (juce::Button::buttonOver);
        EXPECT_EQ (opaqueColours (render (button), button.getLocalBounds()), std::set<std::string>{"FF00B000"});
        EXPECT_GT (inkHeight (render (button)), 20); // the own font, not 0.6 x the height capped at 16

        parent.setEnabled (false); // disabled through its parent: no opaque text pixel is left
        EXPECT_TRUE (opaqueColours (render (button), button.getLocalBounds()).empty());
    }

    TEST_F (LookAndFeelTest, ColourSetButtonTextIsFittedInAtMostTwoLinesBetweenItsIndents)
    {
        // The text area follows from the height, the font and the joined edges; in it the text is fitted as the
        // framework fits text: squeezed, then broken into two lines of a smaller font, a cut marked.
        const struct
        {
            juce::String text;
            int width, height;
            float ownFont; // 0: the UI font for the height
            int joined;
            // In every case the area keeps 4 pixels above and below, e.g. a height of 30 gives 22.
            // A joined left edge moves the text 3 pixels left and widens it by 3, from (8, 74) to
            // (5, 77).
            juce::Rectangle<int> area;
        } cases[] = {
            {"OK", 80, 30, 0.0f, 0, {9, 4, 62, 22}},
            {"Automatische Einrichtung", 90, 24, 13.0f, 0, {8, 4, 74, 16}},
            {"Automatische Einrichtung", 90, 24, 13.0f, juce::Button::ConnectedOnLeft, {5, 4, 77, 16}},
            {"STUMMSCHALTEN", 44, 20, 12.0f, 0, {7, 4, 30, 12}},
            {"Manuelle Aktualisierung", 60, 30, 13.0f, 0, {8, 4, 44, 22}},
        };
        // Each case is drawn twice: once by the button, and once as a reference by drawFittedText
        // into the expected area with the same font and at most two lines. The two images must
        // match pixel for pixel.
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.text + " in " + juce::String (c.width) + "x" + juce::String (c.height));
            CustomTextButton button (c.text);
            button.background = button.border = {transparent, transparent, transparent, transparent};
            const auto white = juce::Colours::white;
            button.textColor = {white, white, white, white};
            if (c.ownFont > 0.0f)
                button.font = fonts::Default (c.ownFont);
            button.setConnectedEdges (c.joined);
            button.setBounds (0, 0, c.width, c.height);

            juce::Image fitted (juce::Image::ARGB, c.width, c.height, true);
            {
                juce::Graphics g (fitted);
                // Without a font of its own, the reference uses the UI font at 0.6 of the height,
                // capped at 16. "OK" at a height of 30 therefore gets 16, not 18.
                g.setFont (c.ownFont > 0.0f ? fonts::Default (c.ownFont)
                                            : fonts::Default (std::min (16.0f, 0.6f * (float)c.height)));
                g.setColour (white);
                g.drawFittedText (c.text, c.area, juce::Justification::centred, 2);
            }
            const auto drawn = render (button);
            int inked = 0, differing = 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                {
                    inked += drawn.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
                    differing += drawn.getPixelAt (x, y) != fitted.getPixelAt (x, y) ? 1 : 0;
                }
            // Two empty images would also match, so at least one drawn pixel is required.
            EXPECT_GT (inked, 0) << "no text drawn";
            EXPECT_EQ (differing, 0);
        }
    }

    TEST_F (LookAndFeelTest, JoinedEdgesKeepTheirCornersSquare)
    {
        const struct
        {
            int flags;
            bool topLeftSquare, topRightSquare, bottomLeftSquare, bottomRightSquare;
        } cases[] = {
            {0, false, false, false, false},
            {juce::Button::ConnectedOnLeft, true, false, true, false},
            {juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight, true, true, true, true},
            {juce::Button::ConnectedOnTop, true, true, false, false},
            {juce::Button::ConnectedOnBottom | juce::Button::ConnectedOnRight, false, true, true, true},
        };

        for (const auto& c : cases)
        {
            CustomTextButton button;
            giveDistinctColours (button);
            // With a corner of 8, a rounded corner leaves (0, 0) transparent. Only a square corner
            // puts the normal border colour there.
            button.cornerSize = 8.0f;
            button.setSize (60, 24);
            button.setConnectedEdges (c.flags);
            const auto image = render (button);

            // The normal state is drawn, so a square corner shows border index 0, 0xffa00000.
            auto corner = [&] (int x, int y) { return isNear (image.getPixelAt (x, y), juce::Colour (0xffa00000)); };
            EXPECT_EQ (corner (0, 0), c.topLeftSquare) << c.flags;
            EXPECT_EQ (corner (59, 0), c.topRightSquare) << c.flags;
            EXPECT_EQ (corner (0, 23), c.bottomLeftSquare) << c.flags;
            EXPECT_EQ (corner (59, 23), c.bottomRightSquare) << c.flags;
        }
    }

    TEST_F (LookAndFeelTest, TheYesButtonIsTheAccentButtonAndEveryOtherTextButtonIsTheFrameworks)
    {
        juce::TextButton yes ("Yes"), no ("No");
        for (auto* b : {&yes, &no})
            b->setSize (80, 30);

        const auto yesImage = render (yes);
        // The accent fill is FF96BE0D, and the border uses the same colour.
        EXPECT_EQ (argbAt (yesImage, 40, 3), "FF96BE0D");                           // fill
        EXPECT_EQ (argbAt (yesImage, 0, 15), "FF96BE0D");                           // border in the fill's colour
        EXPECT_EQ (argbAt (yesImage, 0, 0), "00000000");                            // corner 6
        EXPECT_TRUE (opaqueColours (yesImage, {20, 5, 40, 20}).count ("FF000000")); // black text

        const auto noImage = render (no);
        EXPECT_EQ (argbAt (noImage, 40, 3), "FF000000");                           // the scheme's black button colour
        EXPECT_TRUE (opaqueColours (noImage, {20, 5, 40, 20}).count ("FFFFFFFF")); // white text

        yes.setEnabled (false);
        // Disabling halves the accent's alpha, like the colour-set buttons.
        EXPECT_PRED2 (isNear, render (yes).getPixelAt (40, 3), juce::Colour (0x8096BE0D));

        // It is the translated text that counts, with its case.
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings ("language: German\n\"Yes\" = \"Ja\"", false));
        juce::TextButton ja ("Ja"), english ("Yes"), lower ("ja");
        for (auto* b : {&ja, &english, &lower})
            b->setSize (80, 30);
        EXPECT_EQ (argbAt (render (ja), 40, 3), "FF96BE0D");
        EXPECT_EQ (argbAt (render (english), 40, 3), "FF000000");
        EXPECT_EQ (argbAt (render (lower), 40, 3), "FF000000");
        // Clears the mapping so later tests see untranslated text again, since the framework owns
        // the mappings it was given.
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    TEST_F (LookAndFeelTest, TextButtonFontIsItsOwnOrTheUiFontAtMostSixteenHigh)
    {
        component::TextButton plain, own;
        own.font = juce::Font ("Liberation Sans", 22.0f, juce::Font::bold);
        // Without a font of its own the height is 0.6 of the button's height up to 16. A height of
        // 20 gives 12, and 40 gives 16 rather than 24.
        EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (plain, 20).getHeight(), 12.0f);
        EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (plain, 40).getHeight(), 16.0f);
        EXPECT_EQ (lookAndFeel.getTextButtonFont (plain, 20).getTypefaceName(), fonts::getFontName());
        EXPECT_TRUE (lookAndFeel.getTextButtonFont (own, 20).isBold());
        // A font of the button's own is used unchanged, whatever the button's height.
        EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (own, 20).getHeight(), 22.0f);
    }

    TEST_F (LookAndFeelTest, ToggleButtonsScaleTheirTextWithTheirHeightUpToFifty)
    {
        juce::ToggleButton tall ("H");
        tall.setSize (200, 100);
        // Liberation Sans capitals stand at 0.626 of the font height: 31 pixels at 50 (the framework would stop at 15).
        EXPECT_NEAR (inkHeight (render (tall)), 31, 2);

        juce::ToggleButton small ("HHH");
        small.setSize (200, 24);
        // Columns are listed only where bright, mostly opaque ink lies, so the gap from 25 to 29
        // must be empty between the tick box and the text.
        const auto columns = inkColumns (render (small));
        ASSERT_FALSE (columns.empty());
        // The tick box spans x 4 to 23.8; the text starts at x 30.
        EXPECT_GE (columns.front(), 4);
        EXPECT_TRUE (std::none_of (columns.begin(), columns.end(), [] (int x) { return x >= 25 && x < 30; }));
        EXPECT_TRUE (std::any_of (columns.begin(), columns.end(), [] (int x) { return x >= 30 && x < 34; }));

        juce::ToggleButton fit ("Automatic updates");
        fit.setBounds (7, 9, 10, 40);
        // Only the width changes: position (7, 9) and height 40 stay. The width is the text's
        // width in the 30-high UI font plus 33 and 14.
        lookAndFeel.changeToggleButtonWidthToFitText (fit);
        EXPECT_EQ (
            fit.getBounds(),
            juce::Rectangle<int> (7, 9, fonts::Default (30.0f).getStringWidth ("Automatic updates") + 33 + 14, 40));
    }

    TEST_F (LookAndFeelTest, FrameworkWindowsMenusAndBoxesUseTheUiFontAtFixedSizes)
    {
        const auto title = lookAndFeel.getAlertWindowTitleFont();
        EXPECT_EQ (title.getTypefaceName(), fonts::getFontName());
        EXPECT_TRUE (title.isBold());
        EXPECT_FLOAT_EQ (title.getHeight(), 18.0f);

        juce::ComboBox box;
        const struct
        {
            juce::Font font;
            float height;
        } cases[] = {
            {lookAndFeel.getAlertWindowMessageFont(), 16.0f},
            {lookAndFeel.getAlertWindowFont(), 14.0f},
            {lookAndFeel.getPopupMenuFont(), 13.0f},
            {lookAndFeel.getComboBoxFont (box), 13.0f},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ (c.font.getTypefaceName(), fonts::getFontName());
            EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
            EXPECT_FALSE (c.font.isBold());
        }

        juce::Image menu (juce::Image::ARGB, 30, 20, true);
        juce::Graphics g (menu);
        // The background is solid up to both far corners, so the menu is filled edge to edge
        // without rounding.
        lookAndFeel.drawPopupMenuBackground (g, 30, 20);
        EXPECT_EQ (argbAt (menu, 0, 0), "FF424242");
        EXPECT_EQ (argbAt (menu, 29, 19), "FF424242");
    }

    /** The look and feel, keeping the text layout that the framework's own alert window hands it to draw. */
    struct AlertLayoutCatcher : TNLookAndFeel
    {
        // Keeps a copy of the layout and draws nothing. Painting a framework alert under this look
        // and feel thus reveals the lines the framework chose.
        void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>&,
                           juce::TextLayout& layout) override
        {
            caught = layout;
        }
        juce::TextLayout caught;
    };

    /** The lines of a layout of title and message, each as the text it shows, joined by " | ". */
    std::string linesOf (const juce::TextLayout& layout, const juce::String& title, const juce::String& message)
    {
        // The layout's string ranges are read as positions in title, blank line and message joined
        // together. Each line is cut from that text and trimmed, so two layouts compare by where
        // their lines break, not by glyph positions.
        const auto text = title + "\n\n" + message;
        juce::StringArray lines;
        for (const auto& line : layout)
            lines.add (text.substring (line.stringRange.getStart(), line.stringRange.getEnd()).trim());
        return lines.joinIntoString (" | ").toStdString();
    }

    /** Whether the window's lines, where it draws them, stay between its edges. */
    bool linesInside (const component::ProgramAlertWindow& window)
    {
        const auto lines = window.getTextArea();
        // The text area must start at or right of the window's left edge and end at or left of its
        // right edge.
        return lines.getX() >= 0 && lines.getRight() <= window.getWidth();
    }

    TEST_F (LookAndFeelTest, AnAlertBreaksItsLinesWhereTheFrameworksOwnAlertBreaksThemInsideItsWindow)
    {
        // Both alerts take their width from the screen's.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        const struct
        {
            juce::MessageBoxIconType icon;
            juce::String title, message;
        } cases[] = {
            {juce::MessageBoxIconType::NoIcon, "Overwrite preset?",
             "A preset with the same name already exists.\nDo you want to overwrite it?"},
            {juce::MessageBoxIconType::QuestionIcon, "Delete preset?", "Do you want to delete the preset \"Vocal\"?"},
            {juce::MessageBoxIconType::WarningIcon, "Firmware update in progress",
             "The interface's firmware is being updated. Tonvane can quit as soon as the update has finished."},
            {juce::MessageBoxIconType::NoIcon, "Update",
             juce::String::repeatedString ("The interface did not answer. ", 9)},
        };
        AlertLayoutCatcher catcher;
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.title);
            juce::AlertWindow framework (c.title, c.message, c.icon);
            // The catcher is set only while the window paints, then the window goes back to the
            // default look before it is destroyed.
            framework.setLookAndFeel (&catcher);
            framework.addButton ("Yes", 1);
            framework.addButton ("No", 0);
            // Taking a snapshot paints the window, which calls drawAlertBox with the layout the
            // framework built for it.
            framework.createComponentSnapshot (framework.getLocalBounds());
            framework.setLookAndFeel (nullptr);

            std::unique_ptr<juce::AlertWindow> alert (
                lookAndFeel.createAlertWindow (c.title, c.message, "Yes", "No", {}, c.icon, 2, nullptr));
            auto* window = dynamic_cast<component::ProgramAlertWindow*> (alert.get());
            ASSERT_NE (window, nullptr);
            EXPECT_EQ (linesOf (window->layOutText(), c.title, c.message),
                       linesOf (catcher.caught, c.title, c.message));
            EXPECT_TRUE (linesInside (*window));
        }

        // Where the framework's width would run past the widest window beside an icon, the lines keep inside it:
        // in a window the look makes (up to the framework's 2,048 characters), and in one made as a link's message
        // box is, without the look's margin.
        for (const int sentences : {40, 68, 80})
        {
            std::unique_ptr<juce::AlertWindow> alert (lookAndFeel.createAlertWindow (
                "Update", juce::String::repeatedString ("The interface did not answer. ", sentences), "OK", {}, {},
                juce::MessageBoxIconType::WarningIcon, 1, nullptr));
            auto* window = dynamic_cast<component::ProgramAlertWindow*> (alert.get());
            ASSERT_NE (window, nullptr);
            EXPECT_TRUE (linesInside (*window)) << sentences;
        }
        for (const int sentences : {68, 80})
        {
            // Built directly with its buttons added afterwards, without passing through
            // createAlertWindow, whose margin it therefore lacks.
            component::ProgramAlertWindow window (
                "Update", juce::String::repeatedString ("The interface did not answer. ", sentences),
                juce::MessageBoxIconType::WarningIcon, nullptr);
            window.addButtons ("OK", {}, {}, 1);
            EXPECT_TRUE (linesInside (window)) << sentences;
        }

        // One the look and feel did not make is drawn as the framework draws it, with the framework's layout.
        juce::AlertWindow own ("Elsewhere", "Made without the look and feel", juce::MessageBoxIconType::NoIcon);
        juce::AttributedString frameworkText;
        frameworkText.append (own.getName(), lookAndFeel.getAlertWindowTitleFont());
        juce::TextLayout frameworkLayout;
        // A layout of the title alone, 300 wide, is handed in to show that drawAlertBox draws the
        // layout it is given for this window.
        frameworkLayout.createLayout (frameworkText, 300.0f);
        const juce::Rectangle<int> area (10, 10, 380, 180);
        juce::Image drawn (juce::Image::ARGB, 400, 200, true), framework (juce::Image::ARGB, 400, 200, true);
        {
            juce::Graphics g (drawn);
            lookAndFeel.drawAlertBox (g, own, area, frameworkLayout);
        }
        {
            juce::Graphics g (framework);
            // The qualified call reaches the framework's drawAlertBox and bypasses the look's
            // override, so the two images compare the override with its base.
            lookAndFeel.juce::LookAndFeel_V4::drawAlertBox (g, own, area, frameworkLayout);
        }
        bool same = true;
        // The loop stops at the first differing pixel.
        for (int y = 0; y < drawn.getHeight() && same; ++y)
            for (int x = 0; x < drawn.getWidth() && same; ++x)
                same = drawn.getPixelAt (x, y) == framework.getPixelAt (x, y);
        EXPECT_TRUE (same) << "an alert the look and feel did not make keeps the framework's layout";
    }

    /** A choice list with pictures, as the bound combo box presents itself to the look and feel. */
    class PictureBox : public juce::ComboBox, public ComboBoxPictures
    {
    public:
        PictureBox (int columnWidth)
            : column (columnWidth)
        {
            // An item's value is its id minus one, which is the value findItemPicture is asked
            // about.
            addItem ("Red", 1);   // value 0, with a picture
            addItem ("Plain", 2); // value 1, without
        }

        bool hasItemPictures() const override { return true; }
        int getPictureWidth() const override { return column; }
        const MultiRes* findItemPicture (int value) const override { return value == 0 ? &red : nullptr; }

        int column;
        // A 16 x 16 solid red picture, so any pixel inside it reads FFFF0000.
        MultiRes red{solidImage (16, 16, juce::Colours::red)};
    };

    TEST_F (LookAndFeelTest, ComboBoxTextLeavesRoomForTheArrowAndThePictureColumn)
    {
        juce::ComboBox plain;
        plain.setSize (100, 24);
        auto* label = dynamic_cast<juce::Label*> (plain.getChildComponent (0));
        ASSERT_NE (label, nullptr);
        // In a 100-wide box the label ends at x 83, leaving the last 17 pixels for the arrow.
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 1, 82, 22));
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), 13.0f);

        PictureBox pictured (24);
        pictured.setSize (100, 24);
        // A 24-wide picture column moves the label's left edge from 1 to 29, 28 further, and
        // narrows it by the same amount, from 82 to 54.
        EXPECT_EQ (pictured.getChildComponent (0)->getBounds(), juce::Rectangle<int> (29, 1, 54, 22));
    }

    TEST_F (LookAndFeelTest, ComboBoxDrawsItsDoubleChevronAndTheChosenItemsPicture)
    {
        PictureBox box (24);
        box.setSize (100, 24);
        box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff515151));
        box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
        // Id 1 is "Red", value 0, the one item with a picture.
        box.setSelectedId (1, juce::dontSendNotification);

        const auto image = render (box);
        // Chevrons through (82, 9) (88, 3) (94, 9) and (82, 15) (88, 21) (94, 15), arrow alpha 0.9.
        EXPECT_GT (image.getPixelAt (88, 4).getBrightness(), 0.8f);
        EXPECT_GT (image.getPixelAt (88, 20).getBrightness(), 0.8f);
        EXPECT_GT (image.getPixelAt (85, 6).getBrightness(), 0.6f);
        EXPECT_EQ (argbAt (image, 88, 12), "FF515151");
        EXPECT_EQ (argbAt (image, 75, 3), "FF515151");
        // The picture, 16 x 16 in a column 24 wide, at (6, 4).
        EXPECT_EQ (argbAt (image, 6, 4), "FFFF0000");
        EXPECT_EQ (argbAt (image, 21, 19), "FFFF0000");
        // One pixel left of the picture, the box's background shows again.
        EXPECT_EQ (argbAt (image, 5, 12), "FF515151");
        // Corners rounded by 3; outline in the scheme's white.
        EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 0x20);
        // The outline runs along the top edge in white.
        EXPECT_EQ (argbAt (image, 50, 0), "FFFFFFFF");

        box.setSelectedId (2, juce::dontSendNotification); // an item without a picture
        EXPECT_EQ (argbAt (render (box), 10, 10), "FF515151");

        box.setEnabled (false); // arrow at alpha 0.2
        // At alpha 0.2 the arrow's brightest point falls below half.
        EXPECT_LT (render (box).getPixelAt (88, 4).getBrightness(), 0.5f);
    }

    TEST_F (LookAndFeelTest, ComboBoxInsideAChoicePropertyHasSquareCorners)
    {
        juce::Value value (1);
        juce::ChoicePropertyComponent property (value, "Sample rate", {"44.1 kHz", "48 kHz"}, {1, 2});
        property.setSize (300, 25);
        juce::ComboBox* box = nullptr;
        // The last combo box among the property's children is the one checked.
        for (auto* child : property.getChildren())
            if (auto* combo = dynamic_cast<juce::ComboBox*> (child))
                box = combo;
        ASSERT_NE (box, nullptr);
        ASSERT_GT (box->getWidth(), 0);
        // Opaque white at (0, 0) means the outline reaches the corner square, unlike a box on its
        // own, whose corner is nearly transparent.
        EXPECT_EQ (argbAt (render (*box), 0, 0), "FFFFFFFF");
    }

    TEST_F (LookAndFeelTest, ComboBoxPopupIsAtLeastAsWideAsTheBoxInOneColumn)
    {
        juce::ComboBox box;
        box.addItem ("44.1 kHz", 1);
        box.addItem ("48 kHz", 2);
        box.setSelectedId (2, juce::dontSendNotification);
        box.setSize (130, 29);
        juce::Label label;
        label.setSize (100, 27);

        // The popup is anchored to the box, at least the box's 130 wide and in one column. It
        // takes its item height, 27, from the label and opens on the chosen id 2.
        const auto options = lookAndFeel.getOptionsForComboBoxPopupMenu (box, label);
        EXPECT_EQ (options.getTargetComponent(), &box);
        EXPECT_EQ (options.getMinimumWidth(), 130);
        EXPECT_EQ (options.getMaximumNumColumns(), 1);
        EXPECT_EQ (options.getStandardItemHeight(), 27);
        EXPECT_EQ (options.getInitiallySelectedItemId(), 2);
    }

    /** A slider that lays itself out, as the library's bound sliders do. */
    class SelfLaidSlider : public juce::Slider, public SliderBounds
    {
    public:
        juce::Rectangle<int> calcSliderBounds (juce::Rectangle<int> area) const override
        {
            // Taking 5 pixels off each side and 10 off the top and bottom, a 60 x 200 slider gets
            // (5, 10, 50, 180).
            return area.reduced (5, 10);
        }
    };

    TEST_F (LookAndFeelTest, LibrarySlidersDecideTheirAreaAndShowNoTextBox)
    {
        SelfLaidSlider own;
        own.setSize (60, 200);
        const auto layout = lookAndFeel.getSliderLayout (own);
        EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (5, 10, 50, 180));
        EXPECT_TRUE (layout.textBoxBounds.isEmpty());

        juce::Slider framework (juce::Slider::LinearVertical, juce::Slider::TextBoxBelow);
        framework.setSize (60, 200);
        // A slider that does not decide its own area keeps the framework's text box.
        EXPECT_FALSE (lookAndFeel.getSliderLayout (framework).textBoxBounds.isEmpty());
    }

    TEST_F (LookAndFeelTest, TableHeaderCellsIgnoreTheMouseAndInsetTheirTextAndSortArrow)
    {
        juce::TableHeaderComponent header;
        header.setColour (juce::TableHeaderComponent::textColourId, juce::Colours::white);

        auto draw = [&] (bool over, bool down, int flags)
        {
            juce::Image image (juce::Image::ARGB, 200, 24, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff808080));
            lookAndFeel.drawTableHeaderColumn (g, header, "Channel name that runs on and on", 1, 200, 24, over, down,
                                               flags);
            return image;
        };

        // The reference image, drawn with the mouse neither over nor down.
        const auto forwards = draw (false, false, juce::TableHeaderComponent::sortedForwards);
        for (auto [over, down] : {std::pair{true, false}, {false, true}})
        {
            // Hovering and pressing must each produce exactly the reference pixels.
            const auto touched = draw (over, down, juce::TableHeaderComponent::sortedForwards);
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 200; ++x)
                    ASSERT_EQ (touched.getPixelAt (x, y), forwards.getPixelAt (x, y)) << x << "," << y;
        }

        // Text inside (10, 0, 168, 24): white ink only there.
        const auto columns = inkColumns (forwards, 0.9f);
        ASSERT_FALSE (columns.empty());
        EXPECT_GE (columns.front(), 10);
        EXPECT_LT (columns.back(), 178);

        // The arrow fits (180, 2, 8, 20) with its proportions kept: 8 x 6.4, from y 8.8 to 15.2.
        // Forwards it points up (narrow at the top), backwards down.
        auto darkened = [] (const juce::Image& image, int x, int y)
        { return image.getPixelAt (x, y).getBrightness() < 0.45f; };
        const auto backwards = draw (false, false, juce::TableHeaderComponent::sortedBackwards);
        // The arrow is dark near its base at y 14 but not near its tip at y 9, so it points up
        // when sorted forwards. Sorted backwards, the two readings swap.
        EXPECT_TRUE (darkened (forwards, 181, 14));
        EXPECT_FALSE (darkened (forwards, 181, 9));
        EXPECT_TRUE (darkened (backwards, 181, 9));
        EXPECT_FALSE (darkened (backwards, 181, 14));
        for (const auto& image : {forwards, backwards})
            for (auto [x, y] : {std::pair{179, 12}, {188, 12}, {184, 7}, {184, 16}})
                EXPECT_FALSE (darkened (image, x, y)) << x << "," << y;
        // Without a sort flag there is no arrow, not even at the middle of its box.
        EXPECT_FALSE (darkened (draw (false, false, 0), 184, 12));
    }
} // namespace
} // namespace sorvik::test
