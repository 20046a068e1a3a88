#include "userdata/presets/PresetName.h"

namespace sorvik::presets
{
namespace
{
    constexpr int maximumFileNameBytes = 255;

    bool hasControlCharacter (const juce::String& name)
    {
        for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p < 0x20 || *p == 0x7f)
                return true;
        return false;
    }
} // namespace

juce::String checkPresetName (const juce::String& name, const juce::String& fileTag)
{
    if (name.trim().isEmpty())
        return juce::translate ("Please enter a name for the preset.");
    if (name.containsAnyOf ("/\\"))
        return juce::translate ("A preset name cannot contain / or \\.");
    if (hasControlCharacter (name))
        return juce::translate ("A preset name cannot contain control characters.");
    if (name.containsOnly (".") || name.contains (".."))
        return juce::translate ("A preset name cannot be only dots or contain \"..\".");
    if (temporaryFileName (name + "." + fileTag + ".preset").getNumBytesAsUTF8() > maximumFileNameBytes)
        return juce::translate ("The preset name is too long.");
    return {};
}

juce::String temporaryFileName (const juce::String& presetFileName)
{
    // Hidden, and without the preset suffix at its end: no listing takes it for a preset.
    return "." + presetFileName + ".tmp";
}
} // namespace sorvik::presets
