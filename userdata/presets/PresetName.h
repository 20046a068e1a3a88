#pragma once

#include <juce_core/juce_core.h>

namespace sorvik::presets
{
/**
    Why a preset name cannot become a file in the preset folder, as a translated text for
    the user; an empty text when it can. Only a name holding a path separator is refused:
    its file would lie elsewhere than in the folder, where the list never shows it (or, by
    "..", outside the folder altogether). Anything else is used as it comes: dots ("..",
    "Take..2") and blanks stay in the file's name, inside the folder, and a name too long
    for a file name fails when its file is written.
*/
juce::String checkPresetName (const juce::String& name);

/**
    The name of the temporary file written beside a preset file before it replaces the
    file: hidden, never ending in a preset suffix, and short enough for any preset file's
    folder whatever the preset's name.
*/
juce::String temporaryFileName (const juce::String& presetFileName);
} // namespace sorvik::presets
