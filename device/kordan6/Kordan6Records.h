/*
 * Lays out the Kordan 6's API-major-1 records byte for byte, with packing set to 1 so that no
 * padding sits between fields. Each record struct carries its message id, API major, declared
 * message size and whether it can be read or written. The static_asserts fix the record sizes and
 * several key offsets at compile time. Meta specialisations list each field by path, offset, size
 * and type name. Message<T> joins the Kordan 6 marker with PackedStructMessage over a record and
 * its Meta, and the aliases at the end name the seven records.
 */
#pragma once

#include "../Message.h"

#include <cstdint>

namespace SRK::Kordan6
{
/** Marker of the Kordan 6's messages. */
struct Message
{
};
} // namespace SRK::Kordan6

namespace SRK::Kordan6::APIv1
{
#pragma pack(push, 1)

// The settings record: its fields take 70 bytes (39 in gen, 21 in dsp, 10 in ex), while
// messageSize declares 128.
struct iface_settings_t
{
    // Message ids across the records are 0 settings, 1 status, 2 mixer, 10 version, 12 processor
    // event, 13 processor tweaking and 17 levels; no two records share one.
    static constexpr std::uint8_t messageId = 0;
    static constexpr std::uint8_t apiMajor = 1;
    static constexpr std::uint16_t messageSize = 128;
    static constexpr bool readable = true;
    static constexpr bool writable = true;

    // Bytes 0 to 38. With packing at 1, the in_volumes start at the odd offset 15 and run to 28,
    // right after the five one-byte out_mutes at 10 to 14.
    struct
    {
        std::int16_t out_volumes[5];
        std::int8_t out_mutes[5];
        std::int16_t in_volumes[7];
        std::int8_t in_mutes[7];
        std::int8_t phantom_power[2];
        // Byte 38; MasterSliderMap below has the same uint8_t type.
        std::uint8_t master_slider_map;
    } gen;
    // Bytes 39 to 59: six pairs of per-input switches at 39 to 50, the six ducker bytes at 51 to
    // 56, one reserved byte, then the two maximizer switches at 58 and 59.
    struct
    {
        std::int8_t in_filters[2], in_invert[2], in_expander[2], in_compressor[2], in_limiter[2], in_equalizer[2];
        std::int8_t ducker[6];
        // Byte 57 has no Meta entry, so the settings listing jumps from ducker/5 at 56 to
        // mixA_maximizer at 58.
        std::uint8_t reserved57;
        std::int8_t mixA_maximizer, mixB_maximizer;
    } dsp;
    // Bytes 60 to 69, which close the 70-byte record.
    struct
    {
        std::uint8_t led_brightness;
        // Starts at byte 61, an odd offset, which a static_assert below pins.
        std::uint16_t buffer_size;
        std::uint8_t ui_selected_symbol;
        std::int16_t loopback_volumes[2];
        std::int8_t loopback_mutes[2];
    } ex;
};

// The mixer record: 68 bytes of fields against a declared 128.
struct iface_mixer_t
{
    static constexpr std::uint8_t messageId = 2;
    static constexpr std::uint8_t apiMajor = 1;
    static constexpr std::uint16_t messageSize = 128;
    static constexpr bool readable = true;
    static constexpr bool writable = true;

