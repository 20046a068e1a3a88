#pragma once

#include "../FieldAdapters.h"
#include "../Identifiers.h"

#include "device/kordan6/Kordan6Device.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

/**
    The kinds of field the Kordan 6's tree is made of. Levels, gains, thresholds,
    faders and volumes are signed 16-bit values in 1/256 dB; times and frequencies
    unsigned integers; switches one byte each.

    Every setter keeps the field's own range: a value beyond it is stored as the
    field's nearest end, never wrapped into another value, and a value that is no
    number at all (NaN, infinite, or too large to scale) is ignored.
*/
namespace sorvik::tree::kordan6
{
using Device = SRK::Kordan6::Kordan6Device;
namespace K6 = SRK::Kordan6::APIv1;
using adapters::Definition;
using adapters::OnWhen;
using GroupPtr = std::unique_ptr<Group>;

/** A field of the settings, mixer or processor record by its path name; an unknown name throws. */
const SRK::FieldInfo& settingsField (std::string_view name);
const SRK::FieldInfo& mixerField (std::string_view name);
const SRK::FieldInfo& processorField (std::string_view name);

/** The path name of an array entry: "prefix/index", or "prefix/index/suffix". */
std::string indexed (std::string_view prefix, int index, std::string_view suffix = {});

/** How a decibel field holds its value: as it is, negated both ways, or as the magnitude written. */
enum class Stored
{
    asIs,
    negated,
    magnitude
};

inline double toStored (double x, Stored how)
{
    return how == Stored::negated ? -x : how == Stored::magnitude ? std::abs (x) : x;
}

/** The values a decibel field stores as the property reads them: a magnitude reads no value below 0. */
inline const dev::StoredSteps& storedSteps (Stored how)
{
    using adapters::int16Steps;
    static constexpr dev::StoredSteps negated{int16Steps.step, -int16Steps.highest, -int16Steps.lowest};
    static constexpr dev::StoredSteps magnitude{int16Steps.step, 0.0, int16Steps.highest};
    switch (how)
    {
        case Stored::negated: return negated;
        case Stored::magnitude: return magnitude;
        case Stored::asIs: break;
    }
    return int16Steps;
}

/** A signed 16-bit field in 1/256 (dB, or a unitless ratio or Q). */
template <typename Msg>
Definition decibel (const juce::Identifier& id, SRK::StateImages<Msg>* images, SRK::FieldInfo f,
                    Stored how = Stored::asIs)
{
    const int sign = how == Stored::negated ? -1 : 1;
    return {id, adapters::DoubleValue (
                    [images, f, sign]
                    { return sign * images->template get<std::int16_t> (SRK::Image::current, f) / 256.0; },
                    [images, f, how] (double x)
                    {
                        if (adapters::isScalable (x))
                            images->setDesired (f, adapters::toRaw (toStored (x, how)));
                    },
                    [images, f] { return images->changed (f.offset, f.size); }, adapters::unsentField (images, f))
                    .storedIn (storedSteps (how))};
}

/** An on/off byte that reads on when positive as a signed byte (0x80 … 0xFF read off). */
template <typename Msg>
Definition flag (const juce::Identifier& id, SRK::StateImages<Msg>* images, SRK::FieldInfo f)
{
    return adapters::flag (id, images, f, OnWhen::positive);
}

/** A byte holding the negation of the property: 0 reads true; true stores 0, false 1. */
template <typename Msg>
Definition invertedFlag (const juce::Identifier& id, SRK::StateImages<Msg>* images, SRK::FieldInfo f)
{
    return {id, adapters::BoolValue (
                    [images, f] { return images->template get<std::uint8_t> (SRK::Image::current, f) == 0; },
                    [images, f] (bool x) { images->template setDesired<std::uint8_t> (f, x ? 0 : 1); },
                    [images, f] { return images->changed (f.offset, f.size); }, adapters::unsentField (images, f))};
}

/** An unsigned field of type U (milliseconds, hertz, a plain ratio). */
template <typename U, typename Msg>
Definition integer (const juce::Identifier& id, SRK::StateImages<Msg>* images, SRK::FieldInfo f)
{
    return {id, adapters::IntValue (
                    [images, f] { return static_cast<int> (images->template get<U> (SRK::Image::current, f)); },
                    [images, f] (int x)
                    { images->setDesired (f, static_cast<U> (std::clamp<int> (x, 0, std::numeric_limits<U>::max()))); },
                    [images, f] { return images->changed (f.offset, f.size); }, adapters::unsentField (images, f))};
}

using adapters::enumeration;

/** A meter of the levels message in dB, limited to −60 … 0. */
Definition levelMeter (const juce::Identifier& id, Device* d, std::size_t offset);
/** A processor meter of the levels message in dB, over the field's whole range. */
Definition processorMeter (const juce::Identifier& id, Device* d, std::size_t offset);
/** True for the one period after the interface changed the input's clip counter. */
Definition clipDetector (const juce::Identifier& id, Device* d, std::size_t offset);
/** A read-only on/off byte of the status message. */
Definition statusFlag (const juce::Identifier& id, Device* d, std::size_t offset);

/** A read-only enumeration byte of the status message. */
template <typename E>
Definition statusByte (const juce::Identifier& id, Device* d, std::size_t offset)
{
    return {id,
            adapters::EnumValue<E> (
                [d, offset] { return static_cast<E> (d->status.get<std::uint8_t> (SRK::Image::current, offset)); })};
}

/** Posts a calibration command for the input; the next tick sends it once. */
Definition calibration (const juce::Identifier& id, Device* d, int input, std::uint8_t command);
} // namespace sorvik::tree::kordan6
