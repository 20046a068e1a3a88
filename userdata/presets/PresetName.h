#pragma once

#include <juce_core/juce_core.h>

namespace sorvik::presets
{
/**
    Why a preset name cannot become a file in the preset folder, as a translated text for
    the user; an empty text when it can. A name is refused when it is empty, holds a path
    separator, "..", or a control character, is nothing but dots, or would make a file
    name longer than a file system allows: the preset's file, or the temporary file that
    saving writes beside it first.
*/
juce::String checkPresetName (const juce::String& name, const juce::String& fileTag);

/** The name of the temporary file written beside a preset file before it replaces the file. */
juce::String temporaryFileName (const juce::String& presetFileName);
} // namespace sorvik::presets
