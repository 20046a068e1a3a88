/*
 * Emulates a Kordan 6 interface whose records the host reads and writes: the constructor declares
 * the API version, settings, mixer, processor, status, levels, DSP event and version records.
 * Reads of the status and levels records call beforeRead, which recomputes them from elapsed time
 * and the stored settings, while writes of the DSP event record call afterWrite, which starts a
 * gain or noise calibration per input. A running calibration moves the input gain on each status
 * read and finishes once calibrationDuration has elapsed, unless its outcome is neverEnds. The
 * public setters and accessors lock the mutex around the shared state (calibrations, received
 * commands, signal and connection flags); the read and write hooks and the private helpers lock
 * nothing themselves.
 */
#include "Kordan6Interface.h"

#include "../ByteOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SRK::Emulated
{
using namespace Kordan6::APIv1;

namespace
{
    // The wValue that addresses a record type, built from its API major and message id; beforeRead
    // and afterWrite compare incoming requests against it.
    template <typename R>
    constexpr std::uint16_t valueOf()
    {
        return requestValue (R::apiMajor, R::messageId);
    }

    // Level for absent or muted signals; as signed 8.8 fixed point, -128 * 256 is -32768, the
    // int16 minimum.
    constexpr double silence = -128.0;

    /**
        A microphone on inputs 1 and 2 at unity gain: 12 dB under the line-level programme, so
        that it peaks at -24 dBFS. The setup wizard's sound test starts at 20 dB, which leaves
        the peaks 4 dB under full scale until the calibration has taken the gain over, however
        many periods that takes to begin.
    */
    constexpr double microphoneLevel = -12.0;

    // Gains and levels are signed 8.8 fixed point: -20 * 256 = -5120 gives -20.0 dB.
    double dB (std::int16_t raw)
    {
        return raw / 256.0;
    }

    // Builds a message of messageSize bytes: the record's raw bytes at the head and a non-zero
    // pattern in the tail beyond size. size must not exceed messageSize.
    std::vector<std::uint8_t> bytesOf (const void* record, std::size_t size, std::size_t messageSize)
    {
        std::vector<std::uint8_t> bytes (messageSize);
        for (std::size_t i = size; i < messageSize; ++i)
            bytes[i] = static_cast<std::uint8_t> (i * 11 + 5); // the interface's own reserved bytes
        std::memcpy (bytes.data(), record, size);
        return bytes;
    }

    // Every output volume is -20 dB, both loopbacks -6 dB, the buffer 256 and the first input
    // filter on; the value-initialised rest is zero, so input gains are unity and nothing is
    // muted.
    iface_settings_t defaultSettings()
    {
        iface_settings_t s{};
        for (auto& v : s.gen.out_volumes)
            v = -20 * 256;
        s.gen.master_slider_map = 1;
        s.dsp.in_filters[0] = 1;
        s.ex.buffer_size = 256;
        s.ex.loopback_volumes[0] = s.ex.loopback_volumes[1] = -6 * 256;
        return s;
    }

    iface_mixer_t defaultMixer()
    {
        iface_mixer_t m{};
        // On both buses the first two channels (inputs 1 and 2) are at 0 dB and the other five at
        // -6 dB.
        for (int i = 0; i < 7; ++i)
            m.MIXA_faders[i] = m.MIXB_faders[i] = static_cast<std::int16_t> (i < 2 ? 0 : -6 * 256);
        m.MIXA_out78_fader = m.MIXB_out78_fader = -6 * 256;
        // Output index to source as read by feed in updateLevels, where 0 is mix A and 1 is mix B:
        // outputs 3, 4 and 7 take mix B, the rest mix A.
        const std::int8_t mapping[8] = {0, 0, 0, 1, 1, 0, 0, 1};
        std::copy_n (mapping, 8, m.mixer_mapping);
        return m;
    }

    iface_dsp_tweaking_t defaultProcessor()
    {
        iface_dsp_tweaking_t p{};
        const std::uint16_t frequencies[4] = {100, 500, 2000, 8000};
        const std::uint8_t types[4] = {0, 2, 2, 1};
        for (auto& e : p.eqtweak)
            for (int b = 0; b < 4; ++b)
                e.eq[b] = {1, types[b], frequencies[b], 0, static_cast<std::int16_t> (0.707 * 256)};
        for (auto& e : p.etweak)
        {
            e.ratio[0] = 2;
            e.ratio[1] = 4;
            e.thrdb[0] = -50 * 256;
            e.thrdb[1] = -60 * 256;
            e.max_attenuation_db = 30 * 256; // kept as a magnitude
            e.attack_ms = 5;
            e.release_ms = 200;
            e.peak_attack_ms = 1;
            e.peak_release_ms = 50;
        }
        for (auto& c : p.ctweak)
            c = {4 * 256, -20 * 256, 0, 10, 100, 1, 50};
        for (auto* m : {&p.mixA_mtweak, &p.mixB_mtweak})
            *m = {1, -3 * 256, -1 * 256, 1, 100, 500, 50};
        // The gain reductions are magnitudes, the Out 1/2 ducker's (the third) negated, as the firmware keeps it.
        for (int d = 0; d < 6; ++d)
            p.dtweak[d] = {0x01, -30 * 256, static_cast<std::int16_t> ((d == 2 ? -12 : 12) * 256), 10, 300};
        // Reserved bytes get a counting pattern starting at 0xC0 rather than zeros.
        for (std::size_t i = 0; i < sizeof (p.reserved100); ++i)
            p.reserved100[i] = static_cast<std::uint8_t> (0xC0 + i);
        return p;
    }
} // namespace

Kordan6Interface::Kordan6Interface()
    : Kordan6Interface (Options{})
{
}

// outcome is copied from options so setCalibrationOutcome can change it later while options stays
// const.
Kordan6Interface::Kordan6Interface (Options o)
    : KordanInterface (o.firmware, o.updateMode,
                       DfuFunction::Settings{1024, 0x09, std::chrono::milliseconds (2), std::chrono::milliseconds (20)})
    , options (std::move (o))
    , outcome (options.calibrationOutcome)
{
    // The three configuration records are declared with defaults padded by bytesOf; status, levels
    // and the DSP event are declared without initial bytes.
    const auto s = defaultSettings();
    const auto m = defaultMixer();
    const auto p = defaultProcessor();
    declare<sorvik_api_t> ({1, 0});
    declare<iface_settings_t> (bytesOf (&s, sizeof (s), iface_settings_t::messageSize));
    declare<iface_mixer_t> (bytesOf (&m, sizeof (m), iface_mixer_t::messageSize));
    declare<iface_dsp_tweaking_t> (bytesOf (&p, sizeof (p), iface_dsp_tweaking_t::messageSize));
    declare<iface_status_t>();
    declare<iface_levels_t>();
    declare<iface_dsp_event_t>();
    // Declared last; firmwareChanged redeclares it so the reported version follows fw.
    declareVersion();
}

Kordan6Interface::~Kordan6Interface()
{
    stopWorker();
}

void Kordan6Interface::declareVersion()
{
    iface_version_t v{};
    const std::string text = "Kordan 6 application firmware";
    // The text is cut to the size of reserved0; because v is zero-initialised, a shorter text
    // stays zero-terminated.
    std::copy_n (text.begin(), std::min (text.size(), sizeof (v.reserved0)), v.reserved0);
    v.fw_major = static_cast<std::uint8_t> (fw.major);
    v.fw_minor = static_cast<std::uint8_t> (fw.minor);
    v.fw_patch = static_cast<std::uint8_t> (fw.patch);
    declare<iface_version_t> (bytesOf (&v, sizeof (v), iface_version_t::messageSize));
}

void Kordan6Interface::firmwareChanged()
{
    declareVersion();
}

// Appends the suffix of the first entry of outcomeSuffixes that matches the current outcome; with
// no match the name is plain "kordan6".
std::string Kordan6Interface::modelName() const
{
    for (const auto& [suffix, o] : outcomeSuffixes)
        if (o == outcome)
            return std::string ("kordan6") + suffix;
    return "kordan6";
}

void Kordan6Interface::poweredUp()
{
    // Settings, mixer and processors are stored; calibrations under way, the status and the levels with their clip
    // counters start afresh.
    calibrations = {};
    // Redeclaring status and levels resets their contents, so calibration results and clip
    // counters from before the power-up are gone.
    declare<iface_status_t>();
    declare<iface_levels_t>();
}

Identity Kordan6Interface::identityIn (bool inUpdateMode) const
{
    Identity id;
    id.vendorId = options.vendorId;
    // Example: with firmware 1.12.0, update mode reports the release built from {22, 0, 0},
    // application mode from {1, 12, 0}.
    id.productId = inUpdateMode ? productUpdate : productApplication;
    // The update firmware reports the version as major * 10 + minor, then the patch.
    id.release = inUpdateMode
                     ? usb::releaseFromVersion ({static_cast<std::uint16_t> (fw.major * 10 + fw.minor), fw.patch, 0})
                     : usb::releaseFromVersion (fw);
    id.manufacturer = "SORVIK";
    id.product = inUpdateMode ? "Kordan 6 Update" : "Kordan 6";
    // The serial is the base with the suffix of the current mode appended.
    id.serial = options.serialBase + (inUpdateMode ? updateSuffix : applicationSuffix);
    return id;
}

iface_settings_t Kordan6Interface::settings() const
{
    std::lock_guard lock (mutex);
    return load<iface_settings_t>();
}

iface_mixer_t Kordan6Interface::mixer() const
{
    std::lock_guard lock (mutex);
    return load<iface_mixer_t>();
}

iface_dsp_tweaking_t Kordan6Interface::processor() const
{
    std::lock_guard lock (mutex);
    return load<iface_dsp_tweaking_t>();
}

void Kordan6Interface::setSignalPresent (int input, bool present)
{
    std::lock_guard lock (mutex);
    // at() throws std::out_of_range for an input beyond the array instead of writing past it.
    signalPresent.at (static_cast<std::size_t> (input)) = present;
}

void Kordan6Interface::setAuxConnected (bool connected)
{
    std::lock_guard lock (mutex);
    auxConnected = connected;
}

void Kordan6Interface::setMobileConnected (bool connected)
{
    std::lock_guard lock (mutex);
    mobileConnected = connected;
}

void Kordan6Interface::setCalibrationNeverEnds (bool never)
{
    // Passing false sets succeed, replacing any other outcome set earlier.
    setCalibrationOutcome (never ? CalibrationOutcome::neverEnds : CalibrationOutcome::succeed);
}

void Kordan6Interface::setCalibrationOutcome (CalibrationOutcome o)
{
    std::lock_guard lock (mutex);
    // Applies only to calibrations started afterwards: a running one keeps the outcome captured in
    // its Calibration.
    outcome = o;
}

std::vector<Kordan6Interface::ReceivedCalibration> Kordan6Interface::receivedCalibrations() const
{
    std::lock_guard lock (mutex);
    return received;
}

std::vector<Kordan6Interface::InputAtCalibration> Kordan6Interface::inputsAtCalibrations() const
{
    std::lock_guard lock (mutex);
    return receivedWith;
}

// Status and levels are recomputed just before the host reads them, so they follow elapsed time
// and the current settings; other records are served as stored.
void Kordan6Interface::beforeRead (std::uint16_t wValue)
{
    if (wValue == valueOf<iface_status_t>())
        updateStatus();
    else if (wValue == valueOf<iface_levels_t>())
        updateLevels();
}

// Only the DSP event record acts on write: its bytes 0 and 1 hold one command each for inputs 1
// and 2.
void Kordan6Interface::afterWrite (std::uint16_t wValue)
{
    if (wValue != valueOf<iface_dsp_event_t>())
        return;
    auto& bytes = memory.at (wValue).bytes;
    for (int input = 0; input < 2; ++input)
    {
        const auto kind = bytes[static_cast<std::size_t> (input)];
        if (kind == DspCommand::gainCalibration || kind == DspCommand::noiseCalibration)
            startCalibration (input, kind);
    }
    // Clearing the record afterwards means a later read shows no pending command, and a
    // calibration starts again only on a new write.
    std::fill (bytes.begin(), bytes.end(), 0);
}

void Kordan6Interface::startCalibration (int input, std::uint8_t kind)
{
    // The command and the input's gain and mute at that moment are logged even when the command is
    // then ignored.
    const auto settings = load<iface_settings_t>();
    const auto gain = settings.gen.in_volumes[input];
    received.push_back ({input, kind});
    receivedWith.push_back ({gain, settings.gen.in_mutes[input] != 0});
    // ignoresCommand logs but starts nothing, so the status keeps whatever it showed before.
    if (outcome == CalibrationOutcome::ignoresCommand)
        return;

    // Replaces any calibration already running on that input and restarts its clock.
    calibrations[static_cast<std::size_t> (input)] = Calibration{kind, outcome, now(), gain, std::nullopt};
    auto status = load<iface_status_t>();
    status.autosetup_status[input] = calibrationRunning;
    store (status);
    // The first gain step is applied immediately rather than waiting for the next status read.
    followCalibration (input);
}

// Only a gain calibration that is not tooLoud moves the gain. It ramps linearly from the starting
// gain, capped at 0 dB, to calibratedGain: halfway through calibrationDuration with a starting
// gain of +20 dB, from is 0, so the gain is calibratedGain / 2, stored as lround(calibratedGain /
// 2 * 256).
void Kordan6Interface::followCalibration (int input)
{
    auto& c = calibrations[static_cast<std::size_t> (input)];
    if (! c || c->kind != DspCommand::gainCalibration || c->outcome == CalibrationOutcome::tooLoud)
        return;

    // From unity at the most towards the target: the programme never reaches full scale on the way.
    const double from = std::min (dB (c->gainAtStart), 0.0);
    const double done = std::clamp (std::chrono::duration<double> (now() - c->started).count() /
                                        std::chrono::duration<double> (calibrationDuration).count(),
                                    0.0, 1.0);
    const auto gain = static_cast<std::int16_t> (std::lround ((from + (calibratedGain - from) * done) * 256));
    if (c->gainSet == gain)
        return; // not moved since: a gain the host has set meanwhile stays until it moves again

    // The calibration goes on whatever the host has set meanwhile: its own gain takes over again.
    c->gainSet = gain;
    auto s = load<iface_settings_t>();
    s.gen.in_volumes[input] = gain;
    store (s);
}

// Dereferences calibrations[input] unchecked, so a calibration must be held for that input;
// updateStatus calls it only when one is.
void Kordan6Interface::finishCalibration (int input)
{
    const auto i = static_cast<std::size_t> (input);
    const auto kind = calibrations[i]->kind;
    const auto ending = calibrations[i]->outcome;
    auto status = load<iface_status_t>();
    auto s = load<iface_settings_t>();
    const bool unknown = ending == CalibrationOutcome::unknownStatus;
    // A missing signal, noSignal or unknownStatus ends in failure: unknownStatus reports
    // calibrationFailed, the others calibrationNoSignal, and a gain calibration restores its
    // starting gain.
    if (! signalPresent[i] || ending == CalibrationOutcome::noSignal || unknown)
    {
        status.autosetup_status[input] = unknown ? calibrationFailed : calibrationNoSignal;
        if (kind == DspCommand::gainCalibration)
            s.gen.in_volumes[input] = calibrations[i]->gainAtStart; // nothing found: the gain goes back
    }
    else
    {
        status.autosetup_status[input] = calibrationSucceeded;
        if (kind == DspCommand::gainCalibration)
        {
            // The microphone peaks 24 dB under full scale at unity: aim for -6 dB.
            s.gen.in_volumes[input] = static_cast<std::int16_t> (calibratedGain * 256);
        }
        else
        {
            auto p = load<iface_dsp_tweaking_t>();
            // A successful noise calibration sets the expander's first threshold to -55 dB.
            p.etweak[input].thrdb[0] = -55 * 256;
            store (p);
        }
    }
    // Both records are stored even when only the status changed.
    store (s);
    store (status);
}

void Kordan6Interface::updateStatus()
{
    for (int input = 0; input < 2; ++input)
    {
        // Each input first takes its gain step and is then finished if its duration has elapsed; a
        // neverEnds calibration stays running, with its gain held at the target once done reaches
        // 1.
        followCalibration (input);
        auto& c = calibrations[static_cast<std::size_t> (input)];
        if (c && c->outcome != CalibrationOutcome::neverEnds && now() - c->started >= calibrationDuration)
        {
            finishCalibration (input);
            // Reset only after finishing, so the next status read does not finish it a second
            // time.
            c.reset();
        }
    }
    auto status = load<iface_status_t>();
    status.aux_connected = auxConnected ? 1 : 0;
    status.mobile_status = mobileConnected ? 1 : 0;
    store (status);
}

// Writes every meter into the levels record at fixed byte offsets, working from the stored
// settings, mixer and processor and the programme level at the current time.
void Kordan6Interface::updateLevels()
{
    const auto s = load<iface_settings_t>();
    const auto m = load<iface_mixer_t>();
    const auto p = load<iface_dsp_tweaking_t>();
    auto* levels = memory.at (valueOf<iface_levels_t>()).bytes.data();
    const double t = programmeSeconds();
    // Each meter is clamped at 0 dB, so levels above full scale read as full scale, and is stored
    // little-endian.
    const auto set = [levels] (int offset, double d) { storeLE (levels + offset, meterValue (std::min (d, 0.0))); };

    // Inputs 1 and 2, their processors and clip counters.
    double in[2];
    for (int i = 0; i < 2; ++i)
    {
        const bool live = signalPresent[static_cast<std::size_t> (i)] && s.gen.in_mutes[i] == 0;
        // Example: programme at -12 dB, microphone -12 dB and gain +20 dB give -4 dB; a muted or
        // silent input gives silence.
        in[i] = live ? programmeLevel (t, i) + microphoneLevel + dB (s.gen.in_volumes[i]) : silence;
        const bool clipsWhileCalibrating =
            calibrations[static_cast<std::size_t> (i)].has_value() &&
            calibrations[static_cast<std::size_t> (i)]->outcome == CalibrationOutcome::tooLoud;
        // The counter rises by one on each levels read while the input is at -0.5 dB or above, or
        // while a tooLoud calibration runs on it, and keeps counting until power-up.
        if (in[i] >= -0.5 || clipsWhileCalibrating)
        {
            auto* counter = levels + offsetof (iface_levels_t, clip_counters) + 4 * i;
            storeLE (counter, loadLE<std::uint32_t> (counter) + 1);
        }
        set (88 + 2 * i, in[i]);
        set (32 + 4 * i, in[i]); // expander in
        // Example: threshold -50 dB and input -70 dB put it 20 dB below, so the expander meter
        // shows -20 dB, limited by the 30 dB maximum.
        const double belowThreshold = dB (p.etweak[i].thrdb[0]) - in[i];
        const double deepest = std::abs (dB (p.etweak[i].max_attenuation_db));
        set (34 + 4 * i, s.dsp.in_expander[i] && belowThreshold > 0 ? -std::min (belowThreshold, deepest) : 0.0);
        set (40 + 4 * i, in[i]); // compressor in
        // Example: ratio 4, threshold -20 dB and input -8 dB give 12 dB over and a reduction of 12
        // * (1 - 1/4) = 9 dB.
        const double ratio = std::max (1.0, p.ctweak[i].ratio / 256.0);
        const double over = in[i] - dB (p.ctweak[i].thrdb);
        set (42 + 4 * i, s.dsp.in_compressor[i] && over > 0 ? -over * (1.0 - 1.0 / ratio) : 0.0);
        set (80 + 4 * i, in[i]);
        set (82 + 4 * i, in[i] + (s.dsp.in_equalizer[i] ? dB (p.eqtweak[i].gain) : 0.0));
    }

    // Aux in, mobile in and the software playback channels Out 1/2 to Out 7/8.
    double source[7] = {in[0],
                        in[1],
                        auxConnected ? programmeLevel (t, 5) : silence,
                        mobileConnected ? programmeLevel (t, 6) : silence,
                        programmeLevel (t, 7),
                        programmeLevel (t, 8) - 6.0,
                        programmeLevel (t, 10) - 12.0};
    // Out 7/8 is kept apart because it is not one of the seven mixer channels; the buses take it
    // through their own out78 fader.
    double out78 = programmeLevel (t, 9) - 10.0;

    // The duckers of Aux in, Mobile in and Out 1/2 to Out 7/8: each lowers its strip by as much as its keyed
    // trigger sources rise above its threshold, up to its maximum attenuation.
    double trigger[6], duck[6];
    for (int d = 0; d < 6; ++d)
    {
        const auto& tweak = p.dtweak[d];
        // Key bit 0x01 selects input 1, 0x02 input 2, either bit of 0x0C aux and either bit of
        // 0x30 mobile; the trigger is the loudest selected source.
        const auto key = tweak.key_mapping;
        trigger[d] = silence;
        const double keyed[4] = {(key & 0x01) ? in[0] : silence, (key & 0x02) ? in[1] : silence,
                                 (key & 0x0C) ? source[2] : silence, (key & 0x30) ? source[3] : silence};
        for (const double level : keyed)
            trigger[d] = std::max (trigger[d], level);
        const double over = trigger[d] - dB (tweak.thrdb);
        duck[d] = s.dsp.ducker[d] && over > 0 ? -std::min (over, std::abs (dB (tweak.max_attenuation_db))) : 0.0;
    }
    // Duckers 0 to 4 lower aux, mobile and the three playback strips, ducker 5 lowers Out 7/8;
    // inputs 1 and 2 are never ducked.
    for (int d = 0; d < 5; ++d)
        source[2 + d] += duck[d];
    out78 += duck[5];

    for (int side = 0; side < 2; ++side)
    {
        // The second side of each stereo pair meters 1 dB below the first.
        set (92 + 2 * side, source[2] - side);
        set (96 + 2 * side, source[3] - side);
        set (100 + 2 * side, source[4] - side); // loopback 1 carries the playback
        for (int out = 0; out < 4; ++out)
            set (112 + 4 * out + 2 * side, (out < 3 ? source[4 + out] : out78) - side);
        // Loopback meters add the loopback volume to the playback strips it carries.
        set (140 + 2 * side, dB (s.ex.loopback_volumes[0]) + source[4]);
        set (144 + 2 * side, dB (s.ex.loopback_volumes[1]) + source[5]);
    }
    for (int d = 0; d < 6; ++d)
    {
        set (48 + 4 * d, trigger[d]);
        set (50 + 4 * d, duck[d]);
    }

    // The two mix buses and the outputs they feed.
    const auto mix = [&] (const std::int16_t* faders, const std::int8_t* mutes, std::int16_t f78, std::int8_t m78)
    {
        double level = silence;
        for (int c = 0; c < 7; ++c)
            if (mutes[c] == 0)
                level = std::max (level, source[c] + dB (faders[c]));
        if (m78 == 0)
            level = std::max (level, out78 + dB (f78));
        return level;
    };
    const double mixA = mix (m.MIXA_faders, m.MIXA_mutes, m.MIXA_out78_fader, m.MIXA_out78_mute);
    const double mixB = mix (m.MIXB_faders, m.MIXB_mutes, m.MIXB_out78_fader, m.MIXB_out78_mute);
    set (72, mixA);
    // The maximizer meter shows reduction only when the mix is above target: a mix at -2 dB with a
    // -3 dB target shows -1 dB.
    set (74, s.dsp.mixA_maximizer ? std::min (0.0, dB (p.mixA_mtweak.targetdb) - mixA) : 0.0);
    set (76, mixB);
    set (78, s.dsp.mixB_maximizer ? std::min (0.0, dB (p.mixB_mtweak.targetdb) - mixB) : 0.0);

    const auto feed = [&] (int output)
    {
        switch (m.mixer_mapping[output])
        {
            case 0: return mixA;
            case 1: return mixB;
            case 2: return in[0];
            case 3: return in[1];
            case 4: return std::max (in[0], in[1]);
            default:
                // Mappings 5 to 9 select source[2] to source[6] (aux, mobile and the three
                // playback strips); any other value feeds Out 7/8.
                return m.mixer_mapping[output] >= 5 && m.mixer_mapping[output] <= 9
                           ? source[m.mixer_mapping[output] - 3]
                           : out78;
        }
    };
    // Pairs of output index and meter offset; outputs 2, 5, 6 and 7 have no meters here.
    const int outputs[4][2] = {{0, 12}, {1, 16}, {3, 24}, {4, 28}};
    for (const auto& [output, offset] : outputs)
    {
        const double level = s.gen.out_mutes[output] ? silence : feed (output) + dB (s.gen.out_volumes[output]);
        set (offset, level);
        // The second channel of each output meters 1 dB below the first.
        set (offset + 2, level - 1.0);
    }
}
} // namespace SRK::Emulated
