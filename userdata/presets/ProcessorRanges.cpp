#include "userdata/presets/ProcessorRanges.h"

#include "tree/Identifiers.h"

#include <cmath>
#include <map>
#include <optional>

namespace sorvik::presets
{
namespace
{
    struct Limit
    {
        enum class Kind
        {
            flag,   // a switch: true, false, or a number (0 is off)
            number, // clamped to the range
            whole,  // clamped to the range and rounded
            filterType,
        };

        Kind kind;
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

    const Limits& limitsOf (const juce::Identifier& processor)
    {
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
              {id::Type, {Limit::Kind::filterType}},
              {id::Gain, number (ranges::equalizerGain)},
              {id::Q, number (ranges::bandQ)}}},
            {id::Ducker,
             {{id::Active, flag()},
              {id::Threshold, number (ranges::threshold)},
              {id::GainReduction, number (ranges::duckerGainReduction)},
              {id::Attack, whole (ranges::duckerAttack)},
              {id::Release, whole (ranges::duckerRelease)},
              {id::DuckerButtons, whole (ranges::duckerKeys)}}},
        };
        static const Limits none;
        const auto found = all.find (processor);
        return found != all.end() ? found->second : none;
    }

    bool isBand (const juce::Identifier& name)
    {
        return name == id::Channel1 || name == id::Channel2 || name == id::Channel3 || name == id::Channel4;
    }

    /** Which limits apply inside the member named child of an object whose limits are those of context. */
    juce::Identifier contextInside (const juce::Identifier& context, const juce::Identifier& child)
    {
        if (context == id::Equalizer && isBand (child))
            return id::Channel1; // every band has the same limits
        if (child == id::Compressor || child == id::Expander || child == id::Equalizer || child == id::Ducker)
            return child;
        return {};
    }

    /** The value to keep, or nothing when it is refused. */
    std::optional<juce::var> limited (const juce::var& value, const Limit* limit)
    {
        const bool isNumber = value.isInt() || value.isInt64() || value.isDouble();
        if (! isNumber && ! value.isBool())
            return {};
        const double number = static_cast<double> (value);
        if (! std::isfinite (number))
            return {};
        if (limit == nullptr)
            return value;

        switch (limit->kind)
        {
            case Limit::Kind::flag: return juce::var (number != 0.0);
            case Limit::Kind::number:
                if (! isNumber)
                    return {};
                return juce::var (juce::jlimit (limit->range.minimum, limit->range.maximum, number));
            case Limit::Kind::whole:
                if (! isNumber)
                    return {};
                return juce::var (
                    static_cast<int> (std::round (juce::jlimit (limit->range.minimum, limit->range.maximum, number))));
            case Limit::Kind::filterType:
                if (! isNumber || number != std::floor (number) || number < 0.0 || number >= ranges::bandTypeCount)
                    return {};
                return juce::var (static_cast<int> (number));
        }
        return {};
    }

    void limitObject (juce::DynamicObject& object, const juce::Identifier& context)
    {
        const auto& limits = limitsOf (context);
        juce::Array<juce::Identifier> refused;
        juce::NamedValueSet kept;
        for (const auto& entry : object.getProperties())
        {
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
    limitObject (payload, contextInside ({}, scope));
}
} // namespace sorvik::presets