    std::int16_t MIXA_faders[7];
    std::int16_t MIXB_faders[7];
    // The two out78 fader and mute groups are split by the eight mixer_mapping bytes (31 to 38),
    // so MIXB_out78_fader lands at 39, as a static_assert checks.
    std::int16_t MIXA_out78_fader;
    std::int8_t MIXA_out78_mute;
    // One byte per mapping; MixerSource below uses the same int8_t type.
    std::int8_t mixer_mapping[8];
    std::int16_t MIXB_out78_fader;
    std::int8_t MIXB_out78_mute;
    std::int8_t out78_faders_unlinked;
    std::int8_t MIXA_mutes[7];
    std::int8_t MIXB_mutes[7];
    std::int8_t faders_unlinked[7];
    std::int8_t in12_stereolink_enabled;
    std::int8_t faders_rel_linked;
    std::int8_t in12_monomix_enabled;
    std::uint8_t in12_mapping;
};

// One equaliser band of 8 bytes: enable at 0, type at 1, freq_hz at 2, gain_db at 4 and Q at 6.
// The type byte shares uint8_t with EqualizerFilterType.
struct eq_band_t
{
    std::uint8_t enable;
    std::uint8_t type;
    std::uint16_t freq_hz;
    std::int16_t gain_db;
    std::int16_t Q;
};

// 34 bytes: four 8-byte bands plus a 2-byte gain. So eqtweak[0] covers 0 to 33, and eqtweak[1]
// covers 34 to 67 with its gain at 66.
struct eqtweak_t
{
    eq_band_t eq[4];
    std::int16_t gain;
};

// 16 bytes: two one-byte ratios, two thresholds, then five 16-bit values. The pair spans bytes 68
// to 99.
struct etweak_t
{
    std::uint8_t ratio[2];
    std::int16_t thrdb[2];
    std::int16_t max_attenuation_db;
    std::uint16_t attack_ms, release_ms, peak_attack_ms, peak_release_ms;
};

// 14 bytes of seven 16-bit values. ctweak[0] starts at 128 and ctweak[1] at 142, so
// ctweak[1].makeupdb sits at 142 + 4 = 146.
struct ctweak_t
{
    std::int16_t ratio, thrdb, makeupdb;
    std::uint16_t attack_ms, release_ms, peak_attack_ms, peak_release_ms;
};

// 13 bytes: a one-byte lookahead flag, then six 16-bit values at odd offsets. mixA starts at 156
// and mixB at 169.
struct mtweak_t
{
    std::int8_t lookahead_enable;
    std::int16_t thrdb, targetdb;
    std::uint16_t attack_ms, release_ms, peak_attack_us, peak_release_ms;
};

// 9 bytes: one key byte, then four 16-bit values. The six duckers run from 182 to 235.
struct dtweak_t
{
    std::uint8_t key_mapping;
    std::int16_t thrdb, max_attenuation_db;
    std::uint16_t attack_ms, release_ms;
};

/** The processor record: equalisers, expanders, compressors, maximisers and duckers. */
struct iface_dsp_tweaking_t
{
    // Declares 256 bytes while its fields take 236: 68 + 32 + 28 + 28 + 13 + 13 + 54.
    static constexpr std::uint8_t messageId = 13;
    static constexpr std::uint8_t apiMajor = 1;
    static constexpr std::uint16_t messageSize = 256;
    static constexpr bool readable = true;
    static constexpr bool writable = true;

    eqtweak_t eqtweak[2];
    etweak_t etweak[2];
    // Bytes 100 to 127. They have no Meta entries, so the tweaking listing jumps from offset 98 to
    // 128.
    std::uint8_t reserved100[28];
    ctweak_t ctweak[2];
    mtweak_t mixA_mtweak;
    mtweak_t mixB_mtweak;
    dtweak_t dtweak[6];
};

// Read-only, 16 bytes; named fields sit at bytes 0, 6, 13 and 14, with reserved bytes between.
struct iface_status_t
{
    static constexpr std::uint8_t messageId = 1;
    static constexpr std::uint8_t apiMajor = 1;
    static constexpr std::uint16_t messageSize = 64;
    static constexpr bool readable = true;
    static constexpr bool writable = false;

