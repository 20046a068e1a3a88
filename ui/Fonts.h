#pragma once

#include <juce_graphics/juce_graphics.h>

namespace sorvik::fonts
{
/**
    The family of the user interface font, decided anew at every call: the Chinese
    family when the installed translation's language is "Chinese" and the system's
    language code is "zh", the Latin family otherwise. The name returned is one that is
    installed here (see installedFamily), so text built with it always draws.
*/
juce::String getFontName();

/** The UI font of the given height: getFontName(), plain, typeface style "Regular". */
juce::Font Default (float height);

/**
    The font to draw a text in: font itself, unless the text holds replacement marks
    (U+FFFD, where a file's name has bytes that are no UTF-8), for which neither family of
    the interface has a glyph; then a family that has one (DejaVu Sans, where installed) of
    the same height and style. Where DejaVu Sans is not installed, font itself.
*/
juce::Font forText (const juce::Font& font, const juce::String& text);

/** The family the interface asks for: "Arial", or "PingFang SC" on the Chinese path. */
juce::String chooseFontName (const juce::String& translationLanguage, const juce::String& systemLanguageCode);

/**
    The installed family that stands in for a family the interface names: "Arial" and
    "Helvetica" are drawn with Liberation Sans (same metrics), "PingFang SC" with Noto
    Sans CJK SC. A family that is not installed falls back to the framework's default
    sans-serif, never to a name that would draw nothing.
*/
juce::String installedFamily (const juce::String& family);
/**
    Lets the framework's first look for fonts read only the folder of the interface's own
    family (Liberation Sans, where it is installed), instead of every font on the system,
    which costs the start-up a tenth of a second. A family that is not there is still
    found: installedFamily() reads the other folders when it is first asked for one.
    Call it before anything asks for a font; it does nothing when the user set
    JUCE_FONT_PATH.
*/
void scanOnlyTheInterfaceFont();
} // namespace sorvik::fonts
