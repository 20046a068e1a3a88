/*
 * Checks the conversion of version-1 preset JSON into the version-2 tree layout, where flat dotted
 * keys become nested objects named by identifiers. The conversion runs through
 * copyAndConvertDynamicObjectChildren, and its scope decides whether a processor's own group is
 * dropped. A table test compares the whole old-key map from getMap1to2 with the tree path expected
 * for each key. A last test calls setDynamicObjectHierarchyProperty on its own. Results are
 * compared as pretty-printed JSON strings, so key order and formatting must match the expected
 * text re-serialised the same way.
 */
#include "userdata/presets/PresetV1toV2.h"
#include "userdata/presets/PresetJson.h"
#include "tree/Identifiers.h"

#include <gtest/gtest.h>

namespace sorvik::presets::presetV1toV2
{
namespace
{
    // Records a non-fatal failure that names the text when parsing fails, and returns the var
    // either way, so a broken case both reports itself and fails its comparison.
    juce::var parse (const char* json)
    {
        juce::var parsed;
        EXPECT_TRUE (juce::JSON::parse (json, parsed).wasOk()) << json;
        return parsed;
    }

    // Parses the v1 text, converts its top-level object's children into a fresh empty object under
    // the given scope, and serialises the result with the same pretty-printing used for the
    // expected side, so the two strings compare directly.
    juce::String convert (const char* v1, const juce::Identifier& scope)
    {
        const auto source = parse (v1);
        juce::var target (new juce::DynamicObject());
        copyAndConvertDynamicObjectChildren (source.getDynamicObject(), target.getDynamicObject(), scope);
        return juce::JSON::toString (target, true);
    }

    // One conversion case: a label printed on failure, the scope handed to the converter, and the
    // input and expected JSON texts.
    struct Case
    {
        const char* what;
        juce::Identifier scope;
        const char* v1;
        const char* v2;
    };
} // namespace

TEST (PresetV1toV2, MovesOldKeysToTheirTreePlaces)
{
    // A default-constructed Identifier is the whole-device scope: with it no processor group is
    // dropped, and nested objects such as input1 are converted too.
    const juce::Identifier whole;
    // Under the Compressor scope, compressor keys lose their group and land at the payload's top,
    // while an equalizer key under the same scope keeps an Equalizer group. Band keys nest one
    // level deeper, so ch2Freq becomes Channel2/Frequency. Unknown keys, keys already in the new
    // casing, and arrays are copied unchanged. When two old keys reach the same place, the later
    // entry wins, so isMuteActive true is overwritten by Mute false. A number or array standing
    // where a group must be built is replaced by that group.
    const Case cases[] = {
        {"the editor's own group is dropped", id::Compressor,
         R"({"name":"V","scope":"compressor","payload":{"compressor.threshold":-20.5,"compressor.isActive":true}})",
         R"({"name":"V","scope":"compressor","payload":{"Threshold":-20.5,"Active":true}})"},
        {"band keys nest in their band", id::Equalizer, R"({"payload":{"equalizer.ch2Freq":800,"equalizer.gain":3}})",
         R"({"payload":{"Channel2":{"Frequency":800},"Gain":3}})"},
        {"another processor's keys keep their group", id::Compressor, R"({"equalizer.gain":3})",
         R"({"Equalizer":{"Gain":3}})"},
        {"whole-device keys at every depth", whole,
         R"({"presetVersion":1,"payload":{"input1":{"volume":-6,"compressor.threshold":-30,"compressor.ratio":2},
              "mixA":{"maximizer":true},"speaker":{"mixerSource":2}}})",
         R"({"presetVersion":1,"payload":{"Input1":{"Volume":-6,"Compressor":{"Threshold":-30,"Ratio":2}},
              "MixerA":{"Enabled":true},"Speakers":{"Source":2}}})"},
        {"unknown and wrongly cased keys stay", whole, R"({"ducker.threshold":-10,"Input1":1,"list":[1,2]})",
         R"({"ducker.threshold":-10,"Input1":1,"list":[1,2]})"},
        {"the later of two entries wins", whole, R"({"volume":1,"volume2":0,"isMuteActive":true,"Mute":false})",
         R"({"Volume":1,"volume2":0,"Mute":false})"},
        {"an empty object", whole, "{}", "{}"},
        {"a plain value where a group must go gives way", whole,
         R"({"Compressor":5,"compressor.threshold":-30,"compressor.ratio":2})",
         R"({"Compressor":{"Threshold":-30,"Ratio":2}})"},
        {"an array where a group must go gives way", whole, R"({"Equalizer":[1],"equalizer.ch1Q":0.7})",
         R"({"Equalizer":{"Channel1":{"Q":0.7}}})"},
    };
    // Each case carries its label into the failure message, and EXPECT lets the remaining cases
    // run after one fails.
    for (const auto& c : cases)
        EXPECT_EQ (convert (c.v1, c.scope), juce::JSON::toString (parse (c.v2), true)) << c.what;
}

