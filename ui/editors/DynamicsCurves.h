#pragma once

#include <juce_core/juce_core.h>

/**
    What the dynamics editors compute from their bound levels: the second curve of each level graph, the values of
    their meters, and the texts of their ratio and time knobs. Levels are in dB.
*/
namespace sorvik::component::dynamics
{
/** The floor of the scrolling graphs' level axis; a curve sitting here shows nothing. */
inline constexpr float graphFloorDb = -66.0f;
/** The floor of the bar meters. */
inline constexpr float meterFloorDb = -60.0f;

/** Compressor graph, called with (InLevel, Gain, Makeup): the gain reduction without the make-up part. */
float compressorCurve (float inLevel, float gain, float makeup);

/**
    Expander graph, called with (InLevel, Gain, Threshold): below the threshold the input lowered by the expander's
    gain, at or above it the input itself.
*/
float expanderCurve (float inLevel, float gain, float threshold);

/** Ducker graph, second curve, called with (InLevel, Gain): the ducker's gain. */
float duckerGainCurve (float inLevel, float gain);

/**
    Ducker graph, third curve, called with (Gain, LeftLevel, RightLevel): the strip's mean level plus the ducker's
    gain; -100, below the axis, while either side rests on its meter's -60 dB floor.
*/
float duckerOutputCurve (float gain, float left, float right);

/** Ducker output meter over (LeftLevel, RightLevel, Gain). */
float duckerOutputLevel (float left, float right, float gain);

/** The value and unit texts of a knob. */
struct ValueText
{
    juce::String value;
    juce::String unit;
};

/**
    The ratio knob's text: "∞" at or above the maximum; else "4:1" for a compressor (the ratio rounded, halves away
    from zero) and "1:2.3" for an expander (one decimal). The unit is always empty.
*/
ValueText ratioText (double value, double maximum, bool compressorStyle);

/** The attack and release knobs' text: whole milliseconds below 100 ms ("99", "ms"), else seconds ("0.15", "s"). */
ValueText timeText (double milliseconds);
} // namespace sorvik::component::dynamics
