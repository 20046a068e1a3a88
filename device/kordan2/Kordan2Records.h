/*
 * Gives the packed byte layouts of the Kordan 2's API 1 messages. Each record states its message
 * id, its API major, its message size on the wire, and whether the host may read or write it. The
 * static_asserts pin the record sizes and some field offsets. Meta lists only the settings fields
 * by path, offset, size and type; the other records get an empty list. Message<T> joins each
 * record with its Meta into a PackedStructMessage, which the device's images use.
 */
#pragma once

#include "../Message.h"

#include <cstdint>

namespace SRK::Kordan2
{
/** Marker of the Kordan 2's messages. */
struct Message
{
};
} // namespace SRK::Kordan2

namespace SRK::Kordan2::APIv1
{
#pragma pack(push, 1)

// The record fills 71 of the 128 bytes of its message; pack(1) leaves no padding, so each offset
// is the sum of the sizes before it.
struct iface_settings_t
{
    static constexpr std::uint8_t messageId = 0;
    static constexpr std::uint8_t apiMajor = 1;
    static constexpr std::uint16_t messageSize = 128;
    static constexpr bool readable = true;
    static constexpr bool writable = true;

    struct
    {
        std::int16_t gain;
        // gain takes bytes 0 and 1, so mute falls at byte 2, which matches "mic/mute" in Meta.
        std::uint8_t mute, hpf_enabled, peakward_enabled, phantom_enabled, preamp_style, expander_enabled;
        std::int8_t expander_thr;
        std::uint8_t compressor_enabled;
    } mic;
    struct
    {
        std::int16_t gain;
        std::uint8_t mute, hpf_enabled, peakward_enabled, preamp_style, expander_enabled;
        std::int8_t expander_thr;
        std::uint8_t compressor_enabled;
    } inst;
    struct
    {
        std::uint8_t mute;
    } loopback;
    struct
    {
        std::int16_t volume;
        std::uint8_t mute, source, hg_mode_enabled, dim_enabled, mono_switch_enabled;
    } speaker;
    struct
    {
        std::int16_t volume;
        std::uint8_t mute, source, hi_mode_enabled, dim_enabled, mono_switch_enabled;
    } headphone;
    struct
    {
        std::uint8_t direct_source;
        // balance follows a single byte and so starts at odd offset 35; this holds only under
        // pack(1), and the static_assert checks it.
        std::int16_t balance;
    } monitor;
    struct
    {
        std::uint8_t brightness;
        struct
        {
            std::uint8_t icons[3], mute[3], values[3], metering[3], gr[3];
        } color;
    } led;
    struct
    {
        std::uint8_t custom_short, custom_long, sensitivity;
    } touch;
    struct
    {
        std::uint8_t icon_select, gain_lock, gr_enabled, native_vol_mapping;
        struct
        {
            std::uint8_t numerator, denominator, tempo;
        } metronome;
        // timer_value falls at byte 63, unaligned, which also depends on pack(1).
        std::uint32_t timer_value;
        std::uint8_t mic_inst_mix_enabled;
    } general;
    struct
    {
        // Kordan2Device::open finds this field through its path "gui_persistent/buffer_size", at
        // offset 68.
        std::uint16_t buffer_size;
        std::uint8_t sample_rate_code;
    } gui_persistent;
};

/** What the host reads of the interface's state: meters, measurement progress, clip counters. */
struct iface_status_t
{
    // The host can only read this record; it fills 50 of the 64 message bytes.
    static constexpr std::uint8_t messageId = 2;
    static constexpr std::uint8_t apiMajor = 1;
    static constexpr std::uint16_t messageSize = 64;
    static constexpr bool readable = true;
    static constexpr bool writable = false;

    std::int16_t mic_level; // 0
    std::uint8_t mic_gain;  // 2
    // The reserved arrays hold the offsets written beside the fields in place; resizing one moves
    // every later field.
    std::uint8_t reserved3[6];
    std::int16_t inst_level; // 9
    std::uint8_t inst_gain;  // 11
    std::uint8_t reserved12[6];
    std::int16_t loopback_level[2];  // 18, 20
    std::int16_t speaker_level[2];   // 22, 24
    std::int16_t headphone_level[2]; // 26, 28
    std::uint8_t reserved30[5];
    std::uint8_t autosetup_result_bits; // 35
    std::uint8_t autosetup_progress;    // 36
    std::uint8_t measurement_mode;      // 37
    std::uint8_t custom_button_event;   // 38
    std::uint8_t reserved39[7];
    // The two clip counters close the record at bytes 46 and 48, which the static_assert on
    // mic_clip_counter checks.
    std::uint16_t mic_clip_counter;  // 46
    std::uint16_t inst_clip_counter; // 48
};

struct iface_version_t
{
    static constexpr std::uint8_t messageId = 3;
    static constexpr std::uint8_t apiMajor = 1;
    static constexpr std::uint16_t messageSize = 64;
    static constexpr bool readable = true;
    static constexpr bool writable = false;

