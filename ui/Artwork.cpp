/*
 * Finds pictures, vector drawings and text files among the resources compiled into TonvaneArt by
 * their original file names. Every loader goes through one linear name search that yields the
 * bytes and their size. It then decodes them: PNGs through the image cache, SVGs into a new
 * drawable, and text as UTF-8.
 */
#include "ui/Artwork.h"

#include <TonvaneArt.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::component
{
namespace
{
    /** The compiled-in bytes of the file of that name; null when there is none. */
    const char* findFile (const juce::String& fileName, int& size)
    {
        // Exact, case-sensitive name match; the first entry that matches wins.
        for (int i = 0; i < TonvaneArt::namedResourceListSize; ++i)
            if (fileName == TonvaneArt::originalFilenames[i])
                return TonvaneArt::getNamedResource (TonvaneArt::namedResourceList[i], size);
        return nullptr;
    }

    juce::Image loadFile (const juce::String& fileName)
    {
        int size = 0;
        if (const auto* data = findFile (fileName, size))
            return juce::ImageCache::getFromMemory (data, size);
        return {};
    }
} // namespace

MultiRes loadPicture (const juce::String& name)
{
    if (name.containsChar ('@')) // "name@2x" is half of a picture, not one of its own
        return {};
    return {loadFile (name + ".png"), loadFile (name + "@2x.png")};
}

std::unique_ptr<juce::Drawable> loadDrawable (const juce::String& name)
{
    int size = 0;
    if (const auto* data = findFile (name + ".svg", size))
        return juce::Drawable::createFromImageData (data, static_cast<size_t> (size));
    return {};
}

juce::String loadText (const juce::String& fileName)
{
    int size = 0;
    if (const auto* data = findFile (fileName, size))
        return juce::String::fromUTF8 (data, size);
    return {};
}

juce::StringArray pictureNames()
{
    juce::StringArray names;
    for (int i = 0; i < TonvaneArt::namedResourceListSize; ++i)
    {
        const juce::String file (TonvaneArt::originalFilenames[i]);
        if (file.endsWith (".png") && ! file.endsWith ("@2x.png"))
            names.add (file.dropLastCharacters (4));
    }
    // Passing false makes the sort case-sensitive.
    names.sort (false);
    return names;
}
} // namespace sorvik::component