    std::int8_t aux_connected; // 0
    std::uint8_t reserved1[5];
    std::uint8_t mobile_status; // 6
    std::uint8_t reserved7[6];
    // AutoSetupStatus below has no enumerators, so these bytes carry only its underlying uint8_t
    // values.
    std::uint8_t autosetup_status[2]; // 13, 14
    std::uint8_t reserved15;
};

/** Meters in 1/256 dB and the two input clip counters; see the offsets below. */
struct iface_levels_t
{
    // Read-only: 148 bytes of fields (132 of meters, 8 of counters, 8 of loopback) against a
    // declared 192.
    static constexpr std::uint8_t messageId = 17;
    static constexpr std::uint8_t apiMajor = 1;
    static constexpr std::uint16_t messageSize = 192;
    static constexpr bool readable = true;
    static constexpr bool writable = false;

    // In 1/256 dB, a raw -1536 reads as -6 dB.
    std::int16_t meters[66];        // 0 to 131, by byte offset / 2
    std::uint32_t clip_counters[2]; // 132, 136
    std::int16_t loopback23[4];     // 140 to 147
};

/** One-shot calibration starts: byte 0 input 1, byte 1 input 2. */
struct iface_dsp_event_t
{
    // Write-only: never read back. The device header's one-shot image addresses input_command[0]
    // and [1] as separate one-byte fields, so each input's command is kept and sent on its own.
    static constexpr std::uint8_t messageId = 12;
    static constexpr std::uint8_t apiMajor = 1;
    static constexpr std::uint16_t messageSize = 64;
    static constexpr bool readable = false;
    static constexpr bool writable = true;

    // Each byte takes a DspCommand value.
    std::uint8_t input_command[2];
    std::uint8_t reserved[6];
};

// Read-only, 67 bytes, almost all reserved; only the three firmware version bytes at 49 to 51 are
// named.
struct iface_version_t
{
    static constexpr std::uint8_t messageId = 10;
    static constexpr std::uint8_t apiMajor = 1;
    static constexpr std::uint16_t messageSize = 128;
    static constexpr bool readable = true;
    static constexpr bool writable = false;

