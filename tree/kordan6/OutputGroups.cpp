#include "Kordan6Groups.h"

#include <array>
#include <cmath>

namespace sorvik::tree::kordan6
{
namespace
{
    /**
        A mix bus's volume, 0 … 10, over its maximizer: the threshold lies 2·v dB
        below the target, and the maximizer is on for any v above 0. Values outside
        0 … 10 are ignored. The reading depends on threshold and target alone: its
        steps are 1/512, from the first step on (a volume below it puts the maximizer
        on at the target, which no step reads).
    */
    Definition busVolume (const juce::Identifier& id, Device* d, SRK::FieldInfo maximizer, SRK::FieldInfo threshold,
                          SRK::FieldInfo target)
    {
        const auto distance = [d, threshold, target]
        {
            const int t = d->processor.get<std::int16_t> (SRK::Image::current, target);
            const int h = d->processor.get<std::int16_t> (SRK::Image::current, threshold);
            return std::clamp ((t - h) / 256.0, 0.0, 20.0);
        };
        auto volume = adapters::DoubleValue (
            [distance] { return distance() * 10.0 / 20.0; },
            [d, maximizer, threshold, target] (double v)
            {
                if (! (v >= 0.0 && v <= 10.0))
                    return;
                const int below = static_cast<int> (std::trunc (v * 20.0 / 10.0 * 256.0));
                const int t = d->processor.get<std::int16_t> (SRK::Image::current, target);
                d->processor.setDesired (threshold, static_cast<std::int16_t> (std::max (t - below, -32768)));
                d->settings.setDesired<std::uint8_t> (maximizer, v > 0.0 ? 1 : 0);
            },
            [d, threshold, target]
            {
                return d->processor.changed (threshold.offset, threshold.size) ||
                       d->processor.changed (target.offset, target.size);
            },
            [d, maximizer, threshold] { return d->processor.untried (threshold) || d->settings.untried (maximizer); });
        static constexpr dev::StoredSteps steps{1.0 / 512.0, 1.0 / 512.0, 10.0};
        return {id, std::move (volume).storedIn (steps)};
    }

    /** An output: the mixer_mapping entry of its source, its volume field, its left meter and its mute entry (if any).
     */
    struct Output
    {
        juce::Identifier name;
        int source;
        std::string_view volume;
        std::size_t meters; // the right meter follows the left one
        int mute;
    };

    constexpr int noMute = -1;

    const Output& output (int n)
    {
        static const std::array<Output, outputCount> outputs{{
            {id::Loopback, 5, "gen/in_volumes/4", 100, noMute},
            {id::Loopback2, 6, "ex/loopback_volumes/0", 140, noMute},
            {id::Loopback3, 7, "ex/loopback_volumes/1", 144, noMute},
            {id::Speakers, 0, "gen/out_volumes/0", 12, 0},
            {id::Headphone1, 1, "gen/out_volumes/1", 16, 1},
            {id::Headphone2, 3, "gen/out_volumes/3", 24, 3},
            {id::MobileOut, 4, "gen/out_volumes/4", 28, 4},
        }};
        return outputs.at (static_cast<std::size_t> (n));
    }
} // namespace

GroupPtr mixBusGroup (Device* d, int bus)
{
    const bool a = bus == 0;
    const std::string tweak = a ? "mixA_mtweak/" : "mixB_mtweak/";
    const auto maximizer = settingsField (a ? "dsp/mixA_maximizer" : "dsp/mixB_maximizer");
    const std::size_t meters = a ? 72 : 76; // input level, then gain

    // The volume switches the maximizer: a preset's Enabled is handed to its setter after the volume's.
    return Group::make (
        a ? id::MixerA : id::MixerB,
        {
            busVolume (id::Volume, d, maximizer, processorField (tweak + "thrdb"), processorField (tweak + "targetdb"))
                .alsoWritingFieldOf (id::Enabled),
            flag (id::Enabled, &d->settings, maximizer),
            levelMeter (id::InLevel, d, meters),
            levelMeter (id::Gain, d, meters + 2),
        });
}

GroupPtr outputGroup (Device* d, int n)
{
    const auto& o = output (n);
    auto make = [&] (auto&&... mute)
    {
        return Group::make (o.name, {
                                        enumeration<K6::MixerSource> (id::Source, &d->mixer,
                                                                      mixerField (indexed ("mixer_mapping", o.source))),
                                        decibel (id::Volume, &d->settings, settingsField (o.volume)),
                                        levelMeter (id::LeftLevel, d, o.meters),
                                        levelMeter (id::RightLevel, d, o.meters + 2),
                                        std::forward<decltype (mute)> (mute)...,
                                    });
    };
    if (o.mute == noMute)
        return make();
    return make (flag (id::Mute, &d->settings, settingsField (indexed ("gen/out_mutes", o.mute))));
}

GroupPtr hardwareBoxGroup (Device* d)
{
    return Group::make (
        id::HardwareBox,
        {
            adapters::sampleRate (id::SampleRate, &d->sampleRate),
            adapters::bufferSize (id::BufferSize, &d->bufferSize, &d->settings, settingsField ("ex/buffer_size")),
            enumeration<K6::MasterSliderMap> (id::MasterSliderMap, &d->settings,
                                              settingsField ("gen/master_slider_map")),
            enumeration<K6::LEDBrightness> (id::LEDBrightness, &d->settings, settingsField ("ex/led_brightness")),
            statusByte<K6::MobileStatus> (id::MobileStatus, d, offsetof (K6::iface_status_t, mobile_status)),
            enumeration<K6::Input12Source> (id::Input12Source, &d->mixer, mixerField ("in12_mapping")),
            flag (id::MobileStreamingMode, &d->mixer, mixerField ("in12_monomix_enabled")),
        });
}
} // namespace sorvik::tree::kordan6