// Pins the complete v1 key map: the size check makes any key added to or removed from the map
// without a row here fail.
TEST (PresetV1toV2, KnowsEveryOldKey)
{
    // Each row pairs an old key with its new place, written as identifiers joined by slashes.
    // Processor keys map to two or three levels, the rest to a single identifier.
    const std::pair<const char*, const char*> table[] = {
        {"input1", "Input1"},
        {"volume", "Volume"},
        {"faderA", "FaderMixA"},
        {"faderB", "FaderMixB"},
        {"phantomPower", "PhantomPower"},
        {"highPassFilter", "HighPassFilter"},
        {"phaseFlip", "PhaseFlip"},
        {"isMixAMuted", "MixAMute"},
        {"isMixBMuted", "MixBMute"},
        {"isMixABLinked", "MixABLinked"},
        {"isMuteActive", "Mute"},
        {"compressor.isActive", "Compressor/Active"},
        {"compressor.threshold", "Compressor/Threshold"},
        {"compressor.ratio", "Compressor/Ratio"},
        {"compressor.attack", "Compressor/Attack"},
        {"compressor.release", "Compressor/Release"},
        {"compressor.makeup", "Compressor/Makeup"},
        {"equalizer.isActive", "Equalizer/Active"},
        {"equalizer.gain", "Equalizer/Gain"},
        {"equalizer.ch1Enabled", "Equalizer/Channel1/Enabled"},
        {"equalizer.ch1Freq", "Equalizer/Channel1/Frequency"},
        {"equalizer.ch1Gain", "Equalizer/Channel1/Gain"},
        {"equalizer.ch1Q", "Equalizer/Channel1/Q"},
        {"equalizer.ch1Type", "Equalizer/Channel1/Type"},
        {"equalizer.ch2Enabled", "Equalizer/Channel2/Enabled"},
        {"equalizer.ch2Freq", "Equalizer/Channel2/Frequency"},
        {"equalizer.ch2Gain", "Equalizer/Channel2/Gain"},
        {"equalizer.ch2Q", "Equalizer/Channel2/Q"},
        {"equalizer.ch2Type", "Equalizer/Channel2/Type"},
        {"equalizer.ch3Enabled", "Equalizer/Channel3/Enabled"},
        {"equalizer.ch3Freq", "Equalizer/Channel3/Frequency"},
        {"equalizer.ch3Gain", "Equalizer/Channel3/Gain"},
        {"equalizer.ch3Q", "Equalizer/Channel3/Q"},
        {"equalizer.ch3Type", "Equalizer/Channel3/Type"},
        {"equalizer.ch4Enabled", "Equalizer/Channel4/Enabled"},
        {"equalizer.ch4Freq", "Equalizer/Channel4/Frequency"},
        {"equalizer.ch4Gain", "Equalizer/Channel4/Gain"},
        {"equalizer.ch4Q", "Equalizer/Channel4/Q"},
        {"equalizer.ch4Type", "Equalizer/Channel4/Type"},
        {"expander.isActive", "Expander/Active"},
        {"expander.threshold", "Expander/Threshold"},
        {"expander.ratio", "Expander/Ratio"},
        {"expander.reduction", "Expander/Reduction"},
        {"expander.attack", "Expander/Attack"},
        {"expander.release", "Expander/Release"},
        {"input2", "Input2"},
        {"auxIn", "AuxIn"},
        {"mobileIn", "MobileIn"},
        {"out12", "Out12"},
        {"out34", "Out34"},
        {"out56", "Out56"},
        {"mixA", "MixerA"},
        {"maximizer", "Enabled"},
        {"mixB", "MixerB"},
        {"loopback", "Loopback"},
        {"mixerSource", "Source"},
        {"speaker", "Speakers"},
        {"hp1", "Headphone1"},
        {"hp2", "Headphone2"},
        {"mobileOut", "MobileOut"},
    };

    const auto& map = getMap1to2();
    EXPECT_EQ (map.size(), std::size (table));
    for (const auto& [oldKey, place] : table)
    {
        const auto found = map.find (oldKey);
        // ASSERT ends the test at the first missing key, because the lines after it would
        // dereference end().
        ASSERT_NE (found, map.end()) << oldKey;
        // Paths are turned into text with a slash separator, the same form the table uses.
        EXPECT_EQ (found->second.toString ("/"), place) << oldKey;
        // Every entry must be marked relative; the conversion cases show the effect, since keys
        // found inside input1 land inside Input1.
        EXPECT_TRUE (found->second.relative) << oldKey;
    }
}

// The first two calls create Equalizer and Channel1 and set Q and Gain inside them. Setting the
// one-element path Equalizer to 7 then replaces the whole group. The empty path and the null
// object leave the target as it was, so only {"Equalizer": 7} remains.
TEST (PresetV1toV2, SetsValuesAlongAPath)
{
    juce::var target (new juce::DynamicObject());
    auto* object = target.getDynamicObject();
    setDynamicObjectHierarchyProperty (object, {id::Equalizer, id::Channel1, id::Q}, 0.5);
    setDynamicObjectHierarchyProperty (object, {id::Equalizer, id::Channel1, id::Gain}, 2);
    setDynamicObjectHierarchyProperty (object, {id::Equalizer},
                                       7); // a value replaces whatever stood there
    setDynamicObjectHierarchyProperty (object, {},
                                       1); // an empty path places nothing
    // A null object must be accepted and change nothing.
    setDynamicObjectHierarchyProperty (nullptr, {id::Gain}, 1);
    EXPECT_EQ (juce::JSON::toString (target, true), R"({"Equalizer": 7})");
}
} // namespace sorvik::presets::presetV1toV2
