#pragma once

#include <juce_core/juce_core.h>

#include <string>

/**
    What the program asks of the platform for its user data: where the user's documents
    live, which language the user reads, and folders only the user can reach. Everything
    that builds a path under the documents folder or picks a language file goes through here.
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

/**
    Makes folder (and what is missing above it) and checks that it is private: a real
    folder, not a link, owned by the user, with mode 0700 (a folder of the user's with
    other access is put back to 0700). Whether it is private now.
*/
bool makePrivateFolder (const juce::File& folder);

/**
    Renames from to to without replacing what lies at to: false with errno EEXIST when that name is taken (on a file
    system that cannot refuse to replace, by a look just before), else with the errno of rename.
*/
bool renameToFreeName (const std::string& from, const std::string& to);
} // namespace sorvik::platform
