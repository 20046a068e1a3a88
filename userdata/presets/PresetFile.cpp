#include "userdata/presets/PresetFile.h"

#include "tree/Identifiers.h"
#include "userdata/OutsideText.h"
#include "userdata/presets/PresetJson.h"
#include "userdata/presets/PresetName.h"
#include "userdata/presets/PresetV1toV2.h"
#include "userdata/presets/ProcessorRanges.h"

#include <filesystem>

namespace sorvik::presets
{
namespace
{
    const juce::Identifier nameKey ("name");
    const juce::Identifier versionKey ("presetVersion");
    const juce::Identifier scopeKey ("scope");
    const juce::Identifier payloadKey ("payload");

    /** The group a preset of the model holds: the root, or the group at the scope path. */
    tree::Group* findTargetGroup (const PresetsModel& model, const tree::TreeData& treeData)
    {
        if (treeData.root == nullptr || model.scopePath.empty())
            return treeData.root.get();
        return tree::findGroup (treeData.root.get(), model.scopePath);
    }

    juce::Result savingFailed()
    {
        return juce::Result::fail (juce::translate ("Saving preset failed."));
    }

    /** Other entries of the folder that name the same preset in other letter case. */
    juce::Array<juce::File> filesDifferingOnlyInCase (const juce::File& file)
    {
        juce::Array<juce::File> twins;
        for (const auto& other : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*",
                                                                           juce::File::FollowSymlinks::no))
        {
            if (other.getFileName() != file.getFileName() && other.getFileName().equalsIgnoreCase (file.getFileName()))
                twins.add (other);
        }
        return twins;
    }

    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        std::error_code error;
        return std::filesystem::equivalent (a.getFullPathName().toStdString(), b.getFullPathName().toStdString(),
                                            error);
    }

    bool writeThroughTemporary (const juce::File& target, const juce::String& text)
    {
        // A name of our own, which fits beside any preset file.
        juce::TemporaryFile temporary (target, target.getSiblingFile (temporaryFileName (target.getFileName())));
        temporary.getFile().deleteFile(); // one left behind by a crash; an output stream would append to it
        {
            juce::FileOutputStream out (temporary.getFile(), 16384);
            if (! out.openedOk())
                return false;
            if (! out.write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
                return false;
            out.flush();
            if (out.getStatus().failed())
                return false;
        }
        return temporary.overwriteTargetFileWithTemporary();
    }

    bool isVersion1 (const juce::DynamicObject& preset)
    {
        // A number is compared before it is made an integer, which a value far out of range does not survive.
        const auto& version = preset.getProperty (versionKey);
        return ! preset.hasProperty (versionKey) ||
               (version.isDouble() ? static_cast<double> (version) >= 1.0 && static_cast<double> (version) < 2.0
                                   : static_cast<int> (version) == 1);
    }

    /** The layout this program writes, and reads of every file but one of version 1. */
    constexpr int currentVersion = 2;
} // namespace

juce::var buildPresetObject (const PresetsModel& model, const tree::TreeData& treeData, const juce::String& name)
{
    auto* group = findTargetGroup (model, treeData);
    if (group == nullptr)
        return {};
    auto payload = serialize::propertyTreeToDynamicObject (group, {id::HardwareBox, id::AutoMakeup});
    if (payload == nullptr)
        return {};

    auto preset = juce::DynamicObject::Ptr (new juce::DynamicObject());
    preset->setProperty (nameKey, name);
    preset->setProperty (versionKey, currentVersion);
    if (! model.scopePath.empty())
        preset->setProperty (scopeKey, model.scopePath.elements.back().name.toString());
    preset->setProperty (payloadKey, juce::var (payload.get()));
    return juce::var (preset.get());
}

juce::Result savePreset (PresetsModel& model, const tree::TreeData& treeData, const juce::String& name)
{
    if (auto refused = checkPresetName (name); refused.isNotEmpty())
        return juce::Result::fail (refused);

    const auto preset = buildPresetObject (model, treeData, name);
    if (preset.isVoid())
        return savingFailed();
    const auto text = formatPresetJson (preset);

    const auto file = model.buildFilePath (name, true);
    if (file == juce::File())
        return savingFailed();

    // On a case-sensitive file system "vocals" would otherwise sit beside "Vocals".
    const auto twins = filesDifferingOnlyInCase (file);
    if (! writeThroughTemporary (file, text))
        return savingFailed();
    for (const auto& twin : twins)
        if (twin.existsAsFile() && ! isSameFile (twin, file))
            twin.deleteFile();

    model.loadPresetNames();
    return juce::Result::ok();
}

juce::Result deletePreset (PresetsModel& model, const juce::String& name)
{
    const auto file = model.buildFilePath (name, false);
    if (file == juce::File() || ! file.existsAsFile() || ! file.deleteFile())
        return juce::Result::fail (juce::translate ("Deleting preset failed."));

    model.loadPresetNames();
    return juce::Result::ok();
}

LoadResult loadPreset (const PresetsModel& model, const tree::TreeData& treeData, const juce::String& name)
{
    const auto text = outside::readTextFile (model.buildFilePath (name, false), maximumPresetBytes);
    if (! text)
        return {LoadResult::Outcome::unreadable};
    juce::var preset;
    if ((preset = parsePresetText (*text)).getDynamicObject() == nullptr)
        return {LoadResult::Outcome::unreadable};

    const auto scope = model.scopePath.empty() ? juce::Identifier() : model.scopePath.elements.back().name;
    if (isVersion1 (*preset.getDynamicObject()))
    {
        juce::var converted (new juce::DynamicObject());
        presetV1toV2::copyAndConvertDynamicObjectChildren (preset.getDynamicObject(), converted.getDynamicObject(),
                                                           scope);
        preset = converted;
    }

    auto* payload = preset[payloadKey].getDynamicObject();
    auto* group = findTargetGroup (model, treeData);
    if (payload == nullptr || group == nullptr)
        return {LoadResult::Outcome::nothingLoaded};
    // The file holds the values as the properties read them, to three decimals, and a setter truncates: 0.703, a Q
    // saved from 180/256, would store 179/256. Each number is first taken back to the stored value it was written
    // from; the limits then judge that value, and one they move (a Q below its control's 0.1) reaches the setter as
    // it always did.
    serialize::roundToStoredValues (*group, *payload);
    limitPresetPayload (*payload, scope);

    const tree::ScopedBulkWrite bulkWrite (treeData);
    serialize::writeDynamicObjectValuesIntoValueTree (group->getTree(), *payload);
    return {LoadResult::Outcome::loaded};
}
} // namespace sorvik::presets
