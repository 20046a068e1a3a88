/*
 * Answers platform questions: where the user's documents are, with an override for the whole
 * process, which language code the system asks for, how to make a folder only the current user may
 * enter, and how to rename without replacing an existing name.
 */
#include "userdata/Platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace sorvik::platform
{
namespace
{
    // A function-local static holds the override; an empty File means none is set.
    juce::File& documentsOverride()
    {
        static juce::File folder;
        return folder;
    }
} // namespace

juce::File userDocumentsDirectory()
{
    if (documentsOverride() != juce::File())
        return documentsOverride();
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

void overrideUserDocumentsDirectory (const juce::File& folder)
{
    documentsOverride() = folder;
}

juce::String languageCodeFromLocaleName (const juce::String& localeName)
{
    // Cuts at the first territory, codeset or modifier separator: pt_BR.UTF-8 gives pt and
    // sr@latin gives sr.
    auto code = localeName.upToFirstOccurrenceOf ("_", false, false)
                    .upToFirstOccurrenceOf ("-", false, false)
                    .upToFirstOccurrenceOf (".", false, false)
                    .upToFirstOccurrenceOf ("@", false, false)
                    .trim();

    // The code becomes part of a file name: only plain letters make a language code.
    if (code.isEmpty() || code == "C" || code == "POSIX" ||
        ! code.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        return "en";
    return code.toLowerCase();
}

juce::String systemLanguageCode()
{
#if JUCE_MAC
    // The current locale's language code (kCFLocaleLanguageCode).
    return languageCodeFromLocaleName (juce::SystemStats::getUserLanguage());
#else
    // POSIX precedence of the locale variables for messages.
    for (auto* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (auto* value = std::getenv (variable); value != nullptr && *value != 0)
            return languageCodeFromLocaleName (juce::String::fromUTF8 (value));
    // With no variable set, or all of them empty, English.
    return "en";
#endif
}
bool makePrivateFolder (const juce::File& folder)
{
    // The parent is created first, since mkdir makes only one level.
    if (folder == juce::File() || ! folder.getParentDirectory().createDirectory())
        return false;
    const auto path = folder.getFullPathName().toStdString();
    // An entry that already exists passes here and is checked below.
    if (::mkdir (path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st
    {
    };
    // lstat does not follow a link, so a link at the path is refused, as is a folder owned by
    // another user.
    if (::lstat (path.c_str(), &st) != 0 || ! S_ISDIR (st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // The mode is changed only when it is not already 0700.
    return (st.st_mode & 0777) == 0700 || ::chmod (path.c_str(), 0700) == 0;
}

bool renameToFreeName (const std::string& from, const std::string& to)
{
    // With RENAME_NOREPLACE the call fails with EEXIST instead of replacing the target.
    if (::renameat2 (AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only EINVAL and ENOSYS mean the flag is not supported; other errors are failures.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot refuse to replace: look first.
    struct stat st
    {
    };
    if (::lstat (to.c_str(), &st) == 0)
    {
        // Set to EEXIST so that callers see the same error as from renameat2.
        errno = EEXIST;
        return false;
    }
    return ::rename (from.c_str(), to.c_str()) == 0;
}
} // namespace sorvik::platform
