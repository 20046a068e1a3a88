#include "app/userdata/Tooltips.h"

#include "app/userdata/Platform.h"

namespace sorvik::tooltips
{
namespace
{
    /** Reads a control number: decimal digits only, within 32 bits. */
    bool parseControlNumber (const juce::String& text, std::uint32_t& number)
    {
        if (text.isEmpty() || text.length() > 10 || ! text.containsOnly ("0123456789"))
            return false;
        const auto value = text.getLargeIntValue();
        if (value > static_cast<juce::int64> (std::numeric_limits<std::uint32_t>::max()))
            return false;
        number = static_cast<std::uint32_t> (value);
        return true;
    }

    /** True when the text ends in a line that holds just a number and "=": a next entry's start. */
    bool endsWithEntryStart (const juce::String& text)
    {
        const auto lastBreak = text.lastIndexOfChar ('\n');
        if (lastBreak < 0)
            return false;
        const auto tail = text.substring (lastBreak + 1).trimEnd();
        std::uint32_t unused = 0;
        return tail.endsWithChar ('=') && parseControlNumber (tail.dropLastCharacters (1).trim(), unused);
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
    const auto length = text.length();
    int pos = 0;

    while (true)
    {
        while (pos < length && juce::CharacterFunctions::isWhitespace (text[pos]))
            ++pos;
        if (pos >= length)
            break;

        auto lineEnd = text.indexOfChar (pos, '\n');
        if (lineEnd < 0)
            lineEnd = length;

        // A line that does not start an entry (a heading, a bad number, a blank before the
        // quote) is skipped as a whole.
        const auto equals = text.indexOfChar (pos, '=');
        std::uint32_t number = 0;
        if (equals < 0 || equals >= lineEnd || ! parseControlNumber (text.substring (pos, equals).trim(), number) ||
            text[equals + 1] != '"')
        {
            pos = lineEnd;
            continue;
        }

        const auto textStart = equals + 2;
        const auto closing = text.indexOfChar (textStart, '"');
        if (closing < 0)
            break; // the last entry never closes: nothing after it can be told apart

        auto entryText = text.substring (textStart, closing);
        if (endsWithEntryStart (entryText))
        {
            // The entry lacks its closing quote and ran into the next entry: drop it and
            // go on with the next one.
            pos = textStart + entryText.lastIndexOfChar ('\n') + 1;
            continue;
        }

        entries[number] = std::move (entryText);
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

void Tooltips::loadTooltips (const juce::String& language, const juce::String& fallbackLanguage)
{
    texts.clear();
    const auto folder = getTooltipsDirectory();
    for (const auto& code : {language, fallbackLanguage})
    {
        const auto file = folder.getChildFile ("tooltips_" + code + ".txt");
        if (code.isNotEmpty() && file.existsAsFile())
        {
            texts = parseTooltipText (file.loadFileAsString());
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
