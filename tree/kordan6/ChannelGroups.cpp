#include "Kordan6Groups.h"

#include <array>

namespace sorvik::tree::kordan6
{
namespace
{
    /** A mixer channel: its entry in the mixer's per-channel arrays (none for Out78) and its left meter. */
    struct Channel
    {
        juce::Identifier name;
        int mixerIndex;
        std::size_t meters; // the right meter follows the left one
    };

    const Channel& channel (int n)
    {
        static const std::array<Channel, channelCount> channels{{
            {id::AuxIn, 2, 92},
            {id::MobileIn, 3, 96},
            {id::Out12, 4, 112},
            {id::Out34, 5, 116},
            {id::Out56, 6, 120},
            {id::Out78, -1, 124},
        }};
        return channels.at (static_cast<std::size_t> (n));
    }

    struct MixerFields
    {
        SRK::FieldInfo faderA, faderB, muteA, muteB, unlinked;
    };

    /** Out 7/8 has fields of its own; the other channels have an entry of the per-channel arrays. */
    MixerFields mixerFields (int k)
    {
        if (k < 0)
            return {mixerField ("MIXA_out78_fader"), mixerField ("MIXB_out78_fader"), mixerField ("MIXA_out78_mute"),
                    mixerField ("MIXB_out78_mute"), mixerField ("out78_faders_unlinked")};
        return {mixerField (indexed ("MIXA_faders", k)), mixerField (indexed ("MIXB_faders", k)),
                mixerField (indexed ("MIXA_mutes", k)), mixerField (indexed ("MIXB_mutes", k)),
                mixerField (indexed ("faders_unlinked", k))};
    }

    /** The switch of ducker n, shared by the channel's DuckerActive and the ducker's Active. */
    Definition duckerSwitch (const juce::Identifier& id, Device* d, int n)
    {
        return flag (id, &d->settings, settingsField (indexed ("dsp/ducker", n)));
    }

    /** Ducker n; the Out 1/2 ducker (n = 2) keeps its gain reduction negated. */
    GroupPtr ducker (Device* d, int n)
    {
        constexpr int out12 = 2;
        const auto field = [n] (std::string_view name) { return processorField (indexed ("dtweak", n, name)); };
        const auto meters = 48 + 4 * static_cast<std::size_t> (n); // input level, then gain
        const auto levels = channel (n).meters;
        auto* p = &d->processor;

        return Group::make (id::Ducker,
                            {
                                duckerSwitch (id::Active, d, n),
                                decibel (id::Threshold, p, field ("thrdb")),
                                decibel (id::GainReduction, p, field ("max_attenuation_db"),
                                         n == out12 ? Stored::negated : Stored::asIs),
                                integer<std::uint16_t> (id::Attack, p, field ("attack_ms")),
                                integer<std::uint16_t> (id::Release, p, field ("release_ms")),
                                processorMeter (id::Gain, d, meters + 2),
                                processorMeter (id::InLevel, d, meters),
                                enumeration<K6::DuckerKeyMask> (id::DuckerButtons, p, field ("key_mapping")),
                                levelMeter (id::LeftLevel, d, levels),
                                levelMeter (id::RightLevel, d, levels + 2),
                            });
    }
} // namespace

GroupPtr channelGroup (Device* d, int n)
{
    const auto& c = channel (n);
    const auto f = mixerFields (c.mixerIndex);
    auto* m = &d->mixer;

    // Only the aux input reports whether something is plugged in.
    auto make = [&] (auto&&... connected)
    {
        return Group::make (c.name,
                            {
                                decibel (id::FaderMixA, m, f.faderA),
                                decibel (id::FaderMixB, m, f.faderB),
                                levelMeter (id::LeftLevel, d, c.meters),
                                levelMeter (id::RightLevel, d, c.meters + 2),
                                std::forward<decltype (connected)> (connected)...,
                                flag (id::MixAMute, m, f.muteA),
                                flag (id::MixBMute, m, f.muteB),
                                invertedFlag (id::MixABLinked, m, f.unlinked),
                                duckerSwitch (id::DuckerActive, d, n),
                            },
                            {ducker (d, n)});
    };
    if (c.name == id::AuxIn)
        return make (statusFlag (id::Connected, d, offsetof (K6::iface_status_t, aux_connected)));
    return make();
}
} // namespace sorvik::tree::kordan6
