#include "ui/Fonts.h"

#include "userdata/Platform.h"

#include <cstdlib>
#include <map>
#include <utility>

namespace sorvik::fonts
{
juce::String chooseFontName (const juce::String& translationLanguage, const juce::String& systemLanguageCode)
{
    if (translationLanguage == "Chinese" && systemLanguageCode == "zh")
        return "PingFang SC";
    return "Arial";
}

namespace
{
    /**
        The framework finds fonts in .ttf and .otf files only, while Debian keeps its Chinese,
        Japanese and Korean fonts in collections (.ttc). A link to each collection under a name
        it accepts, in a private folder, makes every face of them available. Done once, and only
        when a family is asked for that the plain scan did not find.
    */
    void makeFontCollectionsReadable()
    {
        static bool done = false;
        if (std::exchange (done, true))
            return;

        const auto cacheHome = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", "~/.cache");
        const auto links = juce::File (cacheHome).getChildFile ("tonvane").getChildFile ("font-collections");
        if (! links.createDirectory())
            return;

        for (const auto& folder : {juce::File ("/usr/share/fonts"), juce::File ("/usr/local/share/fonts")})
            for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*.ttc"))
                entry.getFile().createSymbolicLink (
                    links.getChildFile (entry.getFile().getFileNameWithoutExtension() + ".otf"), true);

        juce::Typeface::scanFolderForFonts (links);
    }

    /** Every folder the system keeps fonts in, for a family the first, narrow scan did not find. */
    void scanEveryFontFolder()
    {
        static bool done = false;
        if (std::exchange (done, true))
            return;
        for (const auto& folder : {juce::File ("/usr/share/fonts"), juce::File ("/usr/local/share/fonts"),
                                   juce::File ("~/.local/share/fonts"), juce::File ("~/.fonts")})
            if (folder.isDirectory())
                juce::Typeface::scanFolderForFonts (folder);
    }

    /** The first of the candidates that is installed, or an empty text. */
    juce::String firstInstalled (const juce::StringArray& candidates)
    {
        const auto installed = juce::Font::findAllTypefaceNames();
        for (const auto& candidate : candidates)
            if (installed.contains (candidate))
                return candidate;
        return {};
    }
} // namespace

juce::String installedFamily (const juce::String& family)
{
    // Message thread only, like every font request of the interface.
    static std::map<juce::String, juce::String> resolved;

    if (auto known = resolved.find (family); known != resolved.end())
        return known->second;

    // The installed families that stand in for the ones the interface names, best first.
    // Arial's metrics matter: the layouts are measured in it.
    static const std::map<juce::String, juce::StringArray> standIns{
        {"Arial", {"Liberation Sans", "Arimo"}},
        {"Helvetica", {"Liberation Sans", "Arimo"}},
        {"PingFang SC", {"Noto Sans CJK SC", "WenQuanYi Micro Hei", "WenQuanYi Zen Hei"}},
    };

    const auto standIn = standIns.find (family);
    const auto candidates = standIn != standIns.end() ? standIn->second : juce::StringArray (family);

    auto name = firstInstalled (candidates);
    if (name.isEmpty())
    {
        scanEveryFontFolder();
        name = firstInstalled (candidates);
    }
    if (name.isEmpty())
    {
        makeFontCollectionsReadable();
        name = firstInstalled (candidates);
    }
    if (name.isEmpty())
        name = juce::Font::getDefaultSansSerifFontName();

    return resolved[family] = name;
}

juce::String getFontName()
{
    juce::String translationLanguage;
    if (auto* mappings = juce::LocalisedStrings::getCurrentMappings())
        translationLanguage = mappings->getLanguageName();

    // The locale matters only on the Chinese path; asking for it costs a locale switch.
    const auto languageCode = translationLanguage == "Chinese" ? platform::systemLanguageCode() : juce::String();
    return installedFamily (chooseFontName (translationLanguage, languageCode));
}

juce::Font Default (float height)
{
    return juce::Font (getFontName(), height, juce::Font::plain).withTypefaceStyle ("Regular");
}

namespace
{
    /**
        DejaVu Sans, where installed, else nothing. The framework's first look for fonts may
        have read only the interface font's folder: DejaVu's own folder is read then, once,
        rather than every font on the system in the middle of a paint.
    */
    const juce::String& replacementMarkFamily()
    {
        static const juce::String family = []
        {
            const juce::StringArray dejaVu ("DejaVu Sans");
            if (auto name = firstInstalled (dejaVu); name.isNotEmpty())
                return name;
            for (const auto* folder : {"/usr/share/fonts/truetype/dejavu", "/usr/local/share/fonts/truetype/dejavu"})
                if (juce::File (folder).getChildFile ("DejaVuSans.ttf").existsAsFile())
                    juce::Typeface::scanFolderForFonts (juce::File (folder));
            return firstInstalled (dejaVu);
        }();
        return family;
    }
} // namespace

juce::Font forText (const juce::Font& font, const juce::String& text)
{
    if (! text.containsChar (0xfffd) || replacementMarkFamily().isEmpty())
        return font;
    return juce::Font (replacementMarkFamily(), font.getHeight(), font.getStyleFlags());
}

void scanOnlyTheInterfaceFont()
{
    // The framework reads the variable once, when it first needs a font; a path given by
    // the user stands.
    if (std::getenv ("JUCE_FONT_PATH") != nullptr)
        return;
    for (const auto* folder : {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/liberation"})
        if (juce::File (folder).getChildFile ("LiberationSans-Regular.ttf").existsAsFile())
        {
            setenv ("JUCE_FONT_PATH", folder, 0);
            return;
        }
}
} // namespace sorvik::fonts
