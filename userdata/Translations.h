#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/**
    The user's translations: ~/Documents/SORVIK/TONVANE/translations/<language>.txt, in
    the framework's format ("English" = "Translated", one a line, with "language:" and
    "countries:" lines). The file is the user's own and may be anything: it is read only
    when it is a regular file of sensible size, and its text is completed before the
    framework's reader sees it.
*/
namespace sorvik::translations
{
/** Larger than any translation of the program's few hundred texts by far. */
inline constexpr juce::int64 maximumFileSize = 4 * 1024 * 1024;

/** The translations file for a language code ("de"). */
juce::File fileFor (const juce::String& languageCode);

/**
    The text with every line dropped that opens a text in double quotes but ends before
    the translation's opening quote: the framework's reader looks for that quote past
    the end of such a line, and the line holds no translation to lose. Lines the reader
    takes as they are stay as they are.
*/
juce::String completeText (const juce::String& text);

/** The translations in a file, with case-sensitive keys; null when it is no regular file or too large. */
std::unique_ptr<juce::LocalisedStrings> read (const juce::File& file);

/**
    Installs the translations for the language as the framework's current ones, replacing
    any earlier ones; false (and nothing changes) when there are none to read.
*/
bool load (const juce::String& languageCode);
} // namespace sorvik::translations
