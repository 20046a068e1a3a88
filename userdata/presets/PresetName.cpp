#include "userdata/presets/PresetName.h"

namespace sorvik::presets
{
namespace
{
    constexpr int maximumFileNameBytes = 255;
} // namespace

juce::String checkPresetName (const juce::String& name)
{
    if (name.containsChar (juce::File::getSeparatorChar()))
        return juce::translate ("A preset name cannot contain /.");
    return {};
}

juce::String temporaryFileName (const juce::String& presetFileName)
{
    const auto beside = "." + presetFileName + ".tmp";
    if (beside.getNumBytesAsUTF8() <= maximumFileNameBytes)
        return beside;
    // A name near the limit: the temporary file is named by a digest of the preset file's name instead.
    return ".preset-" + juce::String::toHexString (presetFileName.hashCode64()) + ".tmp";
}
} // namespace sorvik::presets
