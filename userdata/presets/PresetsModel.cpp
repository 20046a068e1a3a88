#include "userdata/presets/PresetsModel.h"

#include "userdata/Platform.h"
#include "userdata/SharedConstants.h"
#include "userdata/presets/PresetName.h"

namespace sorvik::presets
{
PresetsModel::PresetsModel (Scope&& scope)
    : fileTag (std::move (scope.fileTag))
    , subfolder (std::move (scope.subfolder))
    , scopePath (std::move (scope.scopePath))
{
}

juce::File PresetsModel::getPresetsDirectory (bool create) const
{
    auto relative = co::presetsSubdir + "/Presets";
    if (subfolder.isNotEmpty())
        relative << "/" << subfolder;

    const auto folder = platform::userDocumentsDirectory().getChildFile (relative);
    if (create)
        folder.createDirectory();
    return folder;
}

juce::File PresetsModel::buildFilePath (const juce::String& name, bool create) const
{
    if (checkPresetName (name).isNotEmpty())
        return {};

    // Joined by hand: the framework would read a name that starts with "~" as a home folder.
    const auto folder = getPresetsDirectory (create);
    const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + name + fileSuffix());
    return file.getParentDirectory() == folder ? file : juce::File();
}

void PresetsModel::loadPresetNames()
{
    const auto suffix = fileSuffix();
    const auto files =
        getPresetsDirectory (false).findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::yes);
    presetNames.clear();
    presetNames.reserve (static_cast<std::size_t> (files.size()));

    for (const auto& file : files)
    {
        // Only files whose tag matches exactly, with a name before it. A file's name holds no separator and fits the
        // file system, so every listed name leads back to its file.
        const auto fileName = file.getFileName();
        if (fileName.endsWith (suffix) && fileName.length() > suffix.length())
            presetNames.push_back (fileName.dropLastCharacters (suffix.length()));
    }
}

std::vector<co::EnumItem> PresetsModel::getPresetsAsEnumItems() const
{
    std::vector<co::EnumItem> items;
    items.reserve (presetNames.size());
    for (const auto& name : presetNames)
    {
        items.push_back ({nextItemId, name, nullptr});
        nextItemId = nextItemId > 2147483630 ? 10 : nextItemId + 1;
    }
    return items;
}
} // namespace sorvik::presets
