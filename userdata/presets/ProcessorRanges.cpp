/*
 * Holds a preset payload to per-processor tables of limits, in place. limitPresetPayload picks the
 * starting context; limitObject walks the object tree, with contextInside choosing the table for
 * each nested object and limited deciding, for each plain value, whether it is kept as given, kept
 * altered or dropped. Within each object, the changes are collected first and applied only after
 * that object's properties have been iterated. The tables are built once, on first use.
 */
#include "userdata/presets/ProcessorRanges.h"

#include "tree/FieldAdapters.h"
#include "tree/Identifiers.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>

namespace sorvik::presets
{
// Ties the floor to the level field's encoding: -32768 / 256 = -128 in 1/256 dB steps. A change to
// either constant without the other fails to compile.
static_assert (ranges::levelFieldFloor == tree::adapters::int16Min / 256.0);

namespace
{
    struct Limit
    {
        enum class Kind
        {
            flag,   // a switch: true, false, or a number (0 is off)
            number, // clamped to the range
            whole,  // clamped to the range and rounded
            code,   // one of the codes 0 to the range's maximum, else refused
            level,  // no louder than the range's maximum; quieter as it is, down to what the field holds, else refused
            asIs,   // any number: the property's setter ignores the values it does not take
        };

        Kind kind;
        // Left at {0, 0} for flag and asIs, which never read it.
        ranges::Range range{0.0, 0.0};
    };

    using Limits = std::map<juce::Identifier, Limit>;

    Limit flag()
    {
        return {Limit::Kind::flag};
    }
    Limit number (ranges::Range r)
    {
        return {Limit::Kind::number, r};
    }
    Limit whole (ranges::Range r)
    {
        return {Limit::Kind::whole, r};
    }
    Limit code (int count)
    {
        // Example: bandTypeCount 6 gives a maximum of 5, and mixerSourceCount 11 gives 10. The
        // minimum is never read, because limited tests for a value below 0 directly.
        return {Limit::Kind::code, {0.0, count - 1.0}};
    }
    Limit level (ranges::Range r)
    {
        // Only the control's maximum is kept; the minimum becomes the field floor. Example:
        // outputVolume {-60, 0} becomes {-128, 0}.
        return {Limit::Kind::level, {ranges::levelFieldFloor, r.maximum}};
    }
    Limit asIs()
    {
        return {Limit::Kind::asIs};
    }

    const Limits& limitsOf (const juce::Identifier& processor)
    {
        // Keyed by context, with each table mapping member names to limits. A member that a table
        // does not list gets no limit and is checked only for being a switch or a finite number.
        static const std::map<juce::Identifier, Limits> all{
            {id::Compressor,
             {{id::Active, flag()},
              {id::AutoMakeup, flag()},
              {id::Threshold, number (ranges::threshold)},
              {id::Ratio, number (ranges::compressorRatio)},
              {id::Attack, whole (ranges::compressorAttack)},
              {id::Release, whole (ranges::compressorRelease)},
              {id::Makeup, number (ranges::compressorMakeup)}}},
            {id::Expander,
             {{id::Active, flag()},
              {id::Threshold, number (ranges::threshold)},
              {id::Ratio, whole (ranges::expanderRatio)},
              {id::Reduction, number (ranges::expanderReduction)},
              {id::Attack, whole (ranges::expanderAttack)},
              {id::Release, whole (ranges::expanderRelease)}}},
            {id::Equalizer, {{id::Active, flag()}, {id::Gain, number (ranges::equalizerGain)}}},
            {id::Channel1,
             {{id::Enabled, flag()},
              {id::Frequency, whole (ranges::bandFrequency)},
              {id::Type, code (ranges::bandTypeCount)},
              {id::Gain, number (ranges::equalizerGain)},
              {id::Q, number (ranges::bandQ)}}},
            {id::Ducker,
             {{id::Active, flag()},
              {id::Threshold, number (ranges::threshold)},
              {id::GainReduction, number (ranges::duckerGainReduction)},
              {id::Attack, whole (ranges::duckerAttack)},
              {id::Release, whole (ranges::duckerRelease)},
              {id::DuckerButtons, whole (ranges::duckerKeys)}}},
            // The strips of a whole-device preset, each kind under the name of its first.
            {id::Input1,
             {{id::Volume, level (ranges::inputGain)},
              {id::FaderMixA, level (ranges::inputFader)},
              {id::FaderMixB, level (ranges::inputFader)}}},
            {id::AuxIn, {{id::FaderMixA, level (ranges::channelFader)}, {id::FaderMixB, level (ranges::channelFader)}}},
            {id::MixerA, {{id::Volume, asIs()}}},
            {id::Speakers, {{id::Volume, level (ranges::outputVolume)}, {id::Source, code (ranges::mixerSourceCount)}}},
        };
        // Any unknown or null context, such as a HardwareBox object or an unrecognised editor
        // scope, gets this empty table.
        static const Limits none;
        const auto found = all.find (processor);
        return found != all.end() ? found->second : none;
    }

    bool isBand (const juce::Identifier& name)
    {
        return name == id::Channel1 || name == id::Channel2 || name == id::Channel3 || name == id::Channel4;
    }

