#pragma once

#include <juce_core/juce_core.h>

/**
    What the controls of the Kordan 6 offer: the range of every value the compressor, expander, equaliser and ducker
    editors set, and of the page's own levels and choices that a whole-device preset sets besides. The editors and the
    page build their knobs and faders from these, and a preset is held to them before it reaches the tree, so a file
    edited by hand, or written by a later version, cannot send the interface a value no control could.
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

// The page's strips. A fader's range starts at the floor every fader of the page shows.
inline constexpr double faderFloor = -60.0;
inline constexpr Range inputGain{-6.0, 72.0};
inline constexpr Range inputFader{faderFloor, 0.0};    // an input's sends to the mixes
inline constexpr Range channelFader{faderFloor, 12.0}; // the other channels' sends
inline constexpr Range outputVolume{faderFloor, 0.0};
inline constexpr Range mixVolume{0.0, 10.0};
inline constexpr int mixerSourceCount = 11; // an output's source: codes 0 to 10

// The lowest level the interface's gain, fader and volume fields hold: a signed 16-bit number in 1/256 dB. The
// interface itself keeps levels below a control's floor (the computer's own volume control moves an output's volume
// directly), so a whole-device preset may hold them too.
inline constexpr double levelFieldFloor = -128.0;
} // namespace sorvik::presets::ranges

namespace sorvik::presets
{
/**
    Holds every value of a preset's payload to what the controls offer, in place, at any depth: a value inside a
    Compressor, Expander, Equalizer (or one of its bands) or Ducker object is clamped to its control's range (whole
    values rounded). The levels of a whole-device payload's strips (inputs' gains and faders, the other channels'
    faders, the outputs' volumes) are never louder than their control's maximum, and load as they are below the
    control's floor, down to levelFieldFloor; a level below that is removed. A mix's volume is handed on as it is: its
    property ignores a volume outside 0 to 10, so the mix keeps the volume it has. A filter type or an output's source
    that is not one of the codes is removed, and so is every value anywhere that is not a switch or a finite number.
    The interface's own settings (a whole-device payload's HardwareBox, which the program never saves) are only
    checked for numbers: the interface judges them as it judges the settings window's. scope names the processor the
    payload itself belongs to (the last element of an editor's scope path); it is null for a whole-device payload.
*/
void limitPresetPayload (juce::DynamicObject& payload, const juce::Identifier& scope);
} // namespace sorvik::presets
