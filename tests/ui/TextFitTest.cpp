// Texts in spaces of a fixed size (a translation can be twice as long as the English): a picture
// button's is made smaller down to a floor, then cut with an ellipsis; a text button's is the
// framework's fitted text. Neither is ever cut off unseen at the edge.
#include "UiTest.h"

#include "ui/Fonts.h"
#include "ui/TextButton.h"
#include "ui/TextFit.h"
#include "ui/widgets/Button.h"

namespace sorvik::test
{
namespace
{
    using component::Button;
    using component::CustomTextButton;

    const juce::String ellipsis = juce::String::charToString (static_cast<juce::juce_wchar> (0x2026));

    /** Paints like the screen does and keeps the glyphs drawn, in order. */
    struct GlyphRecorder : juce::LowLevelGraphicsSoftwareRenderer
    {
        explicit GlyphRecorder (const juce::Image& image)
            : juce::LowLevelGraphicsSoftwareRenderer (image)
        {
        }
        void drawGlyph (int glyph, const juce::AffineTransform& t) override
        {
            glyphs.add (glyph);
            juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, t);
        }
        juce::Array<int> glyphs;
    };

    juce::Array<int> glyphsDrawn (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        GlyphRecorder recorder (image);
        juce::Graphics g (recorder);
        c.paintEntireComponent (g, false);
        return recorder.glyphs;
    }

    juce::Array<int> glyphsOf (const juce::String& text, const juce::Font& font)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        font.getGlyphPositions (text.removeCharacters (" "), glyphs, offsets);
        return glyphs;
    }

    /** Whether drawn is the whole text, or the start of it followed by the mark of a cut: never a word cut off
        unseen. */
    bool wholeOrMarked (const juce::Array<int>& drawn, const juce::String& text, const juce::Font& font,
                        const juce::String& cutMark)
    {
        const auto whole = glyphsOf (text, font);
        if (drawn == whole)
            return true;
        const auto mark = glyphsOf (cutMark, font);
        const int kept = drawn.size() - mark.size();
        if (kept <= 0 || kept > whole.size())
            return false;
        for (int i = 0; i < drawn.size(); ++i)
            if (drawn[i] != (i < kept ? whole[i] : mark[i - kept]))
                return false;
        return true;
    }

    using TextFitTest = UiTest;
} // namespace

TEST_F (TextFitTest, aTextThatDoesNotFitIsMadeSmallerDownToAFloorThenCutWithAnEllipsis)
{
    const auto font = fonts::Default (12.0f);
    const float full = font.getStringWidthFloat ("STUMMSCHALTEN");
    const struct
    {
        const char* what;
        juce::String text;
        float width;
        bool smaller, cut;
    } cases[] = {
        {"fits as it is", "MUTE", 60.0f, false, false},
        {"a little too long: smaller, every letter kept", "STUMMSCHALTEN", full * 0.9f, true, false},
        {"far too long: the floor, then the ellipsis", "STUMMSCHALTEN", full * 0.4f, true, true},
        {"two lines, each fitted", "Automatische\nEinrichtung", 40.0f, true, true},
        {"no room at all", "MUTE", 0.0f, true, true},
    };
    for (const auto& c : cases)
    {
        const auto fitted = textFit::fit (c.text, font, c.width, 40.0f);
        EXPECT_EQ (fitted.font.getHeight() < font.getHeight(), c.smaller) << c.what;
        EXPECT_GE (fitted.font.getHeight(), textFit::floorHeight (font)) << c.what;
        EXPECT_GE (textFit::floorHeight (font), 9.0f);
        const auto lines = juce::StringArray::fromLines (c.text);
        ASSERT_EQ (fitted.lines.size(), lines.size()) << c.what;
        bool anyCut = false;
        for (int i = 0; i < lines.size(); ++i)
        {
            const auto& line = fitted.lines[i];
            EXPECT_LE (fitted.font.getStringWidthFloat (line), c.width) << c.what << ": " << line;
            const bool cut = line != lines[i];
            anyCut = anyCut || cut;
            if (cut && line.isNotEmpty())
            {
                EXPECT_TRUE (line.endsWith (ellipsis)) << c.what << ": " << line;
                EXPECT_TRUE (lines[i].startsWith (line.dropLastCharacters (1))) << c.what << ": " << line;
            }
        }
        EXPECT_EQ (anyCut, c.cut) << c.what;
    }
}

TEST_F (TextFitTest, aLongTranslationInAFixedButtonIsDrawnWholeOrMarkedAsCut)
{
    // The strips' MUTE picture button and text buttons, with German texts; the framework marks its cuts with "...".
    const auto muteFont = fonts::Default (12.0f);
    const juce::String muteText ("STUMMSCHALTEN");
    Button mute (ControlId::none, {}, {}, true, false, muteText, {}, muteFont, 0);
    mute.setSize (44, 20);
    const auto mutes = glyphsDrawn (mute);
    EXPECT_FALSE (mutes.isEmpty());
    EXPECT_TRUE (wholeOrMarked (mutes, muteText, muteFont, ellipsis)) << "the MUTE button's text is cut off unseen";

    const struct
    {
        juce::String text;
        int width, height;
    } texts[] = {
        {"Automatische Einrichtung", 90, 24},     // two lines, whole
        {"Manuelle Aktualisierung", 60, 30},      // two lines, the second cut
        {"Zurueck zur vorherigen Seite", 60, 16}, // one line, cut
    };
    for (const auto& t : texts)
    {
        juce::Component parent;
        CustomTextButton button (t.text);
        parent.addAndMakeVisible (button);
        const auto white = juce::Colours::white;
        button.textColor = {white, white, white, white};
        button.font = fonts::Default (13.0f);
        button.setBounds (0, 0, t.width, t.height);
        const auto drawn = glyphsDrawn (button);
        EXPECT_FALSE (drawn.isEmpty()) << t.text;
        EXPECT_TRUE (wholeOrMarked (drawn, t.text, *button.font, "..."))
            << "the text button's text is cut off unseen: " << t.text;
    }
}
} // namespace sorvik::test