    /** The strip of a whole-device payload whose limits a top-level member has, or null. */
    juce::Identifier stripKind (const juce::Identifier& name)
    {
        // The first identifier of each group names the table for the whole group. Example:
        // Headphone1 and Loopback3 use the Speakers limits, and Out78 uses those of AuxIn.
        for (const auto& kind : std::initializer_list<std::initializer_list<juce::Identifier>>{
                 {id::Input1, id::Input2},
                 {id::AuxIn, id::MobileIn, id::Out12, id::Out34, id::Out56, id::Out78},
                 {id::MixerA, id::MixerB},
                 {id::Speakers, id::Headphone1, id::Headphone2, id::MobileOut, id::Loopback, id::Loopback2,
                  id::Loopback3}})
            for (const auto& strip : kind)
                if (strip == name)
                    return *kind.begin();
        return {};
    }

    /** Which limits apply inside the member named child of an object whose limits are those of context. */
    juce::Identifier contextInside (const juce::Identifier& context, const juce::Identifier& child)
    {
        // Bands are recognised only inside an Equalizer; elsewhere, a Channel1 object gets no
        // table.
        if (context == id::Equalizer && isBand (child))
            return id::Channel1; // every band has the same limits
        // A processor object takes its own limits at any depth, whatever the context around it.
        if (child == id::Compressor || child == id::Expander || child == id::Equalizer || child == id::Ducker)
            return child;
        // Only the top-level members of a whole-device payload get strip limits; other unlisted
        // objects get a null context.
        if (context == id::Main)
            return stripKind (child);
        return {};
    }

    /** The value to keep, or nothing when it is refused. */
    std::optional<juce::var> limited (const juce::var& value, const Limit* limit)
    {
        // Strings, arrays and void values reach this point as non-objects and are refused, so they
        // are removed.
        const bool isNumber = value.isInt() || value.isInt64() || value.isDouble();
        if (! isNumber && ! value.isBool())
            return {};
        // A bool converts to 0 or 1, so a switch passes the finite test.
        const double number = static_cast<double> (value);
        if (! std::isfinite (number))
            return {};
        // Without a limit, the value is kept exactly as it was, bools included.
        if (limit == nullptr)
            return value;

        switch (limit->kind)
        {
            // Example: 2 becomes true and 0.0 becomes false; a bool keeps its state.
            case Limit::Kind::flag: return juce::var (number != 0.0);
            case Limit::Kind::number:
                // A bool is refused where a number is expected. Example: a threshold of -75
                // becomes -60, and a compressor ratio of 25 becomes 20.
                if (! isNumber)
                    return {};
                return juce::var (juce::jlimit (limit->range.minimum, limit->range.maximum, number));
            case Limit::Kind::whole:
                if (! isNumber)
                    return {};
                // Rounding after clamping cannot leave the range, because every bound used here is
                // whole. Example: a compressor attack of 0.4 becomes 1, and 150.6 becomes 151.
                return juce::var (
                    static_cast<int> (std::round (juce::jlimit (limit->range.minimum, limit->range.maximum, number))));
            case Limit::Kind::code:
                // Example for a band type: 2.0 is kept as the int 2, while 2.5, -1 and 6 are all
                // refused.
                if (! isNumber || number != std::floor (number) || number < 0.0 || number > limit->range.maximum)
                    return {};
                return juce::var (static_cast<int> (number));
            case Limit::Kind::level:
                // Example for an output volume with range {-128, 0}: -90 is kept, 3 becomes 0 and
                // -130 is refused.
                if (! isNumber || number < limit->range.minimum)
                    return {};
                return juce::var (std::min (number, limit->range.maximum));
            case Limit::Kind::asIs:
                // Only bools are refused; a number keeps both its value and its type.
                if (! isNumber)
                    return {};
                return value;
        }
        // Reached only for a kind outside the enumeration.
        return {};
    }

    void limitObject (juce::DynamicObject& object, const juce::Identifier& context)
    {
        const auto& limits = limitsOf (context);
        // Changes are deferred because the loop iterates the object's own property set, which
        // setProperty and removeProperty would modify.
        juce::Array<juce::Identifier> refused;
        juce::NamedValueSet kept;
        for (const auto& entry : object.getProperties())
        {
            // A nested object is limited in place and is never removed itself, whatever its
            // contents.
            if (auto* nested = entry.value.getDynamicObject())
            {
                limitObject (*nested, contextInside (context, entry.name));
                continue;
            }
            const auto found = limits.find (entry.name);
            if (auto value = limited (entry.value, found != limits.end() ? &found->second : nullptr))
                kept.set (entry.name, *value);
            else
                refused.add (entry.name);
        }
        for (const auto& entry : kept)
            object.setProperty (entry.name, entry.value);
        for (const auto& name : refused)
            object.removeProperty (name);
    }
} // namespace

void limitPresetPayload (juce::DynamicObject& payload, const juce::Identifier& scope)
{
    // A null scope starts at Main, so the top-level strips get their limits. Otherwise, only
    // Compressor, Expander, Equalizer or Ducker selects a table; any other scope leaves the top
    // level checked only for value types, while the processor objects nested inside it still get
    // theirs.
    limitObject (payload, scope.isNull() ? id::Main : contextInside ({}, scope));
}
} // namespace sorvik::presets
