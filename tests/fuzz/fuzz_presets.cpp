// Preset files as they come from the user's folder: parsed, converted when they are of
// version 1, their numbers taken to the values a Kordan 6 stores, held to the controls'
// ranges, written into a Kordan 6 tree as a load writes them, and written out again in
// the program's own layout, which must read back.
#include "helpers/SameVar.h"
#include "tree/Identifiers.h"
#include "tree/Kordan6Rig.h"
#include "tree/Serialize.h"
#include "userdata/OutsideText.h"
#include "userdata/presets/PresetJson.h"
#include "userdata/presets/PresetV1toV2.h"
#include "userdata/presets/ProcessorRanges.h"

#include <cmath>
#include <cstdlib>

namespace
{
/** Whether the text has a \u escape of half a surrogate pair (or something that reads like one inside a string). */
bool holdsEscapedSurrogate (const juce::String& text)
{
    for (auto at = text.indexOf ("\\u"); at >= 0; at = text.indexOf (at + 1, "\\u"))
        if (text.substring (at + 2, at + 3).equalsIgnoreCase ("d") &&
            text.substring (at + 3, at + 4).containsAnyOf ("89abAB"))
            return true;
    return false;
}

/**
    Whether rounded is the object as it was, but for numbers moved by half a step at most (1/512: a step is 1/256 or
    1/512): the same members in the same order, every other value the same.
*/
bool roundedOnly (const juce::var& original, const juce::var& rounded)
{
    auto* before = original.getDynamicObject();
    auto* after = rounded.getDynamicObject();
    if (before == nullptr || after == nullptr)
    {
        const bool numbers = (original.isInt() || original.isInt64() || original.isDouble()) &&
                             (rounded.isInt() || rounded.isInt64() || rounded.isDouble());
        return sorvik::test::sameVar (original, rounded) ||
               (numbers && std::abs (static_cast<double> (rounded) - static_cast<double> (original)) <= 1.0 / 512.0);
    }
    const auto& a = before->getProperties();
    const auto& b = after->getProperties();
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.getName (i) != b.getName (i) || ! roundedOnly (a.getValueAt (i), b.getValueAt (i)))
            return false;
    return true;
}

/** The group a preset of the scope is loaded into, in a Kordan 6 tree made once. */
const sorvik::tree::Group& targetGroup (const juce::Identifier& scope)
{
    static const tree_testing::Kordan6Rig rig;
    if (scope.isNull())
        return *rig.root;
    return *sorvik::tree::findGroup (rig.root.get(), tree_testing::pathOf ("Input1/" + scope.toString().toStdString()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace sorvik;
    if (size == 0)
        return 0;
    // The first byte picks the editor the preset is loaded into.
    const juce::Identifier scopes[] = {{}, id::Compressor, id::Equalizer, id::Expander};
    const auto& scope = scopes[data[0] % 4];
    // Read as the preset store reads a file.
    const auto text = outside::textFromBytes (data + 1, size - 1);

    auto preset = presets::parsePresetText (text);
    // What the reader takes, the framework's parser reads to the same values (it runs safely on such text). Only
    // escaped surrogates differ: the reader joins a pair's halves.
    if (! preset.isVoid() && ! holdsEscapedSurrogate (text))
    {
        juce::var theirs;
        if (juce::JSON::parse (text, theirs).failed() || ! test::sameVar (preset, theirs))
            std::abort();
    }
    auto* object = preset.getDynamicObject();
    if (object == nullptr)
        return 0;
    const juce::Identifier version ("presetVersion");
    const auto& number = object->getProperty (version);
    const bool version1 = ! object->hasProperty (version) ||
                          (number.isDouble() ? static_cast<double> (number) >= 1.0 && static_cast<double> (number) < 2.0
                                             : static_cast<int> (number) == 1);
    if (version1)
    {
        juce::var converted (new juce::DynamicObject());
        presets::presetV1toV2::copyAndConvertDynamicObjectChildren (object, converted.getDynamicObject(), scope);
        preset = converted;
    }

    // Taken to the values the interface stores, then held to what the controls offer, as a load does before the
    // values reach the tree. Taken there, a number stays where it is when taken again.
    if (auto* payload = preset["payload"].getDynamicObject())
    {
        const juce::var original (payload->clone().get());
        serialize::roundToStoredValues (targetGroup (scope), *payload);
        const juce::var once (payload->clone().get());
        serialize::roundToStoredValues (targetGroup (scope), *payload);
        if (! roundedOnly (original, once) || ! test::sameVar (once, juce::var (payload)))
            std::abort();
        presets::limitPresetPayload (*payload, scope);
        // Into the tree, where the setters write the device's images (no cycle sends them).
        serialize::writeDynamicObjectValuesIntoValueTree (targetGroup (scope).getTree(), *payload);
    }

    // What the program writes it must read again (a conversion may nest deeper than a file may).
    const auto written = presets::formatPresetJson (preset);
    if (! version1 && written.getNumBytesAsUTF8() <= presets::maximumPresetBytes &&
        presets::parsePresetText (written).getDynamicObject() == nullptr)
        std::abort();
    return 0;
}
