#pragma once

#include <juce_core/juce_core.h>

/**
    The two things the program asks of the platform for its user data: where the user's
    documents live and which language the user reads. Everything that builds a path under
    the documents folder or picks a language file goes through here.
*/
namespace sorvik::platform
{
/** The user's documents folder (~/Documents), or the folder set by overrideUserDocumentsDirectory. */
juce::File userDocumentsDirectory();

/** Points every user-data path at another folder (tests); an empty File restores the platform's. */
void overrideUserDocumentsDirectory (const juce::File& folder);

/** The two-letter-or-so language code of the current locale ("en", "de", "zh"), lower case. */
juce::String systemLanguageCode();

/** The language part of a locale name such as "de_DE.UTF-8"; "en" for "C", "POSIX", empty or odd names. */
juce::String languageCodeFromLocaleName (const juce::String& localeName);
} // namespace sorvik::platform
