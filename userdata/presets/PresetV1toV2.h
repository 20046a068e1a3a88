#pragma once

#include "tree/Path.h"

#include <juce_core/juce_core.h>

#include <map>

/**
    Rebuilds a preset object of the old key layout (version 1: keys such as "compressor.threshold", "isMixAMuted" or
    "mixA") in the current one, which nests one object per tree group and names values by the tree's identifiers. A
    renaming only: known keys move to their tree path, every other entry keeps its name, no value changes.
*/
namespace sorvik::presets::presetV1toV2
{
/** The 60 old keys and their relative tree paths; built on first use. */
const std::map<juce::Identifier, ref::Path>& getMap1to2();

/**
    Converts every entry of source into target (passed empty), at every depth. A mapped path loses its first element
    when that element is the scope identifier (the processor a preset of an editor holds).
*/
void copyAndConvertDynamicObjectChildren (juce::DynamicObject* source, juce::DynamicObject* target,
                                          const juce::Identifier& scope);

/**
    Sets value at path below object, creating the objects on the way. An entry on the way that holds no object is
    replaced by one: the value being placed is kept, since a plain value under a group's name could never be loaded
    anyway.
*/
void setDynamicObjectHierarchyProperty (juce::DynamicObject* object, ref::Path path, const juce::var& value);
} // namespace sorvik::presets::presetV1toV2
