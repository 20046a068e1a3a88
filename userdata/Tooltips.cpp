#include "userdata/Tooltips.h"

#include "userdata/OutsideText.h"
#include "userdata/Platform.h"

#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

namespace sorvik::tooltips
{
namespace
{
    // The reader works on the file's UTF-8 bytes: the characters it looks for are all ASCII, so
    // they never occur inside a multi-byte character, and every step moves forward only.
    using Bytes = std::string_view;

    bool isBlank (char c)
    {
        return c == ' ' || (c >= '\t' && c <= '\r');
    }

    Bytes trimmed (Bytes text)
    {
        while (! text.empty() && isBlank (text.front()))
            text.remove_prefix (1);
        while (! text.empty() && isBlank (text.back()))
            text.remove_suffix (1);
        return text;
    }

    /** Reads a control number: decimal digits only, within 32 bits. */
    std::optional<std::uint32_t> parseControlNumber (Bytes text)
    {
        if (text.empty() || text.size() > 10)
            return std::nullopt;
        std::uint64_t value = 0;
        for (char c : text)
        {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + static_cast<std::uint64_t> (c - '0');
        }
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        return static_cast<std::uint32_t> (value);
    }

    /** True when the text ends in a line that holds just a number and "=": a next entry's start. */
    bool endsWithEntryStart (Bytes text)
    {
        const auto lastBreak = text.rfind ('\n');
        if (lastBreak == Bytes::npos)
            return false;
        auto tail = trimmed (text.substr (lastBreak + 1));
        if (tail.empty() || tail.back() != '=')
            return false;
        tail.remove_suffix (1);
        return parseControlNumber (trimmed (tail)).has_value();
    }

    TooltipDisplayComponent* findDisplay (juce::Component* component)
    {
        for (auto* c = component; c != nullptr; c = c->getParentComponent())
            if (auto* display = dynamic_cast<TooltipDisplayComponent*> (c))
                return display;
        return nullptr;
    }
} // namespace

std::map<std::uint32_t, juce::String> parseTooltipText (const juce::String& text)
{
    std::map<std::uint32_t, juce::String> entries;
    const Bytes all (text.toRawUTF8(), text.getNumBytesAsUTF8());
    std::size_t pos = 0;

    while (true)
    {
        while (pos < all.size() && isBlank (all[pos]))
            ++pos;
        if (pos >= all.size())
            break;

        const auto lineEnd = std::min (all.find ('\n', pos), all.size());
        const auto line = all.substr (pos, lineEnd - pos);

        // A line that does not start an entry (a heading, a bad number, a blank before the
        // quote) is skipped as a whole.
        const auto equals = line.find ('=');
        const auto number =
            equals == Bytes::npos ? std::nullopt : parseControlNumber (trimmed (line.substr (0, equals)));
        if (! number || equals + 1 >= line.size() || line[equals + 1] != '"')
        {
            pos = lineEnd;
            continue;
        }

        const auto textStart = pos + equals + 2;
        const auto closing = all.find ('"', textStart);
        if (closing == Bytes::npos)
            break; // the last entry never closes: nothing after it can be told apart

        const auto entryText = all.substr (textStart, closing - textStart);
        if (endsWithEntryStart (entryText))
        {
            // The entry lacks its closing quote and ran into the next entry: drop it and
            // go on with the next one.
            pos = textStart + entryText.rfind ('\n') + 1;
            continue;
        }

        entries[*number] = juce::String::fromUTF8 (entryText.data(), static_cast<int> (entryText.size()));
        pos = closing + 1;
    }
    return entries;
}

Tooltips::Tooltips()
    : settingsKey{settings::k_general}
{
}

juce::File Tooltips::getTooltipsDirectory (bool)
{
    return platform::userDocumentsDirectory().getChildFile (co::dataSubdir + "/Tooltips");
}

bool Tooltips::installTooltipFile (const juce::String& language, const juce::String& text)
{
    const auto folder = getTooltipsDirectory();
    const auto target = folder.getChildFile ("tooltips_" + language + ".txt");
    if (language.isEmpty() || text.isEmpty() || target.exists() || folder.createDirectory().failed())
        return false;

    // Written aside, then linked in under its name: the link fails when a file of that name exists by then.
    const auto aside = folder.getNonexistentChildFile (".tooltips_" + language, ".partial", false);
    bool installed = aside.replaceWithText (text, false, false, "\n");
    if (installed)
    {
        std::error_code error;
        std::filesystem::create_hard_link (aside.getFullPathName().toStdString(),
                                           target.getFullPathName().toStdString(), error);
        installed = ! error;
    }
    aside.deleteFile();
    return installed;
}

void Tooltips::loadTooltips (const juce::String& language, const juce::String& fallbackLanguage)
{
    texts.clear();
    const auto folder = getTooltipsDirectory();
    for (const auto& code : {language, fallbackLanguage})
    {
        const auto file = folder.getChildFile ("tooltips_" + code + ".txt");
        if (code.isNotEmpty() && file.existsAsFile())
        {
            if (const auto text = outside::readTextFile (file, maximumTooltipFileBytes))
                texts = parseTooltipText (*text);
            return;
        }
    }
}

juce::String Tooltips::getText (std::uint32_t controlNumber) const
{
    const auto found = texts.find (controlNumber);
    return found != texts.end() ? found->second : juce::String();
}

bool Tooltips::areTooltipsShown() const
{
    return settingsKey.getBoolValue (settings::k_showTooltips, true);
}

void displayTooltipTextForControlId (juce::Component* component, ControlId id)
{
    if (! id.namesOneControl())
        return;

    juce::String text;
    if (id.tooltips != nullptr && id.tooltips->areTooltipsShown())
        text = id.tooltips->getText (id.begin);

    // An empty text leaves the display as it was.
    if (component == nullptr || text.isEmpty())
        return;
    if (auto* display = findDisplay (component))
        display->setTooltipText (text);
}

void clearTooltipTextForControlId (juce::Component* component, ControlId id)
{
    if (component == nullptr || ! id.namesOneControl())
        return;
    if (auto* display = findDisplay (component))
        display->setTooltipText ({});
}
} // namespace sorvik::tooltips
