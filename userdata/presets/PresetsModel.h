#pragma once

#include "userdata/ChoiceLists.h"
#include "tree/Path.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace sorvik::presets
{
/**
    The presets of one scope (one processor kind, or the whole Kordan 6): where their files lie, which file a name
    stands for and which presets exist. All preset files share one folder, Documents/SORVIK/KORDAN6/Presets; a file
    belongs to a scope by its tag, as in Vocal.compressor.preset. The model knows nothing of the files' contents.
*/
class PresetsModel
{
public:
    struct Scope
    {
        juce::String fileTag;
        juce::String subfolder; // below the preset folder; empty in every scope of the program
        ref::Path scopePath;    // the group a preset holds; empty for the whole tree
    };

    explicit PresetsModel (Scope&& scope);

    /** The preset folder; created with its parents when create is true (a failure shows at the write). */
    juce::File getPresetsDirectory (bool create) const;

    /**
        The file of a preset name, directly inside the preset folder, or an invalid File when the name cannot be a
        preset's (checkPresetName tells why); nothing is created for a refused name.
    */
    juce::File buildFilePath (const juce::String& name, bool create) const;

    /** Lists the folder anew: one name per file ending in ".<tag>.preset", in listing order. */
    void loadPresetNames();

    /** One choice item per name, in order, each with a fresh value from the item counter. */
    std::vector<co::EnumItem> getPresetsAsEnumItems() const;

    /** The suffix of the scope's files, ".<tag>.preset". */
    juce::String fileSuffix() const { return "." + fileTag + ".preset"; }

    juce::String fileTag;
    juce::String subfolder;
    ref::Path scopePath;
    std::vector<juce::String> presetNames;
    mutable std::int32_t nextItemId = 10;
};
} // namespace sorvik::presets
