/*
 * Rebuilds a version-1 preset object in the nested layout by walking its properties once, looking
 * each key up in a static table of tree paths and writing it through
 * setDynamicObjectHierarchyProperty, which creates the group objects a path passes through. Each
 * nested object of the source is recreated as a fresh empty object in the target and filled by a
 * recursive call, so the conversion reaches every depth. Keys missing from the table keep their
 * names, and no value is altered.
 */
#include "userdata/presets/PresetV1toV2.h"

#include "tree/Identifiers.h"

namespace sorvik::presets::presetV1toV2
{
const std::map<juce::Identifier, ref::Path>& getMap1to2()
{
    using namespace sorvik::id;
    // A function-local static, built once on the first call and kept until the program ends. A key
    // such as "compressor.threshold" is a single identifier that contains a dot; the table is what
    // splits it into the two-element path {Compressor, Threshold}.
    static const std::map<juce::Identifier, ref::Path> map1to2{
        {"input1", {Input1}},
        {"volume", {Volume}},
        {"faderA", {FaderMixA}},
        {"faderB", {FaderMixB}},
        {"phantomPower", {PhantomPower}},
        {"highPassFilter", {HighPassFilter}},
        {"phaseFlip", {PhaseFlip}},
        {"isMixAMuted", {MixAMute}},
        {"isMixBMuted", {MixBMute}},
        {"isMixABLinked", {MixABLinked}},
        {"isMuteActive", {Mute}},
        {"compressor.isActive", {Compressor, Active}},
        {"compressor.threshold", {Compressor, Threshold}},
        {"compressor.ratio", {Compressor, Ratio}},
        {"compressor.attack", {Compressor, Attack}},
        {"compressor.release", {Compressor, Release}},
        {"compressor.makeup", {Compressor, Makeup}},
        {"equalizer.isActive", {Equalizer, Active}},
        {"equalizer.gain", {Equalizer, Gain}},
        {"equalizer.ch1Enabled", {Equalizer, Channel1, Enabled}},
        {"equalizer.ch1Freq", {Equalizer, Channel1, Frequency}},
        {"equalizer.ch1Gain", {Equalizer, Channel1, Gain}},
        {"equalizer.ch1Q", {Equalizer, Channel1, Q}},
        {"equalizer.ch1Type", {Equalizer, Channel1, Type}},
        {"equalizer.ch2Enabled", {Equalizer, Channel2, Enabled}},
        {"equalizer.ch2Freq", {Equalizer, Channel2, Frequency}},
        {"equalizer.ch2Gain", {Equalizer, Channel2, Gain}},
        {"equalizer.ch2Q", {Equalizer, Channel2, Q}},
        {"equalizer.ch2Type", {Equalizer, Channel2, Type}},
        {"equalizer.ch3Enabled", {Equalizer, Channel3, Enabled}},
        {"equalizer.ch3Freq", {Equalizer, Channel3, Frequency}},
        {"equalizer.ch3Gain", {Equalizer, Channel3, Gain}},
        {"equalizer.ch3Q", {Equalizer, Channel3, Q}},
        {"equalizer.ch3Type", {Equalizer, Channel3, Type}},
        {"equalizer.ch4Enabled", {Equalizer, Channel4, Enabled}},
        {"equalizer.ch4Freq", {Equalizer, Channel4, Frequency}},
        {"equalizer.ch4Gain", {Equalizer, Channel4, Gain}},
        {"equalizer.ch4Q", {Equalizer, Channel4, Q}},
        {"equalizer.ch4Type", {Equalizer, Channel4, Type}},
        {"expander.isActive", {Expander, Active}},
        {"expander.threshold", {Expander, Threshold}},
        {"expander.ratio", {Expander, Ratio}},
        {"expander.reduction", {Expander, Reduction}},
        {"expander.attack", {Expander, Attack}},
        {"expander.release", {Expander, Release}},
        {"input2", {Input2}},
        {"auxIn", {AuxIn}},
        {"mobileIn", {MobileIn}},
        {"out12", {Out12}},
        {"out34", {Out34}},
        {"out56", {Out56}},
        {"mixA", {MixerA}},
        {"maximizer", {Enabled}},
        {"mixB", {MixerB}},
        {"loopback", {Loopback}},
        {"mixerSource", {Source}},
        {"speaker", {Speakers}},
        {"hp1", {Headphone1}},
        {"hp2", {Headphone2}},
        {"mobileOut", {MobileOut}},
    };
    return map1to2;
}

void copyAndConvertDynamicObjectChildren (juce::DynamicObject* source, juce::DynamicObject* target,
                                          const juce::Identifier& scope)
{
    if (source == nullptr || target == nullptr)
        return;

    const auto& map = getMap1to2();
    for (const auto& [name, value] : source->getProperties())
    {
        auto* nested = value.getDynamicObject();
        // The empty object is placed first and filled afterwards by the recursive call. This works
        // because the var refers to the object rather than holding a copy, so the contents end up
        // wherever the key was moved to.
        const juce::var placed = nested != nullptr ? juce::var (new juce::DynamicObject()) : value;

        if (const auto found = map.find (name); found != map.end())
        {
            auto path = found->second;
            // Example: in an editor preset with scope Compressor, "compressor.threshold" maps to
            // {Compressor, Threshold}, which becomes {Threshold} at the target's top level. A path
            // that consists of the scope alone is left empty, and the call below then writes
            // nothing.
            if (scope.isValid() && ! path.empty() && path.elements.front().name == scope)
                path.removeFront();
            setDynamicObjectHierarchyProperty (target, std::move (path), placed);
        }
        else
        {
            // An unmapped key keeps its name, whether it holds a plain value or an object. When
            // two source keys land on the same name or path, the later one in iteration order
            // wins.
            target->setProperty (name, placed);
        }

        // The same scope is applied at every depth, so a nested mapped path is also stripped when
        // it begins with the scope.
        if (nested != nullptr)
            copyAndConvertDynamicObjectChildren (nested, placed.getDynamicObject(), scope);
    }
}

void setDynamicObjectHierarchyProperty (juce::DynamicObject* object, ref::Path path, const juce::var& value)
{
    if (object == nullptr || path.empty())
        return;

    // removeFront returns the first element and shortens the path. Example: {Equalizer, Channel1,
    // Gain} on an empty object creates Equalizer, then Channel1, and finally sets Gain.
    const auto head = path.removeFront().name;
    if (path.empty())
    {
        object->setProperty (head, value);
        return;
    }

    // A missing name yields a var with no object, exactly as a plain value does, so both cases are
    // handled by the replacement below.
    auto* next = object->getProperty (head).getDynamicObject();
    if (next == nullptr)
    {
        next = new juce::DynamicObject();
        // The var takes shared ownership of the new object, so next stays valid for the recursive
        // call because object now holds it.
        object->setProperty (head, juce::var (next));
    }
    setDynamicObjectHierarchyProperty (next, std::move (path), value);
}
} // namespace sorvik::presets::presetV1toV2
