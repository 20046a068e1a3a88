#pragma once

#include <juce_core/juce_core.h>

/**
    What the controls of the Kordan 6's processors offer: the range of every value the compressor, expander, equaliser
    and ducker editors set. The editors build their knobs and handles from these, and a preset is held to them before
    it reaches the tree, so a file edited by hand cannot send the interface a value no control could.
*/
namespace sorvik::presets::ranges
{
struct Range
{
    double minimum;
    double maximum;
};

inline constexpr Range threshold{-60.0, -1.0};

inline constexpr Range compressorRatio{1.0, 20.0};
inline constexpr Range compressorAttack{1.0, 300.0};
inline constexpr Range compressorRelease{50.0, 1000.0};
inline constexpr Range compressorMakeup{0.0, 20.0};

inline constexpr Range expanderRatio{1.0, 3.0}; // whole ratios only: the device keeps one byte
inline constexpr Range expanderAttack{1.0, 200.0};
inline constexpr Range expanderRelease{1.0, 1000.0};
inline constexpr Range expanderReduction{0.0, 60.0};

inline constexpr Range duckerGainReduction{1.0, 30.0};
inline constexpr Range duckerAttack{1.0, 1000.0};
inline constexpr Range duckerRelease{10.0, 8000.0};
inline constexpr Range duckerKeys{0.0, 255.0}; // the key-mapping byte

inline constexpr Range equalizerGain{-20.0, 20.0}; // the overall gain and every band's gain
inline constexpr Range bandFrequency{20.0, 20000.0};
inline constexpr Range bandQ{0.1, 10.0};
inline constexpr int bandTypeCount = 6; // filter codes 0 to 5
} // namespace sorvik::presets::ranges

namespace sorvik::presets
{
/**
    Holds every value of a preset's payload to what the processors' controls offer, in place, at any depth: a value
    inside a Compressor, Expander, Equalizer (or one of its bands) or Ducker object is clamped to its control's range
    (whole values rounded), a filter type that is not one of the six codes is removed, and so is every value anywhere
    that is not a switch or a finite number. scope names the processor the payload itself belongs to (the last element
    of an editor's scope path); it is null for a whole-device payload.
*/
void limitPresetPayload (juce::DynamicObject& payload, const juce::Identifier& scope);
} // namespace sorvik::presets
