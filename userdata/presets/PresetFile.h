#pragma once

#include "tree/TreeData.h"
#include "userdata/presets/PresetsModel.h"

#include <juce_core/juce_core.h>

/**
    Saving, deleting and loading preset files: what the preset selector does with a name. A preset file is one JSON
    object: "name", "presetVersion" 2, "scope" (the last element of the scope path, only when there is one) and
    "payload", the writable values of the scope's group without the hardware box and the automatic make-up switches.
    Files without a version, or of version 1, are converted to the current layout when loaded; a file of any other
    version is read as one of version 2, its values held to the controls' ranges as every file's are.
*/
namespace sorvik::presets
{
/** The preset object of the scope's group as it is now, or a void var when the group does not exist. */
juce::var buildPresetObject (const PresetsModel& model, const tree::TreeData& treeData, const juce::String& name);

/**
    Writes the preset through a temporary file beside it, replacing the file of the same name as a whole (and one whose
    name differs only in letter case), then lists the model anew. On failure nothing changes on disk and the result
    holds the text to show.
*/
juce::Result savePreset (PresetsModel& model, const tree::TreeData& treeData, const juce::String& name);

/** Deletes the preset's file and lists the model anew; fails when there is no such file. */
juce::Result deletePreset (PresetsModel& model, const juce::String& name);

struct LoadResult
{
    enum class Outcome
    {
        loaded,        // the payload was written into the scope's group
        nothingLoaded, // a valid preset file without a payload for this tree
        unreadable,    // missing, unreadable or no preset object: nothing changed
    };

    Outcome outcome;

    /** Whether the selector makes the name its current preset: yes unless the file was unreadable. */
    bool becomesCurrent() const noexcept { return outcome != Outcome::unreadable; }
};

/**
    Reads the preset, takes each of its numbers back to the value the interface stored when the file was saved
    (serialize::roundToStoredValues), holds its values to what the controls offer (limitPresetPayload) and writes them
    into the scope's group as one bulk write (the tree data's flag is raised around it), so that the values reach the
    device at once. A preset saved and loaded back so gives the interface what it held, and saves again as it was.
*/
LoadResult loadPreset (const PresetsModel& model, const tree::TreeData& treeData, const juce::String& name);
} // namespace sorvik::presets
