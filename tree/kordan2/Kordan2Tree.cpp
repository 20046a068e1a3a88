/*
 * Builds the Kordan 2's property tree out of Definitions, each holding callbacks bound to one
 * device. Settings fields are read from the current image and written to the desired image. Status
 * bytes are read-only, and commands become actions that post a code or withdraw it. Field offsets
 * are found by path name at compile time and status offsets come from offsetof, so no lookup runs
 * while the tree is built. Each callback keeps the raw Device pointer, so the device must stay
 * alive as long as any group made here.
 */
#include "Kordan2Tree.h"

#include "../FieldAdapters.h"
#include "../Identifiers.h"
#include "device/kordan2/Kordan2Device.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace sorvik::tree
{
namespace
{
    using Device = SRK::Kordan2::Kordan2Device;
    using SRK::FieldInfo;
    using SRK::Image;
    namespace K2 = SRK::Kordan2::APIv1;
    using namespace adapters;

    /** A settings field by its path name; an unknown name does not compile. */
    consteval FieldInfo field (std::string_view name)
    {
        // Run in a consteval function, so every FieldInfo used below is a compile-time constant
        // whose offset and size the callbacks copy by value.
        return SRK::findField (K2::SettingsMessage::fields(), name);
    }

    // Reads the current image, never the desired one that the setters write, so a getter shows the
    // image's value, not a pending edit.
    template <typename T>
    T current (Device* d, const FieldInfo& f)
    {
        // The field's C++ type is chosen at each call site; it must match the field's width, such
        // as std::int16_t for gains and std::uint8_t for switches.
        return d->settings.get<T> (Image::current, f);
    }

    // Serves as the "changed" callback of most values below; it tests every byte of the field, so
    // a change to any part of a multi-byte field counts.
    bool moved (Device* d, const FieldInfo& f)
    {
        return d->settings.changed (f.offset, f.size);
    }

    // Settings conversions ----------------------------------------------------------

    Definition flag (const juce::Identifier& id, Device* d, FieldInfo f)
    {
        // Hands the settings images to the shared adapter.
        return adapters::flag (id, &d->settings, f);
    }

    // The raw field counts 1/256 dB, so the getter divides by 256: raw 21760 reads 85.0. The lo
    // and hi bounds are raw units, not dB: the output groups pass −15360 … 0, which is −60 … 0 dB.
    Definition decibel (const juce::Identifier& id, Device* d, FieldInfo f, double lo, double hi)
    {
        return {id, DoubleValue ([d, f] { return current<std::int16_t> (d, f) / 256.0; },
                                 [d, f, lo, hi] (double x) { d->settings.setDesired (f, toRaw (x, lo, hi)); },
                                 [d, f] { return moved (d, f); }, unsentField (&d->settings, f))};
    }

    /** The balance is stored negated: x = −raw / 256; no range but the field's own. */
    Definition negatedDecibel (const juce::Identifier& id, Device* d, FieldInfo f)
    {
        // Both directions negate, so getter and setter agree: a raw 512 reads −2.0, and writing
        // −2.0 passes 2.0 to toRaw.
        return {id, DoubleValue ([d, f] { return -current<std::int16_t> (d, f) / 256.0; },
                                 [d, f] (double x) { d->settings.setDesired (f, toRaw (-x)); },
                                 [d, f] { return moved (d, f); }, unsentField (&d->settings, f))};
    }

    // Any non-zero byte reads 1.0, and any non-zero double writes 1, so writing 0.5 stores 1 and
    // then reads back as 1.0.
    Definition doubleFlag (const juce::Identifier& id, Device* d, FieldInfo f)
    {
        return {id, DoubleValue ([d, f] { return current<std::uint8_t> (d, f) != 0 ? 1.0 : 0.0; },
                                 [d, f] (double x) { d->settings.setDesired<std::uint8_t> (f, x != 0.0 ? 1 : 0); },
                                 [d, f] { return moved (d, f); }, unsentField (&d->settings, f))};
    }

    // E must be an enumeration whose values fit the field's byte.
    template <typename E>
    Definition enumByte (const juce::Identifier& id, Device* d, FieldInfo f)
    {
        return enumeration<E> (id, &d->settings, f);
    }

    /** One LED colour as 0xRRGGBB over three bytes; the top byte of a written value is ignored. */
    Definition colour (const juce::Identifier& id, Device* d, std::array<FieldInfo, 3> rgb)
    {
        // The three FieldInfos are captured by value, in red, green, blue order.
        return {id,
                IntValue (
                    [d, rgb]
                    {
                        // Each byte is shifted in from the right: 0x12, 0x34, 0x56 give 0x123456.
                        int x = 0;
                        for (const auto& f : rgb)
                            x = x << 8 | current<std::uint8_t> (d, f);
                        return x;
                    },
                    [d, rgb] (int x)
                    {
                        // All three bytes are written in one editDesired call, so a colour change
                        // is a single edit of the desired payload rather than three separate ones.
                        d->settings.editDesired (
                            [&] (std::uint8_t* payload)
                            {
                                // The payload is indexed by each field's own offset, so the three
                                // bytes need not be adjacent. For 0xFF123456 the casts keep 0x12,
                                // 0x34 and 0x56, and the 0xFF is dropped.
                                payload[rgb[0].offset] = static_cast<std::uint8_t> (x >> 16);
                                payload[rgb[1].offset] = static_cast<std::uint8_t> (x >> 8);
                                payload[rgb[2].offset] = static_cast<std::uint8_t> (x);
                            });
                    },
                    [d, rgb] { return std::any_of (rgb.begin(), rgb.end(), [d] (auto& f) { return moved (d, f); }); },
                    [d, rgb] {
                        // With three fields there is no single unsentField, so the fourth callback
                        // reports true when any of the three is untried.
                        return std::any_of (rgb.begin(), rgb.end(), [d] (auto& f) { return d->settings.untried (f); });
                    })};
    }

    /** One of three switches over an input's style byte; switching the selected style off writes nothing. */
    Definition preampType (const juce::Identifier& id, Device* d, FieldInfo f, std::uint8_t style)
    {
        // The three switches of one input share one style byte, and each reads true only for its
        // own value, so at most one of them reads on.
        return {id, BoolValue ([d, f, style] { return current<std::uint8_t> (d, f) == style; },
                               [d, f, style] (bool on)
                               {
                                   // Switching off would not say which style to use instead, so
                                   // nothing is written and the switch keeps reading on.
                                   if (on)
                                       d->settings.setDesired (f, style);
                               },
                               [d, f] { return moved (d, f); }, unsentField (&d->settings, f))};
    }

    // Direct monitoring: the source byte is 0 instrument, 1 microphone, 2 both. Each
    // switch has (on, off) pairs; switching off the only monitored input moves
    // monitoring to the other one, so no setting switches both off.
    using SourcePairs = std::array<std::pair<std::uint8_t, std::uint8_t>, 2>;
    // For the microphone switch: turning it on from 0 gives 2, and turning it off from 2 or 1
    // gives 0.
    constexpr SourcePairs monitorMicrophonePairs{{{2, 0}, {1, 0}}};
    // For the instrument switch: turning it on from 1 gives 2, and turning it off from 2 or 0
    // gives 1.
    constexpr SourcePairs monitorInstrumentPairs{{{2, 1}, {0, 1}}};

    // Turning a switch on looks for a pair whose off value is the current source and takes that
    // pair's on value. Turning it off does the reverse.
    std::uint8_t nextSource (const SourcePairs& pairs, std::uint8_t s, bool on)
    {
        // For example, switching the instrument off while the source is 2 matches the pair {2, 1}
        // by its on value and returns 1, the microphone alone.
        for (const auto& [whenOn, whenOff] : pairs)
            if ((on ? whenOff : whenOn) == s)
                return on ? whenOn : whenOff;
        // When no pair matches, the first pair decides. Switching the microphone on while the
        // source is already 1 finds no off value 1 and returns 2. Switching it off at 0 returns 0.
        return on ? pairs[0].first : pairs[0].second;
    }

    Definition monitorSource (const juce::Identifier& id, Device* d, SourcePairs pairs)
    {
        // The field is a function-local static constant, so the lambdas use it without capturing
        // it, and both switches share it.
        static constexpr auto f = field ("monitor/direct_source");
        return {id, BoolValue (
                        [d, pairs]
                        {
                            // A switch reads on when the source equals any of its on values: the
                            // microphone at 2 or 1, the instrument at 2 or 0.
                            const auto s = current<std::uint8_t> (d, f);
                            return std::any_of (pairs.begin(), pairs.end(), [s] (auto& p) { return p.first == s; });
                        },
                        [d, pairs] (bool on)
                        { d->settings.setDesired (f, nextSource (pairs, current<std::uint8_t> (d, f), on)); },
                        {}, unsentField (&d->settings, f))};
    }

    // A single byte field, shown as a plain integer.
    Definition brightness (const juce::Identifier& id, Device* d)
    {
        // The setter clamps to 0 … 100 before narrowing, so 150 stores 100 and −5 stores 0, never
        // a wrapped byte. The getter returns the raw byte unclamped.
        static constexpr auto f = field ("led/brightness");
        return {id, IntValue ([d] { return static_cast<int> (current<std::uint8_t> (d, f)); },
                              [d] (int x)
                              { d->settings.setDesired (f, static_cast<std::uint8_t> (std::clamp (x, 0, 100))); },
                              [d] { return moved (d, f); }, unsentField (&d->settings, f))};
    }

    // Sample rate and buffer size: the device's own values, outside the settings ----

    Definition bufferSize (const juce::Identifier& id, Device* d)
    {
        // Works on the device's own bufferSize member and also hands the adapter a persistent
        // settings field.
        return adapters::bufferSize (id, &d->bufferSize, &d->settings, field ("gui_persistent/buffer_size"));
    }

    Definition sampleRate (const juce::Identifier& id, Device* d)
    {
        // Only the device's own member is involved; no settings field is passed.
        return adapters::sampleRate (id, &d->sampleRate);
    }

    // Status readings ---------------------------------------------------------------

    /** A meter in dB, limited to −60 … 0. */
    Definition level (const juce::Identifier& id, Device* d, std::size_t offset)
    {
        // The meter reads from the status images, not the settings.
        return meter (id, &d->status, offset);
    }

    Definition numberByte (const juce::Identifier& id, Device* d, std::size_t offset)
    {
        // Read-only: only a getter is given, and it returns the raw byte unscaled, so a byte of 37
        // reads 37.0.
        return {id,
                DoubleValue ([d, offset]
                             { return static_cast<double> (d->status.get<std::uint8_t> (Image::current, offset)); })};
    }

    /** True when the input's clip counter moved between the last two status reads. */
    Definition clipping (const juce::Identifier& id, Device* d, std::size_t offset)
    {
        // The counter is 16 bits wide at the given status offset.
        return counterMoved<std::uint16_t> (id, &d->status, offset);
    }

    /** Bit 6 set: 0; else bit 5 set: 2; else 1. */
    Definition autoSetupResult (const juce::Identifier& id, Device* d)
    {
        return {id, EnumValue<K2::AutosetupResult> (
                        [d]
                        {
                            // offsetof the interface struct member gives the byte's place in the
                            // status payload.
                            const auto r = d->status.get<std::uint8_t> (
                                Image::current, offsetof (K2::iface_status_t, autosetup_result_bits));
                            // Bit 6 is tested first, so 0x60, with both bits set, yields 0. 0x20
                            // yields 2, and 0x00 or 0x80 yield 1.
                            return static_cast<K2::AutosetupResult> ((r & 0x40) != 0 ? 0 : (r & 0x20) != 0 ? 2 : 1);
                        })};
    }

    Definition autoSetupProgress (const juce::Identifier& id, Device* d)
    {
        // Both input groups call this with the same offset, so they show the same progress byte.
        return numberByte (id, d, offsetof (K2::iface_status_t, autosetup_progress));
    }

    Definition command (const juce::Identifier& id, Device* d, std::uint16_t code)
    {
        // The first callback posts the code to the device, and the second withdraws that same
        // code.
        return {id, Action ([d, code] { d->postCommand (code); }, [d, code] { d->withdrawCommand (code); })};
    }

    constexpr std::size_t statusOffset (std::size_t base, std::size_t index = 0)
    {
        // Meter channels are 16-bit, so the right meter sits two bytes after the left: index 1
        // gives base + 2.
        return base + index * sizeof (std::int16_t);
    }

    // Groups ------------------------------------------------------------------------

    std::unique_ptr<Group> microphone (Device* d)
    {
        namespace C = K2::Command;
        // The microphone's gain range is 0 … 21760 raw, which is 0 … 85 dB. Only this group has
        // phantom power and the two mic-plus-instrument commands. Its autosetup progress and
        // result are the same status bytes the instrument group reads.
        return Group::make (id::Microphone,
                            {
                                decibel (id::Volume, d, field ("mic/gain"), 0, 21760),
                                level (id::Level, d, offsetof (K2::iface_status_t, mic_level)),
                                flag (id::PhantomPower, d, field ("mic/phantom_enabled")),
                                flag (id::HighPassFilter, d, field ("mic/hpf_enabled")),
                                flag (id::ClipGain, d, field ("mic/peakward_enabled")),
                                flag (id::Mute, d, field ("mic/mute")),
                                numberByte (id::Gain, d, offsetof (K2::iface_status_t, mic_gain)),
                                preampType (id::CleanPreampType, d, field ("mic/preamp_style"), 0),
                                preampType (id::WarmPreampType, d, field ("mic/preamp_style"), 1),
                                preampType (id::VividPreampType, d, field ("mic/preamp_style"), 2),
                                flag (id::Denoise, d, field ("mic/expander_enabled")),
                                flag (id::Compress, d, field ("mic/compressor_enabled")),
                                autoSetupProgress (id::AutoSetupProgress, d),
                                autoSetupResult (id::AutoSetupResult, d),
                                clipping (id::Clipping, d, offsetof (K2::iface_status_t, mic_clip_counter)),
                                command (id::AutoGain, d, C::autoGainMic),
                                command (id::DenoiseMeasurement, d, C::denoiseMic),
                                command (id::AutoGainMicPlusInst, d, C::autoGainMicPlusInst),
                                command (id::DenoiseMicPlusInst, d, C::denoiseMicPlusInst),
                            });
    }

    std::unique_ptr<Group> instrument (Device* d)
    {
        namespace C = K2::Command;
        // The instrument's gain range is 0 … 15360 raw, which is 0 … 60 dB. It has no phantom
        // power, and its autosetup readings share their status bytes with the microphone group.
        return Group::make (id::Instrument,
                            {
                                decibel (id::Volume, d, field ("inst/gain"), 0, 15360),
                                level (id::Level, d, offsetof (K2::iface_status_t, inst_level)),
                                flag (id::HighPassFilter, d, field ("inst/hpf_enabled")),
                                flag (id::ClipGain, d, field ("inst/peakward_enabled")),
                                flag (id::Mute, d, field ("inst/mute")),
                                numberByte (id::Gain, d, offsetof (K2::iface_status_t, inst_gain)),
                                preampType (id::CleanPreampType, d, field ("inst/preamp_style"), 0),
                                preampType (id::WarmPreampType, d, field ("inst/preamp_style"), 1),
                                preampType (id::VividPreampType, d, field ("inst/preamp_style"), 2),
                                flag (id::Denoise, d, field ("inst/expander_enabled")),
                                flag (id::Compress, d, field ("inst/compressor_enabled")),
                                autoSetupProgress (id::AutoSetupProgress, d),
                                autoSetupResult (id::AutoSetupResult, d),
                                clipping (id::Clipping, d, offsetof (K2::iface_status_t, inst_clip_counter)),
                                command (id::AutoGain, d, C::autoGainInst),
                                command (id::DenoiseMeasurement, d, C::denoiseInst),
                            });
    }

    std::unique_ptr<Group> loopback (Device* d)
    {
        // loopback_level holds two 16-bit meters, left first.
        const auto levels = offsetof (K2::iface_status_t, loopback_level);
        // The loopback group has meters and a mute only, with no volume.
        return Group::make (id::Loopback, {
                                              level (id::LeftLevel, d, statusOffset (levels, 0)),
                                              level (id::RightLevel, d, statusOffset (levels, 1)),
                                              flag (id::Mute, d, field ("loopback/mute")),
                                          });
    }

    /** The speaker and the headphone: a volume of −60 … 0 dB, two meters and a mute. */
    std::unique_ptr<Group> output (const juce::Identifier& name, Device* d, FieldInfo volume, FieldInfo mute,
                                   std::size_t levels)
    {
        // Speaker and headphone differ only in the fields and status offset passed in, so both
        // groups have the same four members.
        return Group::make (name, {
                                      decibel (id::Volume, d, volume, -15360, 0),
                                      level (id::LeftLevel, d, statusOffset (levels, 0)),
                                      level (id::RightLevel, d, statusOffset (levels, 1)),
                                      flag (id::Mute, d, mute),
                                  });
    }

    /** Dim and Mono switch the headphone's fields, as doubles holding 0.0 or 1.0. */
    std::unique_ptr<Group> monitor (Device* d)
    {
        // Dim and Mono are headphone fields placed in the Monitor group. Balance is stored
        // negated, and the two source switches share monitor/direct_source.
        return Group::make (id::Monitor, {
                                             negatedDecibel (id::Balance, d, field ("monitor/balance")),
                                             doubleFlag (id::Dim, d, field ("headphone/dim_enabled")),
                                             doubleFlag (id::Mono, d, field ("headphone/mono_switch_enabled")),
                                             monitorSource (id::MonitorMicrophone, d, monitorMicrophonePairs),
                                             monitorSource (id::MonitorInstrument, d, monitorInstrumentPairs),
                                         });
    }

    std::unique_ptr<Group> hardwareBox (Device* d)
    {
        namespace C = K2::Command;
        // Each of the five LED colours spans three byte fields, one per component, in red, green,
        // blue order.
        return Group::make (
            id::HardwareBox,
            {
                bufferSize (id::BufferSize, d),
                enumByte<K2::NativeVolumeControlMapping> (id::MasterSliderMap, d, field ("general/native_vol_mapping")),
                flag (id::ExternalGainControl, d, field ("general/gain_lock")),
                enumByte<K2::OutputSource> (id::MixToSpeakers, d, field ("speaker/source")),
                flag (id::HighImpedanceHeadphone, d, field ("headphone/hi_mode_enabled")),
                flag (id::HighVolumeSpeaker, d, field ("speaker/hg_mode_enabled")),
                flag (id::MobileStreaming, d, field ("general/mic_inst_mix_enabled")),
                colour (id::Icons, d,
                        {field ("led/color/icons/0"), field ("led/color/icons/1"), field ("led/color/icons/2")}),
                colour (
                    id::Metering, d,
                    {field ("led/color/metering/0"), field ("led/color/metering/1"), field ("led/color/metering/2")}),
                colour (id::Mute, d,
                        {field ("led/color/mute/0"), field ("led/color/mute/1"), field ("led/color/mute/2")}),
                colour (id::Parameter, d,
                        {field ("led/color/values/0"), field ("led/color/values/1"), field ("led/color/values/2")}),
                colour (id::GainReduction, d,
                        {field ("led/color/gr/0"), field ("led/color/gr/1"), field ("led/color/gr/2")}),
                brightness (id::LEDBrightness, d),
                enumByte<K2::CustomButtonShortPress> (id::CustomButton, d, field ("touch/custom_short")),
                sampleRate (id::SampleRate, d),
                command (id::FactoryReset, d, C::factoryReset),
                command (id::ResetLedColors, d, C::resetLedColors),
            });
    }
} // namespace

std::unique_ptr<Group> buildKordan2Tree (SRK::Kordan2::Kordan2Device* device)
{
    // The root holds no definitions of its own ({}), only seven child groups in this order.
    // Speaker and headphone are built by the same function with different fields and meter
    // offsets.
    return Group::make (id::Main, {},
                        {microphone (device), instrument (device), loopback (device),
                         output (id::Speaker, device, field ("speaker/volume"), field ("speaker/mute"),
                                 offsetof (K2::iface_status_t, speaker_level)),
                         output (id::Headphone, device, field ("headphone/volume"), field ("headphone/mute"),
                                 offsetof (K2::iface_status_t, headphone_level)),
                         monitor (device), hardwareBox (device)});
}
} // namespace sorvik::tree