    // The version arrives as 48 raw bytes with no fields; Meta gives it an empty list.
    std::uint8_t bytes[48];
};

/** One-shot command record: the command at offset 0, everything else zero. */
struct iface_triggers_t
{
    // The host can write this record but never read it, so a posted command cannot be read back
    // from the interface.
    static constexpr std::uint8_t messageId = 4;
    static constexpr std::uint8_t apiMajor = 1;
    static constexpr std::uint16_t messageSize = 64;
    static constexpr bool readable = false;
    static constexpr bool writable = true;

    // The command fills bytes 0 and 1 and is followed by 30 reserved bytes, 32 in all.
    std::uint16_t command;
    std::uint8_t reserved[30];
};

#pragma pack(pop)

// A field added, removed or resized in any record breaks one of these checks at compile time.
static_assert (sizeof (iface_settings_t) == 71);
static_assert (sizeof (iface_status_t) == 50);
static_assert (sizeof (iface_version_t) == 48);
static_assert (sizeof (iface_triggers_t) == 32);
// These offsets fall after odd-sized runs of fields, where a mistake in the layout would show
// first.
static_assert (offsetof (iface_settings_t, monitor.balance) == 35);
static_assert (offsetof (iface_settings_t, general.timer_value) == 63);
static_assert (offsetof (iface_status_t, autosetup_result_bits) == 35);
static_assert (offsetof (iface_status_t, mic_clip_counter) == 46);

/** Commands of the triggers record. */
namespace Command
{
    // The automatic gain commands (1 to 3) and the denoise commands (6 to 8) both come in the
    // order mic, inst, mic plus inst.
    inline constexpr std::uint16_t autoGainMic = 0x0001;
    inline constexpr std::uint16_t autoGainInst = 0x0002;
    inline constexpr std::uint16_t autoGainMicPlusInst = 0x0003;
    inline constexpr std::uint16_t enterMeasurementMode = 0x0004;
    inline constexpr std::uint16_t leaveMeasurementMode = 0x0005;
    inline constexpr std::uint16_t denoiseMic = 0x0006;
    inline constexpr std::uint16_t denoiseInst = 0x0007;
    inline constexpr std::uint16_t denoiseMicPlusInst = 0x0008;
    // The remaining commands sit in a separate 0x01xx range.
    inline constexpr std::uint16_t resetLedColors = 0x0103;
    inline constexpr std::uint16_t switchToDeviceMode1 = 0x0104;
    inline constexpr std::uint16_t switchToDeviceMode0 = 0x0105;
    inline constexpr std::uint16_t factoryReset = 0x0106;
} // namespace Command

// No values are named, so a result can only be held as a cast of the raw byte.
enum class AutosetupResult : std::uint8_t
{
};

// The values are not contiguous: 3 to 7, 10 and 11 have no name here.
enum class CustomButtonShortPress : std::uint8_t
{
    ShowApplication = 0,
    ToggleHeadphoneSpeakers = 1,
    ToggleHeadphoneMicSpeakers = 2,
    DimOutputs = 8,
    MonoStereoOutputs = 9,
    ToggleMicPreampStyles = 12,
    ToggleInstPreampStyles = 13,
    ToggleBrightness = 14,
};

enum class DirectMonitorSource : std::uint8_t
{
    Instrument = 0,
    Microphone = 1,
    MicrophoneAndInstrument = 2,
};

enum class NativeVolumeControlMapping : std::uint8_t
{
    None = 0,
    Speakers = 1,
    Headphones = 2,
};

enum class OutputSource : std::uint8_t
{
    MixNotToSpeakers = 0,
    MixToSpeakers = 1,
};

template <typename T>
struct Meta
{
    // By default a record lists no fields, which is what status, version and triggers get.
    static constexpr std::array<FieldInfo, 0> info{};
};

template <>
struct Meta<iface_settings_t>
{
    // There are 62 entries, and each offset and size must match the struct layout:
    // "monitor/balance" at 35 and "general/timer_value" at 63 with 4 bytes agree with the
    // static_asserts. Arrays are listed one element at a time under /0 to /2, and findField looks
    // entries up by these paths.
    static constexpr std::array<FieldInfo, 62> info{{
        {"mic/gain", 0, 2, "int16_t"},
        {"mic/mute", 2, 1, "uint8_t"},
        {"mic/hpf_enabled", 3, 1, "uint8_t"},
        {"mic/peakward_enabled", 4, 1, "uint8_t"},
        {"mic/phantom_enabled", 5, 1, "uint8_t"},
        {"mic/preamp_style", 6, 1, "uint8_t"},
        {"mic/expander_enabled", 7, 1, "uint8_t"},
        {"mic/expander_thr", 8, 1, "int8_t"},
        {"mic/compressor_enabled", 9, 1, "uint8_t"},
        {"inst/gain", 10, 2, "int16_t"},
        {"inst/mute", 12, 1, "uint8_t"},
        {"inst/hpf_enabled", 13, 1, "uint8_t"},
        {"inst/peakward_enabled", 14, 1, "uint8_t"},
        {"inst/preamp_style", 15, 1, "uint8_t"},
        {"inst/expander_enabled", 16, 1, "uint8_t"},
        {"inst/expander_thr", 17, 1, "int8_t"},
        {"inst/compressor_enabled", 18, 1, "uint8_t"},
        {"loopback/mute", 19, 1, "uint8_t"},
        {"speaker/volume", 20, 2, "int16_t"},
        {"speaker/mute", 22, 1, "uint8_t"},
        {"speaker/source", 23, 1, "uint8_t"},
        {"speaker/hg_mode_enabled", 24, 1, "uint8_t"},
        {"speaker/dim_enabled", 25, 1, "uint8_t"},
        {"speaker/mono_switch_enabled", 26, 1, "uint8_t"},
        {"headphone/volume", 27, 2, "int16_t"},
        {"headphone/mute", 29, 1, "uint8_t"},
        {"headphone/source", 30, 1, "uint8_t"},
        {"headphone/hi_mode_enabled", 31, 1, "uint8_t"},
        {"headphone/dim_enabled", 32, 1, "uint8_t"},
        {"headphone/mono_switch_enabled", 33, 1, "uint8_t"},
        {"monitor/direct_source", 34, 1, "uint8_t"},
        {"monitor/balance", 35, 2, "int16_t"},
        {"led/brightness", 37, 1, "uint8_t"},
        {"led/color/icons/0", 38, 1, "uint8_t"},
        {"led/color/icons/1", 39, 1, "uint8_t"},
        {"led/color/icons/2", 40, 1, "uint8_t"},
        {"led/color/mute/0", 41, 1, "uint8_t"},
        {"led/color/mute/1", 42, 1, "uint8_t"},
        {"led/color/mute/2", 43, 1, "uint8_t"},
        {"led/color/values/0", 44, 1, "uint8_t"},
        {"led/color/values/1", 45, 1, "uint8_t"},
        {"led/color/values/2", 46, 1, "uint8_t"},
        {"led/color/metering/0", 47, 1, "uint8_t"},
        {"led/color/metering/1", 48, 1, "uint8_t"},
        {"led/color/metering/2", 49, 1, "uint8_t"},
        {"led/color/gr/0", 50, 1, "uint8_t"},
        {"led/color/gr/1", 51, 1, "uint8_t"},
        {"led/color/gr/2", 52, 1, "uint8_t"},
        {"touch/custom_short", 53, 1, "uint8_t"},
        {"touch/custom_long", 54, 1, "uint8_t"},
        {"touch/sensitivity", 55, 1, "uint8_t"},
        {"general/icon_select", 56, 1, "uint8_t"},
        {"general/gain_lock", 57, 1, "uint8_t"},
        {"general/gr_enabled", 58, 1, "uint8_t"},
        {"general/native_vol_mapping", 59, 1, "uint8_t"},
        {"general/metronome/numerator", 60, 1, "uint8_t"},
        {"general/metronome/denominator", 61, 1, "uint8_t"},
        {"general/metronome/tempo", 62, 1, "uint8_t"},
        {"general/timer_value", 63, 4, "uint32_t"},
        {"general/mic_inst_mix_enabled", 67, 1, "uint8_t"},
        {"gui_persistent/buffer_size", 68, 2, "uint16_t"},
        {"gui_persistent/sample_rate_code", 70, 1, "uint8_t"},
    }};
};

// Each alias below is a PackedStructMessage over its record and that record's Meta, plus the empty
// Kordan2::Message base that all four share.
template <typename T>
struct Message : SRK::Kordan2::Message, PackedStructMessage<T, Meta<T>>
{
};

using SettingsMessage = Message<iface_settings_t>;
using StatusMessage = Message<iface_status_t>;
using VersionMessage = Message<iface_version_t>;
using TriggersMessage = Message<iface_triggers_t>;
} // namespace SRK::Kordan2::APIv1
