#pragma once

#include "TreeItems.h"

#include "device/DeviceTypes.h"
#include "device/MessageImages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

/**
    Property adapters over the device images that both model trees use. Getters read
    the current image, setters write the desired one, change tests compare the
    current image with the previous one. Each adapter holds a pointer to the images
    it works on, which belong to the device object and must outlive the tree.
*/
namespace sorvik::tree::adapters
{
using Definition = Group::PropertyItemDefinition;
using BoolValue = dev::Value<bool, false>;
using IntValue = dev::Value<int, false>;
using DoubleValue = dev::Value<double, false>;
using Action = dev::Value<void, false>;
template <typename E>
using EnumValue = dev::Value<E, true>;

constexpr double int16Min = -32768.0;
constexpr double int16Max = 32767.0;

/** raw = x × 256 truncated toward zero, limited to [lo, hi] (which never exceed the int16 field). */
inline std::int16_t toRaw (double x, double lo = int16Min, double hi = int16Max)
{
    return static_cast<std::int16_t> (std::clamp (std::trunc (x * 256.0), lo, hi));
}

/** What a signed 16-bit field in 1/256 stores, read as raw / 256: the values toRaw keeps as they are. */
inline constexpr dev::StoredSteps int16Steps{1.0 / 256.0, int16Min / 256.0, int16Max / 256.0};

/** True when x × 256 is a number an int32 holds: NaN, infinities and huge values are not. */
inline bool isScalable (double x)
{
    return std::isfinite (x) && std::abs (x) * 256.0 < 2147483648.0;
}

/** How an on/off byte reads: any non-zero byte, or only a byte that is positive as signed 8-bit. */
enum class OnWhen
{
    nonZero,
    positive
};

inline bool isOn (std::uint8_t raw, OnWhen test)
{
    return test == OnWhen::nonZero ? raw != 0 : static_cast<std::int8_t> (raw) > 0;
}

/**
    What an adapter that writes one field of the images knows of its unsent value (StateImages::untried, holds,
    withdrawHeld).
*/
template <typename Images>
dev::Unsent unsentField (Images* images, SRK::FieldInfo f)
{
    // The callables keep the field's place alone, so that they fit into std::function itself
    // rather than into blocks of their own that spread the tree's adapters over the heap.
    const auto place = [offset = f.offset, size = f.size] { return SRK::FieldInfo{{}, offset, size, {}}; };
    return {[images, place] { return images->untried (place()); },
            [images, place] (SRK::EditOwner flow, dev::Unsent::Ask ask)
            {
                const bool held = images->holds (place(), flow);
                if (held && ask == dev::Unsent::Ask::withdraw)
                    images->withdrawHeld (place(), flow);
                return held;
            }};
}

/** An on/off byte; true stores exactly 1, false 0. */
template <typename Images>
Definition flag (const juce::Identifier& id, Images* images, SRK::FieldInfo f, OnWhen test = OnWhen::nonZero)
{
    return {id, BoolValue ([images, f, test]
                           { return isOn (images->template get<std::uint8_t> (SRK::Image::current, f), test); },
                           [images, f] (bool x) { images->template setDesired<std::uint8_t> (f, x ? 1 : 0); },
                           [images, f] { return images->changed (f.offset, f.size); }, unsentField (images, f))};
}

/** A one-byte enumeration, passed through unchanged both ways. */
template <typename E, typename Images>
Definition enumeration (const juce::Identifier& id, Images* images, SRK::FieldInfo f)
{
    return {id, EnumValue<E> ([images, f]
                              { return static_cast<E> (images->template get<std::uint8_t> (SRK::Image::current, f)); },
                              [images, f] (E x) { images->setDesired (f, static_cast<std::uint8_t> (x)); },
                              [images, f] { return images->changed (f.offset, f.size); }, unsentField (images, f))};
}

/** A read-only meter of 1/256 dB, limited to −60 … 0 dB. */
template <typename Msg>
Definition meter (const juce::Identifier& id, const SRK::ReadImages<Msg>* images, std::size_t offset)
{
    return {id, DoubleValue (
                    [images, offset] {
                        return std::clamp (images->template get<std::int16_t> (SRK::Image::current, offset) / 256.0,
                                           -60.0, 0.0);
                    })};
}

/** True when the counter at offset moved between the last two reads, by any amount and either way. */
template <typename Counter, typename Msg>
Definition counterMoved (const juce::Identifier& id, const SRK::ReadImages<Msg>* images, std::size_t offset)
{
    return {id, BoolValue ([images, offset] { return images->changed (offset, sizeof (Counter)); })};
}

/**
    The host buffer size: a value whose low 16 bits are one of the interface's sizes is
    taken whole, anything else is ignored. The settings field keeps those 16 bits for the
    next time the device opens.
*/
template <typename Settings>
Definition bufferSize (const juce::Identifier& id, SRK::ValueImages<std::uint32_t>* sizes,
                       SRK::StateImages<Settings>* settings, SRK::FieldInfo kept)
{
    return {id, IntValue ([sizes] { return static_cast<int> (sizes->get (SRK::Image::current)); },
                          [sizes, settings, kept] (int x)
                          {
                              const auto low = static_cast<std::uint16_t> (x);
                              if (! SRK::isSupportedBufferSize (low))
                                  return;
                              sizes->setDesired (static_cast<std::uint32_t> (x));
                              settings->setDesired (kept, low);
                          },
                          [sizes] { return sizes->get (SRK::Image::current) != sizes->get (SRK::Image::previous); },
                          [sizes, settings, kept] { return sizes->pending() || settings->untried (kept); })};
}

/** The sample rate, in Hz: any value is passed on as it is; the interface judges it. */
inline Definition sampleRate (const juce::Identifier& id, SRK::ValueImages<std::uint32_t>* rates)
{
    return {id, IntValue ([rates] { return static_cast<int> (rates->get (SRK::Image::current)); },
                          [rates] (int x) { rates->setDesired (static_cast<std::uint32_t> (x)); },
                          [rates] { return rates->get (SRK::Image::current) != rates->get (SRK::Image::previous); },
                          [rates] { return rates->pending(); })};
}
} // namespace sorvik::tree::adapters
