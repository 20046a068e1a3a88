/*
 * Builds the group for one input: its volume, phantom power, filter and phase switches, mixer
 * faders and mutes, meter, clip detector, calibration actions and autosetup status. Compressor,
 * expander and equalizer groups are attached as children. Index 0 names Input1 and any other index
 * names Input2. Per-input entries are found by appending the index to the array path names.
 */
#include "Kordan6Groups.h"

#include <cstddef>

namespace sorvik::tree::kordan6
{
GroupPtr inputGroup (Device* d, int i)
{
    using Levels = K6::iface_levels_t;
    using Status = K6::iface_status_t;
    namespace C = K6::DspCommand;
    // The two lambdas turn an array name into "array/i", for example "gen/in_volumes/1". An
    // unknown name throws.
    const auto settings = [i] (std::string_view array) { return settingsField (indexed (array, i)); };
    const auto mixer = [i] (std::string_view array) { return mixerField (indexed (array, i)); };

    // Per-input offsets grow with i: the meter sits at 88 + 2i, the clip counter steps 4 bytes per
    // input, and the autosetup status 1 byte. So input 1 reads meter 90.
    return Group::make (
        i == 0 ? id::Input1 : id::Input2,
        {
            decibel (id::Volume, &d->settings, settings ("gen/in_volumes")),
            levelMeter (id::Level, d, 88 + 2 * static_cast<std::size_t> (i)),
            decibel (id::FaderMixA, &d->mixer, mixer ("MIXA_faders")),
            decibel (id::FaderMixB, &d->mixer, mixer ("MIXB_faders")),
            flag (id::PhantomPower, &d->settings, settings ("gen/phantom_power")),
            flag (id::HighPassFilter, &d->settings, settings ("dsp/in_filters")),
            flag (id::PhaseFlip, &d->settings, settings ("dsp/in_invert")),
            calibration (id::StartGainCalibration, d, i, C::gainCalibration),
            calibration (id::StartNoiseLevelCalibration, d, i, C::noiseCalibration),
            clipDetector (id::Clipping, d, offsetof (Levels, clip_counters) + sizeof (std::uint32_t) * i),
            statusByte<K6::AutoSetupStatus> (id::CalibrationStatus, d, offsetof (Status, autosetup_status) + i),
            flag (id::MixAMute, &d->mixer, mixer ("MIXA_mutes")),
            flag (id::MixBMute, &d->mixer, mixer ("MIXB_mutes")),
            invertedFlag (id::MixABLinked, &d->mixer, mixer ("faders_unlinked")),
            flag (id::Mute, &d->settings, settings ("gen/in_mutes")),
        },
        {compressorGroup (d, i), expanderGroup (d, i), equalizerGroup (d, i)});
}
} // namespace sorvik::tree::kordan6
