#include "userdata/Translations.h"

#include "userdata/Platform.h"
#include "userdata/SharedConstants.h"

#include <spdlog/spdlog.h>

#include <sys/stat.h>

namespace sorvik::translations
{
namespace
{
    /**
        Where the framework's reader ends a quoted text that starts at index start: at the
        next double quote not preceded by a backslash, or at the end of the line. Its
        reader does the same but starts one past that end when a quote is missing, which
        is what completeText keeps it from doing.
    */
    int findCloseQuote (const juce::String& line, int start)
    {
        juce::juce_wchar last = 0;
        for (auto t = line.getCharPointer() + start;; ++start)
        {
            const auto c = t.getAndAdvance();
            if (c == 0 || (c == '"' && last != '\\'))
                return start;
            last = c;
        }
    }

    /** Whether the reader, given this line, looks for a quote past its end. */
    bool runsPastItsEnd (const juce::String& untrimmed)
    {
        const auto line = untrimmed.trim();
        if (! line.startsWithChar ('"'))
            return false;
        const auto length = line.length();
        const auto closing = findCloseQuote (line, 1);
        if (closing == 1)
            return false; // an empty text: the reader skips the line
        if (closing >= length)
            return true;
        return findCloseQuote (line, closing + 1) >= length;
    }
} // namespace

juce::File fileFor (const juce::String& languageCode)
{
    return platform::userDocumentsDirectory()
        .getChildFile (co::dataSubdir)
        .getChildFile ("translations")
        .getChildFile (languageCode + ".txt");
}

juce::String completeText (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text);
    return lines.strings.removeIf (runsPastItsEnd) == 0 ? text : lines.joinIntoString ("\n");
}

std::unique_ptr<juce::LocalisedStrings> read (const juce::File& file)
{
    // A folder, a pipe or a device under the name would hang or flood the start: only a
    // regular file of sensible size is read.
    struct stat st
    {
    };
    if (::stat (file.getFullPathName().toRawUTF8(), &st) != 0)
        return nullptr;
    if (! S_ISREG (st.st_mode) || st.st_size > maximumFileSize)
    {
        spdlog::warn ("The translations \"{}\" are not read: {}.", file.getFullPathName().toStdString(),
                      S_ISREG (st.st_mode) ? "the file is too large" : "it is not a regular file");
        return nullptr;
    }
    return std::make_unique<juce::LocalisedStrings> (completeText (file.loadFileAsString()), false);
}

bool load (const juce::String& languageCode)
{
    if (languageCode.isEmpty())
        return false;
    auto strings = read (fileFor (languageCode));
    if (strings == nullptr)
        return false;
    juce::LocalisedStrings::setCurrentMappings (strings.release());
    return true;
}
} // namespace sorvik::translations