    std::uint8_t reserved0[49];
    std::uint8_t fw_major, fw_minor, fw_patch; // 49, 50, 51
    std::uint8_t reserved52[15];
};

#pragma pack(pop)

// Any field added, removed or resized in a record breaks one of these at compile time, which keeps
// the structs, the Meta offsets and the declared layouts in step.
static_assert (sizeof (iface_settings_t) == 70);
static_assert (sizeof (iface_mixer_t) == 68);
static_assert (sizeof (iface_dsp_tweaking_t) == 236);
static_assert (sizeof (iface_status_t) == 16);
static_assert (sizeof (iface_levels_t) == 148);
static_assert (sizeof (iface_dsp_event_t) == 8);
static_assert (sizeof (iface_version_t) == 67);
static_assert (offsetof (iface_settings_t, ex.buffer_size) == 61);
static_assert (offsetof (iface_mixer_t, MIXB_out78_fader) == 39);
static_assert (offsetof (iface_dsp_tweaking_t, ctweak[1].makeupdb) == 146);
static_assert (offsetof (iface_dsp_tweaking_t, mixB_mtweak) == 169);
static_assert (offsetof (iface_dsp_tweaking_t, dtweak[0]) == 182);

/** Calibration commands of the processor event record. */
namespace DspCommand
{
    // Values for the two input_command bytes of the processor event record.
    inline constexpr std::uint8_t gainCalibration = 1;
    inline constexpr std::uint8_t noiseCalibration = 2;
} // namespace DspCommand

// Shares int8_t with the mixer_mapping bytes.
enum class MixerSource : std::int8_t
{
    MixA = 0,
    MixB = 1,
    Input1 = 2,
    Input2 = 3,
    Input12 = 4,
    AuxIn = 5,
    MobileIn = 6,
    Out12 = 7,
    Out34 = 8,
    Out56 = 9,
    Out78 = 10,
};

enum class Input12Source : std::int8_t
{
    Inputs12 = 0,
    AuxIn = 1,
    MobileIn = 2,
    Loopback1 = 3,
    MixA = 4,
    MixB = 5,
    Loopback2 = 6,
    Loopback3 = 7,
};

enum class MasterSliderMap : std::uint8_t
{
    None = 0,
    Speakers = 1,
    Headphone1 = 2,
    Headphone2 = 4,
};

enum class LEDBrightness : std::uint8_t
{
    Medium = 0,
    Low = 1,
    High = 2,
};

// The masks do not overlap: AuxIn and MobileIn each cover two bits, Input1 and Input2 one each,
// and together they fill 0x3F.
enum class DuckerKeyMask : std::uint8_t
{
    Input1 = 0x01,
    Input2 = 0x02,
    AuxIn = 0x0C,
    MobileIn = 0x30,
};

enum class EqualizerFilterType : std::uint8_t
{
    LowShelf = 0,
    HighShelf = 1,
    Peak = 2,
    LowCut = 3,
    HighCut = 4,
    Notch = 5,
};

// No named values: any byte converts to it but matches none.
enum class AutoSetupStatus : std::uint8_t
{
};

enum class MobileStatus : std::uint8_t
{
};

// Records with no specialisation (status, levels, event and version) get an empty field listing.
template <typename T>
struct Meta
{
    static constexpr std::array<FieldInfo, 0> info{};
};

// 54 named fields plus a trailing value-initialised entry fill the 55 slots. Offset 57 is absent,
// as the reserved byte.
template <>
struct Meta<iface_settings_t>
{
    static constexpr std::array<FieldInfo, 55> info{{
        {"gen/out_volumes/0", 0, 2, "int16_t"},
        {"gen/out_volumes/1", 2, 2, "int16_t"},
        {"gen/out_volumes/2", 4, 2, "int16_t"},
        {"gen/out_volumes/3", 6, 2, "int16_t"},
        {"gen/out_volumes/4", 8, 2, "int16_t"},
        {"gen/out_mutes/0", 10, 1, "int8_t"},
        {"gen/out_mutes/1", 11, 1, "int8_t"},
        {"gen/out_mutes/2", 12, 1, "int8_t"},
        {"gen/out_mutes/3", 13, 1, "int8_t"},
        {"gen/out_mutes/4", 14, 1, "int8_t"},
        {"gen/in_volumes/0", 15, 2, "int16_t"},
        {"gen/in_volumes/1", 17, 2, "int16_t"},
        {"gen/in_volumes/2", 19, 2, "int16_t"},
        {"gen/in_volumes/3", 21, 2, "int16_t"},
        {"gen/in_volumes/4", 23, 2, "int16_t"},
        {"gen/in_volumes/5", 25, 2, "int16_t"},
        {"gen/in_volumes/6", 27, 2, "int16_t"},
        {"gen/in_mutes/0", 29, 1, "int8_t"},
        {"gen/in_mutes/1", 30, 1, "int8_t"},
        {"gen/in_mutes/2", 31, 1, "int8_t"},
        {"gen/in_mutes/3", 32, 1, "int8_t"},
        {"gen/in_mutes/4", 33, 1, "int8_t"},
        {"gen/in_mutes/5", 34, 1, "int8_t"},
        {"gen/in_mutes/6", 35, 1, "int8_t"},
        {"gen/phantom_power/0", 36, 1, "int8_t"},
        {"gen/phantom_power/1", 37, 1, "int8_t"},
        {"gen/master_slider_map", 38, 1, "uint8_t"},
        {"dsp/in_filters/0", 39, 1, "int8_t"},
        {"dsp/in_filters/1", 40, 1, "int8_t"},
        {"dsp/in_invert/0", 41, 1, "int8_t"},
        {"dsp/in_invert/1", 42, 1, "int8_t"},
        {"dsp/in_expander/0", 43, 1, "int8_t"},
        {"dsp/in_expander/1", 44, 1, "int8_t"},
        {"dsp/in_compressor/0", 45, 1, "int8_t"},
        {"dsp/in_compressor/1", 46, 1, "int8_t"},
        {"dsp/in_limiter/0", 47, 1, "int8_t"},
        {"dsp/in_limiter/1", 48, 1, "int8_t"},
        {"dsp/in_equalizer/0", 49, 1, "int8_t"},
        {"dsp/in_equalizer/1", 50, 1, "int8_t"},
        {"dsp/ducker/0", 51, 1, "int8_t"},
        {"dsp/ducker/1", 52, 1, "int8_t"},
        {"dsp/ducker/2", 53, 1, "int8_t"},
        {"dsp/ducker/3", 54, 1, "int8_t"},
        {"dsp/ducker/4", 55, 1, "int8_t"},
        {"dsp/ducker/5", 56, 1, "int8_t"},
        {"dsp/mixA_maximizer", 58, 1, "int8_t"},
        {"dsp/mixB_maximizer", 59, 1, "int8_t"},
        {"ex/led_brightness", 60, 1, "uint8_t"},
        {"ex/buffer_size", 61, 2, "uint16_t"},
        {"ex/ui_selected_symbol", 63, 1, "uint8_t"},
        {"ex/loopback_volumes/0", 64, 2, "int16_t"},
        {"ex/loopback_volumes/1", 66, 2, "int16_t"},
        {"ex/loopback_mutes/0", 68, 1, "int8_t"},
        {"ex/loopback_mutes/1", 69, 1, "int8_t"},
        {},
    }};
};

// 52 named fields fill the 52 slots exactly, with no empty entry.
template <>
struct Meta<iface_mixer_t>
{
    static constexpr std::array<FieldInfo, 52> info{{
        {"MIXA_faders/0", 0, 2, "int16_t"},
        {"MIXA_faders/1", 2, 2, "int16_t"},
        {"MIXA_faders/2", 4, 2, "int16_t"},
        {"MIXA_faders/3", 6, 2, "int16_t"},
        {"MIXA_faders/4", 8, 2, "int16_t"},
        {"MIXA_faders/5", 10, 2, "int16_t"},
        {"MIXA_faders/6", 12, 2, "int16_t"},
        {"MIXB_faders/0", 14, 2, "int16_t"},
        {"MIXB_faders/1", 16, 2, "int16_t"},
        {"MIXB_faders/2", 18, 2, "int16_t"},
        {"MIXB_faders/3", 20, 2, "int16_t"},
        {"MIXB_faders/4", 22, 2, "int16_t"},
        {"MIXB_faders/5", 24, 2, "int16_t"},
        {"MIXB_faders/6", 26, 2, "int16_t"},
        {"MIXA_out78_fader", 28, 2, "int16_t"},
        {"MIXA_out78_mute", 30, 1, "int8_t"},
        {"mixer_mapping/0", 31, 1, "int8_t"},
        {"mixer_mapping/1", 32, 1, "int8_t"},
        {"mixer_mapping/2", 33, 1, "int8_t"},
        {"mixer_mapping/3", 34, 1, "int8_t"},
        {"mixer_mapping/4", 35, 1, "int8_t"},
        {"mixer_mapping/5", 36, 1, "int8_t"},
        {"mixer_mapping/6", 37, 1, "int8_t"},
        {"mixer_mapping/7", 38, 1, "int8_t"},
        {"MIXB_out78_fader", 39, 2, "int16_t"},
        {"MIXB_out78_mute", 41, 1, "int8_t"},
        {"out78_faders_unlinked", 42, 1, "int8_t"},
        {"MIXA_mutes/0", 43, 1, "int8_t"},
        {"MIXA_mutes/1", 44, 1, "int8_t"},
        {"MIXA_mutes/2", 45, 1, "int8_t"},
        {"MIXA_mutes/3", 46, 1, "int8_t"},
        {"MIXA_mutes/4", 47, 1, "int8_t"},
        {"MIXA_mutes/5", 48, 1, "int8_t"},
        {"MIXA_mutes/6", 49, 1, "int8_t"},
        {"MIXB_mutes/0", 50, 1, "int8_t"},
        {"MIXB_mutes/1", 51, 1, "int8_t"},
        {"MIXB_mutes/2", 52, 1, "int8_t"},
        {"MIXB_mutes/3", 53, 1, "int8_t"},
        {"MIXB_mutes/4", 54, 1, "int8_t"},
        {"MIXB_mutes/5", 55, 1, "int8_t"},
        {"MIXB_mutes/6", 56, 1, "int8_t"},
        {"faders_unlinked/0", 57, 1, "int8_t"},
        {"faders_unlinked/1", 58, 1, "int8_t"},
        {"faders_unlinked/2", 59, 1, "int8_t"},
        {"faders_unlinked/3", 60, 1, "int8_t"},
        {"faders_unlinked/4", 61, 1, "int8_t"},
        {"faders_unlinked/5", 62, 1, "int8_t"},
        {"faders_unlinked/6", 63, 1, "int8_t"},
        {"in12_stereolink_enabled", 64, 1, "int8_t"},
        {"faders_rel_linked", 65, 1, "int8_t"},
        {"in12_monomix_enabled", 66, 1, "int8_t"},
        {"in12_mapping", 67, 1, "uint8_t"},
    }};
};

// 118 named fields, followed by 28 value-initialised entries, fill the 146 slots. No entry covers
// the reserved bytes 100 to 127.
template <>
struct Meta<iface_dsp_tweaking_t>
{
    static constexpr std::array<FieldInfo, 146> info{{
        {"eqtweak/0/eq/0/enable", 0, 1, "uint8_t"},
        {"eqtweak/0/eq/0/type", 1, 1, "uint8_t"},
        {"eqtweak/0/eq/0/freq_hz", 2, 2, "uint16_t"},
        {"eqtweak/0/eq/0/gain_db", 4, 2, "int16_t"},
        {"eqtweak/0/eq/0/Q", 6, 2, "int16_t"},
        {"eqtweak/0/eq/1/enable", 8, 1, "uint8_t"},
        {"eqtweak/0/eq/1/type", 9, 1, "uint8_t"},
        {"eqtweak/0/eq/1/freq_hz", 10, 2, "uint16_t"},
        {"eqtweak/0/eq/1/gain_db", 12, 2, "int16_t"},
        {"eqtweak/0/eq/1/Q", 14, 2, "int16_t"},
        {"eqtweak/0/eq/2/enable", 16, 1, "uint8_t"},
        {"eqtweak/0/eq/2/type", 17, 1, "uint8_t"},
        {"eqtweak/0/eq/2/freq_hz", 18, 2, "uint16_t"},
        {"eqtweak/0/eq/2/gain_db", 20, 2, "int16_t"},
        {"eqtweak/0/eq/2/Q", 22, 2, "int16_t"},
        {"eqtweak/0/eq/3/enable", 24, 1, "uint8_t"},
        {"eqtweak/0/eq/3/type", 25, 1, "uint8_t"},
        {"eqtweak/0/eq/3/freq_hz", 26, 2, "uint16_t"},
        {"eqtweak/0/eq/3/gain_db", 28, 2, "int16_t"},
        {"eqtweak/0/eq/3/Q", 30, 2, "int16_t"},
        {"eqtweak/0/gain", 32, 2, "int16_t"},
        {"eqtweak/1/eq/0/enable", 34, 1, "uint8_t"},
        {"eqtweak/1/eq/0/type", 35, 1, "uint8_t"},
        {"eqtweak/1/eq/0/freq_hz", 36, 2, "uint16_t"},
        {"eqtweak/1/eq/0/gain_db", 38, 2, "int16_t"},
        {"eqtweak/1/eq/0/Q", 40, 2, "int16_t"},
        {"eqtweak/1/eq/1/enable", 42, 1, "uint8_t"},
        {"eqtweak/1/eq/1/type", 43, 1, "uint8_t"},
        {"eqtweak/1/eq/1/freq_hz", 44, 2, "uint16_t"},
        {"eqtweak/1/eq/1/gain_db", 46, 2, "int16_t"},
        {"eqtweak/1/eq/1/Q", 48, 2, "int16_t"},
        {"eqtweak/1/eq/2/enable", 50, 1, "uint8_t"},
        {"eqtweak/1/eq/2/type", 51, 1, "uint8_t"},
        {"eqtweak/1/eq/2/freq_hz", 52, 2, "uint16_t"},
        {"eqtweak/1/eq/2/gain_db", 54, 2, "int16_t"},
        {"eqtweak/1/eq/2/Q", 56, 2, "int16_t"},
        {"eqtweak/1/eq/3/enable", 58, 1, "uint8_t"},
        {"eqtweak/1/eq/3/type", 59, 1, "uint8_t"},
        {"eqtweak/1/eq/3/freq_hz", 60, 2, "uint16_t"},
        {"eqtweak/1/eq/3/gain_db", 62, 2, "int16_t"},
        {"eqtweak/1/eq/3/Q", 64, 2, "int16_t"},
        {"eqtweak/1/gain", 66, 2, "int16_t"},
        {"etweak/0/ratio/0", 68, 1, "uint8_t"},
        {"etweak/0/ratio/1", 69, 1, "uint8_t"},
        {"etweak/0/thrdb/0", 70, 2, "int16_t"},
        {"etweak/0/thrdb/1", 72, 2, "int16_t"},
        {"etweak/0/max_attenuation_db", 74, 2, "int16_t"},
        {"etweak/0/attack_ms", 76, 2, "uint16_t"},
        {"etweak/0/release_ms", 78, 2, "uint16_t"},
        {"etweak/0/peak_attack_ms", 80, 2, "uint16_t"},
        {"etweak/0/peak_release_ms", 82, 2, "uint16_t"},
        {"etweak/1/ratio/0", 84, 1, "uint8_t"},
        {"etweak/1/ratio/1", 85, 1, "uint8_t"},
        {"etweak/1/thrdb/0", 86, 2, "int16_t"},
        {"etweak/1/thrdb/1", 88, 2, "int16_t"},
        {"etweak/1/max_attenuation_db", 90, 2, "int16_t"},
        {"etweak/1/attack_ms", 92, 2, "uint16_t"},
        {"etweak/1/release_ms", 94, 2, "uint16_t"},
        {"etweak/1/peak_attack_ms", 96, 2, "uint16_t"},
        {"etweak/1/peak_release_ms", 98, 2, "uint16_t"},
        {"ctweak/0/ratio", 128, 2, "int16_t"},
        {"ctweak/0/thrdb", 130, 2, "int16_t"},
        {"ctweak/0/makeupdb", 132, 2, "int16_t"},
        {"ctweak/0/attack_ms", 134, 2, "uint16_t"},
        {"ctweak/0/release_ms", 136, 2, "uint16_t"},
        {"ctweak/0/peak_attack_ms", 138, 2, "uint16_t"},
        {"ctweak/0/peak_release_ms", 140, 2, "uint16_t"},
        {"ctweak/1/ratio", 142, 2, "int16_t"},
        {"ctweak/1/thrdb", 144, 2, "int16_t"},
        {"ctweak/1/makeupdb", 146, 2, "int16_t"},
        {"ctweak/1/attack_ms", 148, 2, "uint16_t"},
        {"ctweak/1/release_ms", 150, 2, "uint16_t"},
        {"ctweak/1/peak_attack_ms", 152, 2, "uint16_t"},
        {"ctweak/1/peak_release_ms", 154, 2, "uint16_t"},
        {"mixA_mtweak/lookahead_enable", 156, 1, "int8_t"},
        {"mixA_mtweak/thrdb", 157, 2, "int16_t"},
        {"mixA_mtweak/targetdb", 159, 2, "int16_t"},
        {"mixA_mtweak/attack_ms", 161, 2, "uint16_t"},
        {"mixA_mtweak/release_ms", 163, 2, "uint16_t"},
        {"mixA_mtweak/peak_attack_us", 165, 2, "uint16_t"},
        {"mixA_mtweak/peak_release_ms", 167, 2, "uint16_t"},
        {"mixB_mtweak/lookahead_enable", 169, 1, "int8_t"},
        {"mixB_mtweak/thrdb", 170, 2, "int16_t"},
        {"mixB_mtweak/targetdb", 172, 2, "int16_t"},
        {"mixB_mtweak/attack_ms", 174, 2, "uint16_t"},
        {"mixB_mtweak/release_ms", 176, 2, "uint16_t"},
        {"mixB_mtweak/peak_attack_us", 178, 2, "uint16_t"},
        {"mixB_mtweak/peak_release_ms", 180, 2, "uint16_t"},
        {"dtweak/0/key_mapping", 182, 1, "uint8_t"},
        {"dtweak/0/thrdb", 183, 2, "int16_t"},
        {"dtweak/0/max_attenuation_db", 185, 2, "int16_t"},
        {"dtweak/0/attack_ms", 187, 2, "uint16_t"},
        {"dtweak/0/release_ms", 189, 2, "uint16_t"},
        {"dtweak/1/key_mapping", 191, 1, "uint8_t"},
        {"dtweak/1/thrdb", 192, 2, "int16_t"},
        {"dtweak/1/max_attenuation_db", 194, 2, "int16_t"},
        {"dtweak/1/attack_ms", 196, 2, "uint16_t"},
        {"dtweak/1/release_ms", 198, 2, "uint16_t"},
        {"dtweak/2/key_mapping", 200, 1, "uint8_t"},
        {"dtweak/2/thrdb", 201, 2, "int16_t"},
        {"dtweak/2/max_attenuation_db", 203, 2, "int16_t"},
        {"dtweak/2/attack_ms", 205, 2, "uint16_t"},
        {"dtweak/2/release_ms", 207, 2, "uint16_t"},
        {"dtweak/3/key_mapping", 209, 1, "uint8_t"},
        {"dtweak/3/thrdb", 210, 2, "int16_t"},
        {"dtweak/3/max_attenuation_db", 212, 2, "int16_t"},
        {"dtweak/3/attack_ms", 214, 2, "uint16_t"},
        {"dtweak/3/release_ms", 216, 2, "uint16_t"},
        {"dtweak/4/key_mapping", 218, 1, "uint8_t"},
        {"dtweak/4/thrdb", 219, 2, "int16_t"},
        {"dtweak/4/max_attenuation_db", 221, 2, "int16_t"},
        {"dtweak/4/attack_ms", 223, 2, "uint16_t"},
        {"dtweak/4/release_ms", 225, 2, "uint16_t"},
        {"dtweak/5/key_mapping", 227, 1, "uint8_t"},
        {"dtweak/5/thrdb", 228, 2, "int16_t"},
        {"dtweak/5/max_attenuation_db", 230, 2, "int16_t"},
        {"dtweak/5/attack_ms", 232, 2, "uint16_t"},
        {"dtweak/5/release_ms", 234, 2, "uint16_t"},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
    }};
};

// Every alias below derives from this template, so any of them can be identified by the Kordan 6
// marker base.
template <typename T>
struct Message : SRK::Kordan6::Message, PackedStructMessage<T, Meta<T>>
{
};

using SettingsMessage = Message<iface_settings_t>;
using MixerMessage = Message<iface_mixer_t>;
using TweakingMessage = Message<iface_dsp_tweaking_t>;
using StatusMessage = Message<iface_status_t>;
using LevelsMessage = Message<iface_levels_t>;
using DspEventMessage = Message<iface_dsp_event_t>;
using VersionMessage = Message<iface_version_t>;
} // namespace SRK::Kordan6::APIv1
