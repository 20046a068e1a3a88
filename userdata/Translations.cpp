#include "userdata/Translations.h"

#include "userdata/OutsideText.h"
#include "userdata/Platform.h"
#include "userdata/SharedConstants.h"

#include <spdlog/spdlog.h>

#include <map>
#include <string>
#include <string_view>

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

    /** Whether the reader, given this trimmed line, looks for a quote past its end. */
    bool runsPastItsEnd (const juce::String& line)
    {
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

    /**
        The framework's escapes (\", \', \t, \r, \n; any other backslash stays), in one pass over the
        bytes: the backslash and what follows it are ASCII, never part of a longer character.
    */
    juce::String unescaped (const juce::String& text)
    {
        const std::string_view bytes (text.toRawUTF8());
        if (bytes.find ('\\') == std::string_view::npos)
            return text;
        std::string out;
        out.reserve (bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i)
        {
            auto c = bytes[i];
            if (c == '\\' && i + 1 < bytes.size())
            {
                switch (bytes[i + 1])
                {
                    case '"': c = '"'; break;
                    case '\'': c = '\''; break;
                    case 't': c = '\t'; break;
                    case 'r': c = '\r'; break;
                    case 'n': c = '\n'; break;
                    default: break;
                }
                if (c != '\\')
                    ++i;
            }
            out += c;
        }
        return juce::String::fromUTF8 (out.data(), static_cast<int> (out.size()));
    }

    /**
        What the framework's reader takes from a "countries:" line: its words (a quoted one whole), none of them empty;
        without its removal of the empty ones one by one.
    */
    void addCountries (juce::StringArray& countries, const juce::String& words)
    {
        juce::StringArray tokens;
        tokens.addTokens (words, true);
        for (const auto& token : tokens)
            if (const auto trimmed = token.trim(); trimmed.isNotEmpty())
                countries.add (trimmed);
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
    return lines.strings.removeIf ([] (const juce::String& line) { return runsPastItsEnd (line.trim()); }) == 0
               ? text
               : lines.joinIntoString ("\n");
}

std::unique_ptr<juce::LocalisedStrings> fromText (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text);
    std::map<juce::String, juce::String> translations;
    juce::String language;
    juce::StringArray countries;
    for (const auto& untrimmed : lines)
    {
        const auto line = untrimmed.trim();
        if (line.startsWithChar ('"'))
        {
            if (runsPastItsEnd (line))
                continue;
            const auto closing = findCloseQuote (line, 1);
            const auto original = unescaped (line.substring (1, closing));
            if (original.isEmpty())
                continue;
            const auto opening = findCloseQuote (line, closing + 1);
            const auto translated = unescaped (line.substring (opening + 1, findCloseQuote (line, opening + 1)));
            if (translated.isEmpty())
                continue;
            translations.insert_or_assign (original, translated);
            if (translations.size() > maximumEntries)
                return nullptr;
        }
        else if (line.startsWithIgnoreCase ("language:"))
            language = line.substring (9).trim();
        else if (line.startsWithIgnoreCase ("countries:"))
            addCountries (countries, line.substring (10).trim());
    }

    // The framework's own reader fills the table line by line, searching it whole for each; its table takes them
    // all at once in time that grows with them, but only through the reference the translations give out.
    auto strings = std::make_unique<juce::LocalisedStrings> ("language: " + language, false);
    const_cast<juce::StringArray&> (strings->getCountryCodes()) = std::move (countries);
    const_cast<juce::StringPairArray&> (strings->getMappings()).addMap (translations);
    return strings;
}

std::unique_ptr<juce::LocalisedStrings> read (const juce::File& file)
{
    // A folder, a pipe or a device under the name would hang or flood the start: only a
    // regular file of sensible size is read, from the one descriptor opened.
    const auto content = outside::readFileBytes (file, maximumFileSize);
    if (content.outcome == outside::FileRead::missing)
        return nullptr;
    if (content.outcome != outside::FileRead::read)
    {
        spdlog::warn ("The translations \"{}\" are not read: {}.", file.getFullPathName().toStdString(),
                      content.outcome == outside::FileRead::tooLarge     ? "the file is too large"
                      : content.outcome == outside::FileRead::notRegular ? "it is not a regular file"
                                                                         : "it cannot be read");
        return nullptr;
    }
    auto strings = fromText (outside::textFromBytes (content.bytes));
    if (strings == nullptr)
        spdlog::warn ("The translations \"{}\" are not read: they hold more than {} texts.",
                      file.getFullPathName().toStdString(), maximumEntries);
    return strings;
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
