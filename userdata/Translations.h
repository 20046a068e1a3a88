#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/**
    The user's translations: ~/Documents/SORVIK/TONVANE/translations/<language>.txt, in
    the framework's format ("English" = "Translated", one a line, with "language:" and
    "countries:" lines). The file is the user's own and may be anything: it is read only
    when it is a regular file of sensible size, by a reader of the framework's format whose
    time grows with the text.
*/
namespace sorvik::translations
{
/**
    The framework looks a text up by comparing it with every translation in turn, for each
    text it shows, its own included: a file holds at most maximumEntries translations (the
    program has a few hundred texts), in at most maximumFileSize bytes.
*/
inline constexpr std::size_t maximumFileSize = 1024 * 1024;
inline constexpr std::size_t maximumEntries = 2048;

/** The translations file for a language code ("de"). */
juce::File fileFor (const juce::String& languageCode);

/**
    The text with every line dropped that opens a text in double quotes but ends before
    the translation's opening quote: the framework's reader looks for that quote past
    the end of such a line, and the line holds no translation to lose. Lines the reader
    takes as they are stay as they are.
*/
juce::String completeText (const juce::String& text);

/**
    The translations of a text, with case-sensitive keys: what the framework's reader gives
    for completeText (text), in time that grows with the text (the framework's reader
    searches its table for every line, and copies a line anew for every escape in it). Null
    when the text holds more than maximumEntries translations.
*/
std::unique_ptr<juce::LocalisedStrings> fromText (const juce::String& text);

/** The translations in a file; null when it is missing, no regular file, too large or of too many translations. */
std::unique_ptr<juce::LocalisedStrings> read (const juce::File& file);

/**
    Installs the translations for the language as the framework's current ones, replacing
    any earlier ones; false (and nothing changes) when there are none to read.
*/
bool load (const juce::String& languageCode);
} // namespace sorvik::translations
