#include "UiTest.h"

#include "userdata/Platform.h"
#include "ui/Fonts.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace sorvik::test
{
namespace
{
    TEST (FontChoice, ChineseOnlyWithAChineseTranslationOnAChineseSystem)
    {
        const struct
        {
            const char* translation;
            const char* systemLanguage;
            const char* family;
        } cases[] = {
            {"", "en", "Arial"},              // no translation
            {"", "zh", "Arial"},              // a Chinese system without a translation
            {"Chinese", "en", "Arial"},       // a Chinese translation on an English system
            {"Chinese", "zh", "PingFang SC"}, // the Chinese path
            {"chinese", "zh", "Arial"},       // the language name is compared with its case
            {"German", "zh", "Arial"},
            {"Chinese", "zh-Hans", "Arial"}, // only the bare code counts
        };

        for (const auto& c : cases)
            EXPECT_EQ (fonts::chooseFontName (c.translation, c.systemLanguage), c.family)
                << c.translation << " / " << c.systemLanguage;
    }

    TEST (FontChoice, TheNamedFamiliesAreDrawnWithInstalledStandIns)
    {
        EXPECT_EQ (fonts::installedFamily ("Arial"), "Liberation Sans");
        EXPECT_EQ (fonts::installedFamily ("Helvetica"), "Liberation Sans");
        EXPECT_EQ (fonts::installedFamily ("PingFang SC"), "Noto Sans CJK SC"); // read from a font collection
        EXPECT_EQ (fonts::installedFamily ("Liberation Sans"), "Liberation Sans");
        // A family that is not installed would draw nothing: the default sans-serif takes its place.
        EXPECT_EQ (fonts::installedFamily ("No Such Family"), juce::Font::getDefaultSansSerifFontName());
    }

    /** The current translation for one test; the framework owns the mappings it is given. */
    struct ScopedTranslation
    {
        explicit ScopedTranslation (const juce::String& fileText)
        {
            juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (fileText, false));
        }
        ~ScopedTranslation() { juce::LocalisedStrings::setCurrentMappings (nullptr); }
    };

    /** The system locale for one test, as the environment names it. */
    struct ScopedLocale
    {
        explicit ScopedLocale (const char* name)
        {
            if (const char* old = std::getenv ("LC_ALL"))
                previous = old;
            setenv ("LC_ALL", name, 1);
        }
        ~ScopedLocale()
        {
            if (previous.has_value())
                setenv ("LC_ALL", previous->c_str(), 1);
            else
                unsetenv ("LC_ALL");
        }
        std::optional<std::string> previous;
    };

    TEST (FontChoice, FollowsTheInstalledTranslationAndTheLocaleAtEveryRequest)
    {
        const ScopedLocale chineseSystem ("zh_CN.UTF-8");
        EXPECT_EQ (fonts::getFontName(), "Liberation Sans"); // no translation
        {
            ScopedTranslation german ("language: German\n\"Yes\" = \"Ja\"\n");
            EXPECT_EQ (fonts::getFontName(), "Liberation Sans");
        }
        {
            ScopedTranslation chinese ("language: Chinese\n\"Yes\" = \"是\"\n");
            EXPECT_EQ (fonts::getFontName(), "Noto Sans CJK SC");
            EXPECT_EQ (fonts::Default (12.0f).getTypefaceName(), "Noto Sans CJK SC");

            const ScopedLocale englishSystem ("en_GB.UTF-8");
            EXPECT_EQ (fonts::getFontName(), "Liberation Sans");
        }
        EXPECT_EQ (fonts::getFontName(), "Liberation Sans");
    }

    TEST (FontChoice, DefaultIsAPlainRegularFontOfTheGivenHeight)
    {
        const auto font = fonts::Default (15.0f);
        EXPECT_EQ (font.getTypefaceName(), fonts::getFontName());
        EXPECT_FLOAT_EQ (font.getHeight(), 15.0f);
        EXPECT_EQ (font.getStyleFlags(), juce::Font::plain);
        EXPECT_EQ (font.getTypefaceStyle(), "Regular");
    }

    /** A text drawn in white on black. */
    juce::Image drawn (const juce::String& text, const juce::Font& font)
    {
        juce::Image image (juce::Image::RGB, 200, 40, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawText (text, image.getBounds(), juce::Justification::centred);
        return image;
    }

    int litPixels (const juce::Image& image)
    {
        int lit = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                lit += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
        return lit;
    }

    /** True when the font has real, distinct glyphs for each character (a missing glyph draws the same box for all). */
    bool drawsEach (const juce::Font& font, const juce::String& characters)
    {
        std::vector<juce::Image> images;
        for (auto c : characters)
        {
            images.push_back (drawn (juce::String::charToString (c), font));
            if (litPixels (images.back()) < 10)
                return false;
        }
        for (size_t i = 1; i < images.size(); ++i)
            if (litPixels (images[i]) == litPixels (images[0]))
                return false;
        return true;
    }

    TEST (FontChoice, BothPathsActuallyDrawTheirText)
    {
        EXPECT_TRUE (drawsEach (fonts::Default (20.0f), "Kdz8"));
        const juce::Font chinese (fonts::installedFamily ("PingFang SC"), 20.0f, juce::Font::plain);
        EXPECT_TRUE (drawsEach (chinese, juce::String::fromUTF8 ("输入通道")));
        EXPECT_TRUE (drawsEach (chinese, "Kdz8")); // Chinese texts carry Latin letters and digits too
        EXPECT_TRUE (drawsEach (chinese.boldened(), juce::String::fromUTF8 ("输入")));

        // Arial's metrics: the stand-in must measure text the way the layouts expect.
        EXPECT_NEAR (fonts::Default (100.0f).getStringWidthFloat ("Kordan"), 288.6f, 1.0f);
    }
} // namespace
} // namespace sorvik::test
