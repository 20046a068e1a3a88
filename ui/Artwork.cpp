#include "ui/Artwork.h"

#include <TonvaneArt.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::component
{
namespace
{
    juce::Image loadFile (const juce::String& fileName)
    {
        for (int i = 0; i < TonvaneArt::namedResourceListSize; ++i)
        {
            if (fileName != TonvaneArt::originalFilenames[i])
                continue;

            int size = 0;
            const char* data = TonvaneArt::getNamedResource (TonvaneArt::namedResourceList[i], size);
            return juce::ImageCache::getFromMemory (data, size);
        }
        return {};
    }
} // namespace

MultiRes loadPicture (const juce::String& name)
{
    if (name.containsChar ('@')) // "name@2x" is half of a picture, not one of its own
        return {};
    return {loadFile (name + ".png"), loadFile (name + "@2x.png")};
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
    names.sort (false);
    return names;
}
} // namespace sorvik::component
