/*
 * Checks limitPresetPayload, which edits a parsed preset payload in place so that values of known
 * controls stay within their ranges. Each case gives a payload, the scope it was saved under and
 * the expected JSON after limiting, and both sides are serialised alike and compared as strings. A
 * processor scope means that processor's keys sit at the payload's top. The empty scope treats the
 * payload as a whole device, where processors may appear at any depth and the strips' levels and
 * sources are checked too.
 */
#include "userdata/presets/ProcessorRanges.h"
#include "tree/Identifiers.h"

#include <gtest/gtest.h>

namespace sorvik::presets
{
namespace
{
    juce::var parsed (const char* json)
    {
        juce::var v;
        EXPECT_TRUE (juce::JSON::parse (json, v).wasOk()) << json;
        return v;
    }

    // Limits the top-level object through a reference, so the payload must parse to an object; the
    // edited var is then serialised with the expected side's formatting.
    juce::String limitedJson (const char* json, const juce::Identifier& scope)
    {
        auto v = parsed (json);
        limitPresetPayload (*v.getDynamicObject(), scope);
        return juce::JSON::toString (v, true);
    }
} // namespace

TEST (ProcessorRanges, EveryProcessorValueIsHeldToItsControlsRange)
{
    // One limiting case: a label, the scope, the payload as saved and the payload expected
    // afterwards.
    struct Case
    {
        const char* what;
        juce::Identifier scope;
        const char* payload;
        const char* expected;
    };
    // Numbers outside a range are clamped to the nearer bound, so a compressor Threshold of 200
    // becomes -1.0 and Release 12.6 becomes 50. Some controls take whole numbers, so expander
    // Ratio 2.6 becomes 3, and 1 or 0 for a switch becomes true or false. Filter types outside 0
    // to 5 or not whole are removed, as are values that are no number. In whole-device presets,
    // strip levels above a control's top are lowered, so Input2 Volume 80 becomes 72.0, while
    // levels below its floor stay down to -128 and lower ones are removed.
    const Case cases[] = {
        {"compressor", id::Compressor,
         R"({"Active":1,"Threshold":200,"Ratio":0.5,"Attack":0,"Release":12.6,"Makeup":99})",
         R"({"Active": true, "Threshold": -1.0, "Ratio": 1.0, "Attack": 1, "Release": 50, "Makeup": 20.0})"},
        {"expander: whole ratios", id::Expander,
         R"({"Threshold":-70,"Ratio":2.6,"Reduction":-3,"Attack":150.4,"Release":5000})",
         R"({"Threshold": -60.0, "Ratio": 3, "Reduction": 0.0, "Attack": 150, "Release": 1000})"},
        {"ducker", id::Ducker, R"({"GainReduction":0,"Attack":2000,"Release":1,"DuckerButtons":300})",
         R"({"GainReduction": 1.0, "Attack": 1000, "Release": 10, "DuckerButtons": 255})"},
        {"equaliser and its bands", id::Equalizer,
         R"({"Gain":-30,"Channel2":{"Frequency":70000,"Q":0,"Gain":25,"Type":5,"Enabled":0}})",
         R"({"Gain": -20.0, "Channel2": {"Frequency": 20000, "Q": 0.1, "Gain": 20.0, "Type": 5, "Enabled": false}})"},
        {"unknown filter types are refused", id::Equalizer,
         R"({"Channel1":{"Type":6},"Channel3":{"Type":-1},"Channel4":{"Type":2.5}})",
         R"({"Channel1": {}, "Channel3": {}, "Channel4": {}})"},
        {"a value that is no number is refused", id::Compressor,
         R"({"Threshold":"-20","Ratio":[4],"Attack":null,"Makeup":true,"Release":100})", R"({"Release": 100})"},
        {"a whole-device preset: processors anywhere, values of no control only checked for numbers",
         {},
         R"({"Input1":{"Volume":12.5,"Name":"x","Compressor":{"Threshold":5},"Equalizer":{"Channel1":{"Q":50}}},
             "AuxIn":{"Ducker":{"Release":9000}},"Channel1":{"Q":50}})",
         R"({"Input1": {"Volume": 12.5, "Compressor": {"Threshold": -1.0}, "Equalizer": {"Channel1": {"Q": 10.0}}},
             "AuxIn": {"Ducker": {"Release": 8000}}, "Channel1": {"Q": 50}})"},
        {"a whole-device preset: the strips' levels no louder than the page's controls, and only their sources",
         {},
         R"({"Input2":{"Volume":80,"FaderMixB":3,"Mute":1},"MobileIn":{"FaderMixA":13},"Out12":{"FaderMixB":-61},
             "MixerB":{"Volume":7.5},"Loopback3":{"Volume":0.5,"Source":10},"MobileOut":{"Source":11},
             "Headphone2":{"Source":2.5},"HardwareBox":{"SampleRate":1},"Input12StereoLinked":1})",
         R"({"Input2": {"Volume": 72.0, "FaderMixB": 0.0, "Mute": 1}, "MobileIn": {"FaderMixA": 12.0},
             "Out12": {"FaderMixB": -61.0}, "MixerB": {"Volume": 7.5}, "Loopback3": {"Volume": 0.0, "Source": 10},
             "MobileOut": {}, "Headphone2": {}, "HardwareBox": {"SampleRate": 1}, "Input12StereoLinked": 1})"},
        {"a whole-device preset: levels below a control's floor as they are, down to what the field holds",
         {},
         R"({"Input1":{"Volume":-30,"FaderMixA":-128,"FaderMixB":-128.001},"AuxIn":{"FaderMixA":-1000},
             "Speakers":{"Volume":-80},"Headphone1":{"Volume":-1e300},"Loopback":{"Volume":"-80"},
             "Out78":{"FaderMixB":true}})",
         R"({"Input1": {"Volume": -30.0, "FaderMixA": -128.0}, "AuxIn": {}, "Speakers": {"Volume": -80.0},
             "Headphone1": {}, "Loopback": {}, "Out78": {}})"},
        {"a whole-device preset: a mix's volume is left to its property, which ignores what lies outside 0 to 10",
         {},
         R"({"MixerA":{"Volume":50},"MixerB":{"Volume":-1}})",
         R"({"MixerA": {"Volume": 50}, "MixerB": {"Volume": -1}})"},
        {"a whole-device preset: a mix's volume must still be a number",
         {},
         R"({"MixerA":{"Volume":"5"},"MixerB":{"Volume":true}})",
         R"({"MixerA": {}, "MixerB": {}})"},
        {"the strips' names mean nothing inside a processor's payload", id::Compressor,
         R"({"Input1":{"Volume":500},"HardwareBox":{"SampleRate":1}})",
         R"({"Input1": {"Volume": 500}, "HardwareBox": {"SampleRate": 1}})"},
    };
    // Every case runs even after one fails, and its label names it in the message; MixerA and
    // MixerB volumes such as 50 and -1 pass through, as only their number type is checked.
    for (const auto& c : cases)
        EXPECT_EQ (limitedJson (c.payload, c.scope), juce::JSON::toString (parsed (c.expected), true)) << c.what;
}
} // namespace sorvik::presets
