#include "userdata/Tooltips.h"

#include "userdata/OutsideText.h"
#include "userdata/Platform.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace sorvik::tooltips
{
namespace
{
    // The reader works on the file's UTF-8 bytes: the characters it looks for are all ASCII, so
    // they never occur inside a multi-byte character, and every step moves forward only.
    using Bytes = std::string_view;

    /** The number of characters in UTF-8 bytes: every byte but the continuation bytes starts one. */
    std::size_t characterCount (Bytes text)
    {
        return static_cast<std::size_t> (std::count_if (
            text.begin(), text.end(), [] (char c) { return (static_cast<unsigned char> (c) & 0xc0) != 0x80; }));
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

    // Each entry is a number, "=", and the text between two double quotes. The first thing that
    // does not fit that shape ends the reading; what was read before it stays.
    while (pos < all.size())
    {
        const auto equals = all.find ('=', pos);
        if (equals == Bytes::npos || characterCount (all.substr (pos, equals - pos)) < 2)
            break;
        if (equals + 1 >= all.size() || all[equals + 1] != '"')
            break;
        const auto textStart = equals + 2;
        const auto closing = all.find ('"', textStart);
        if (closing == Bytes::npos)
            break;

        const auto entryText = all.substr (textStart, closing - textStart);
        // The control number is the leading decimal integer as the C library's atoi reads it (0 where there is
        // none), kept to 32 bits; strtoll holds a number beyond its range at that range, where atoi is undefined.
        // It reads a copy of the text before the "=" alone, so that nothing reads on to the file's end.
        const std::string number (all.substr (pos, equals - pos));
        entries[static_cast<std::uint32_t> (std::strtoll (number.c_str(), nullptr, 10))] =
            juce::String::fromUTF8 (entryText.data(), static_cast<int> (entryText.size()));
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
