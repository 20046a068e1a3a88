#include "ui/Fonts.h"

#include <map>

namespace sorvik::fonts
{
juce::String chooseFontName (const juce::String& translationLanguage, const juce::String& systemLanguageCode)
{
    if (translationLanguage == "Chinese" && systemLanguageCode == "zh")
        return "PingFang SC";
    return "Arial";
}

juce::String installedFamily (const juce::String& family)
{
    // Message thread only, like every font request of the interface.
    static std::map<juce::String, juce::String> resolved;

    if (auto known = resolved.find (family); known != resolved.end())
        return known->second;

    // Installed families that stand in for the ones the interface names, best first. Arial's
    // metrics matter (layouts are measured in it); the Chinese family must be one the
    // framework can read here: it reads .ttf and .otf files but not font collections (.ttc).
    static const std::map<juce::String, juce::StringArray> standIns {
        { "Arial", { "Liberation Sans", "Arimo" } },
        { "Helvetica", { "Liberation Sans", "Arimo" } },
        { "PingFang SC", { "Noto Sans CJK SC", "Droid Sans Fallback" } },
    };

    const auto installed = juce::Font::findAllTypefaceNames();
    auto name = juce::Font::getDefaultSansSerifFontName();

    if (auto standIn = standIns.find (family); standIn != standIns.end())
    {
        for (const auto& candidate : standIn->second)
            if (installed.contains (candidate))
            {
                name = candidate;
                break;
            }
    }
    else if (installed.contains (family))
    {
        name = family;
    }

    return resolved[family] = name;
}

juce::String systemLanguageCode()
{
    // The locale is fixed for the life of the process. Some platforms answer "en-GB" or
    // "en_GB": only the language part counts.
    static const auto code = juce::SystemStats::getUserLanguage()
                                 .upToFirstOccurrenceOf ("-", false, false)
                                 .upToFirstOccurrenceOf ("_", false, false);
    return code;
}

juce::String getFontName()
{
    juce::String translationLanguage;
    if (auto* mappings = juce::LocalisedStrings::getCurrentMappings())
        translationLanguage = mappings->getLanguageName();

    // The locale matters only on the Chinese path; asking for it costs a locale switch.
    const auto languageCode = translationLanguage == "Chinese" ? systemLanguageCode() : juce::String();
    return installedFamily (chooseFontName (translationLanguage, languageCode));
}

juce::Font Default (float height)
{
    return juce::Font (getFontName(), height, juce::Font::plain).withTypefaceStyle ("Regular");
}
} // namespace sorvik::fonts
