/*
 * Emulates the Kordan 2 application firmware as a set of memory messages: the API version,
 * settings, status, triggers and version, declared at construction. A read of the status message
 * first recomputes meters, clip counters and any measurement under way from the settings and the
 * programme clock. A write to the triggers message is taken as a command that may start a
 * measurement, change settings or switch device mode by re-enumerating. The settings survive a
 * power-up, while the measurement, the button events and the status start afresh.
 */
#include "Kordan2Interface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SRK::Emulated
{
using namespace Kordan2::APIv1;

namespace
{
    // Request values of the three messages the interface acts on rather than only storing.
    constexpr std::uint16_t settingsValue = requestValue (iface_settings_t::apiMajor, iface_settings_t::messageId);
    constexpr std::uint16_t statusValue = requestValue (iface_status_t::apiMajor, iface_status_t::messageId);
    constexpr std::uint16_t triggersValue = requestValue (iface_triggers_t::apiMajor, iface_triggers_t::messageId);
    // The level, in dB, of a muted or unheard channel. The reference gains are those at which the
    // programme peaks 12 dB under full scale.
    constexpr double silence = -128.0;
    constexpr double micReferenceGain = 20.0;
    constexpr double instReferenceGain = 10.0;

    // Every byte past the struct gets (i * 7 + 3) mod 256; for example byte 100 gets 703 mod 256 =
    // 191. The struct is then copied over the front. This needs messageSize to be at least sizeof
    // (s).
    std::vector<std::uint8_t> withReservedPattern (const iface_settings_t& s)
    {
        std::vector<std::uint8_t> bytes (iface_settings_t::messageSize);
        for (std::size_t i = sizeof (s); i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t> (i * 7 + 3);
        std::memcpy (bytes.data(), &s, sizeof (s));
        return bytes;
    }

    void setColour (std::uint8_t* c, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        c[0] = r;
        c[1] = g;
        c[2] = b;
    }

    void defaultColours (iface_settings_t& s)
    {
        setColour (s.led.color.icons, 255, 255, 255);
        setColour (s.led.color.mute, 255, 0, 0);
        setColour (s.led.color.values, 0, 160, 255);
        setColour (s.led.color.metering, 0, 255, 64);
        setColour (s.led.color.gr, 255, 160, 0);
    }

    // Gains and volumes are signed 8.8 fixed point in dB: 20 * 256 = 5120 reads as 20.0 dB.
    double dB (std::int16_t raw)
    {
        return raw / 256.0;
    }
} // namespace

iface_settings_t Kordan2Interface::defaultSettings()
{
    iface_settings_t s{};
    s.mic.gain = 20 * 256;
    s.mic.expander_thr = -50;
    s.inst.gain = 10 * 256;
    s.inst.expander_thr = -50;
    s.speaker.volume = -20 * 256;
    s.speaker.source = 1;
    s.headphone.volume = -20 * 256;
    s.monitor.direct_source = 2;
    s.led.brightness = 80;
    defaultColours (s);
    s.touch.custom_long = 1;
    s.touch.sensitivity = 5;
    s.general.gr_enabled = 1;
    s.general.native_vol_mapping = 2;
    s.general.metronome.numerator = 4;
    s.general.metronome.denominator = 4;
    s.general.metronome.tempo = 120;
    s.gui_persistent.buffer_size = 256;
    s.gui_persistent.sample_rate_code = 1;
    return s;
}

Kordan2Interface::Kordan2Interface()
    : Kordan2Interface (Options{})
{
}

Kordan2Interface::Kordan2Interface (Options o)
    : KordanInterface (o.firmware, o.updateMode,
                       DfuFunction::Settings{512, 0x01, std::chrono::milliseconds (2), std::chrono::milliseconds (20)})
    , options (std::move (o))
    , mode (options.deviceMode)
{
    setMeasurementOutcome (options.measurementOutcome);
    declare<sorvik_api_t> ({1, 0});
    declare<iface_settings_t> (withReservedPattern (defaultSettings()));
    declare<iface_status_t>();
    declare<iface_triggers_t>();
    // fw is already set by the base constructor, so the version message carries the firmware given
    // in the options.
    declareVersion();
}

Kordan2Interface::~Kordan2Interface()
{
    // Runs before the members are destroyed, so a queued mode switch cannot write mode on a
    // half-destroyed object.
    stopWorker();
}

void Kordan2Interface::declareVersion()
{
    // Major, minor and patch as one byte each, then the text with no terminator: 2.4.0 gives 02 04
    // 00 followed by the name.
    std::vector<std::uint8_t> v{static_cast<std::uint8_t> (fw.major), static_cast<std::uint8_t> (fw.minor),
                                static_cast<std::uint8_t> (fw.patch)};
    const std::string text = "Kordan 2 application firmware";
    v.insert (v.end(), text.begin(), text.end());
    declare<iface_version_t> (v);
}

void Kordan2Interface::firmwareChanged()
{
    // After an update the version message is declared again with the new fw.
    declareVersion();
}

std::string Kordan2Interface::modelName() const
{
    // neverEnds wins over tooLoud, which wins over a missing signal. If outcomeSuffixes has no
    // entry for the outcome, the bare model name is returned.
    const auto now = neverEnds         ? MeasurementOutcome::neverEnds
                     : tooLoud         ? MeasurementOutcome::tooLoud
                     : ! signalPresent ? MeasurementOutcome::tooQuiet
                                       : MeasurementOutcome::succeed;
    for (const auto& [suffix, o] : outcomeSuffixes)
        if (o == now)
            return std::string ("kordan2") + suffix;
    return "kordan2";
}

void Kordan2Interface::poweredUp()
{
    // The settings are stored; the measurement mode, a measurement under way, the counters and the
    // button's events start afresh.
    measurement.reset();
    buttonEvents = 0;
    // Declaring the status message again drops its levels, clip counters and measurement fields.
    declare<iface_status_t>();
}

Identity Kordan2Interface::identityIn (bool inUpdateMode) const
{
    Identity id;
    id.vendorId = options.vendorId;
    // Update mode takes precedence over the device mode.
    id.productId = inUpdateMode ? productUpdate : mode == 1 ? productMode1 : productMode0;
    id.release = usb::releaseFromVersion (fw);
    id.manufacturer = "SORVIK";
    id.product = inUpdateMode ? "Kordan 2 Update" : "Kordan 2";
    id.serial = options.serial;
    return id;
}

int Kordan2Interface::deviceMode() const
{
    std::lock_guard lock (mutex);
    return mode;
}

iface_settings_t Kordan2Interface::settings() const
{
    std::lock_guard lock (mutex);
    return load<iface_settings_t>();
}

// Sets all three flags at once, so it overrides earlier calls to setSignalPresent or
// setMeasurementNeverEnds.
void Kordan2Interface::setMeasurementOutcome (MeasurementOutcome outcome)
{
    std::lock_guard lock (mutex);
    signalPresent = outcome != MeasurementOutcome::tooQuiet;
    tooLoud = outcome == MeasurementOutcome::tooLoud;
    neverEnds = outcome == MeasurementOutcome::neverEnds;
}

std::vector<std::uint16_t> Kordan2Interface::receivedCommands() const
{
    std::lock_guard lock (mutex);
    return commands;
}

void Kordan2Interface::setSignalPresent (bool present)
{
    std::lock_guard lock (mutex);
    signalPresent = present;
}

void Kordan2Interface::setMeasurementNeverEnds (bool never)
{
    std::lock_guard lock (mutex);
    neverEnds = never;
}

void Kordan2Interface::pressCustomButton()
{
    std::lock_guard lock (mutex);
    ++buttonEvents;
}

void Kordan2Interface::beforeRead (std::uint16_t wValue)
{
    // Only the status message is computed at read time; the other messages are answered as stored.
    if (wValue == statusValue)
        updateStatus();
}

void Kordan2Interface::afterWrite (std::uint16_t wValue)
{
    if (wValue != triggersValue)
        return;
    auto& bytes = memory.at (triggersValue).bytes;
    // The first two bytes are the command code, low byte first. Zeroing the message afterwards
    // lets a read show no pending command and lets the same command be written again.
    const auto code = static_cast<std::uint16_t> (bytes[0] | bytes[1] << 8);
    std::fill (bytes.begin(), bytes.end(), 0);
    // Code 0 is not recorded but still passes through command, where it changes nothing.
    if (code != 0)
        commands.push_back (code);
    command (code);
}

void Kordan2Interface::command (std::uint16_t code)
{
    // Status is loaded first and stored after the switch, so each branch touches only its own
    // fields.
    auto status = load<iface_status_t>();
    switch (code)
    {
        case Command::autoGainMic:
        case Command::autoGainInst:
        case Command::autoGainMicPlusInst:
        case Command::denoiseMic:
        case Command::denoiseInst:
        case Command::denoiseMicPlusInst:
        {
            const auto settings = load<iface_settings_t>();
            // Captures the start time and both gains, which the gain ramp is measured from. A new
            // measurement command replaces one under way.
            measurement = Measurement{code, now(), settings.mic.gain, settings.inst.gain, 0};
        }
            status.autosetup_progress = 0;
            status.autosetup_result_bits = 0;
            break;
        case Command::enterMeasurementMode: status.measurement_mode = 1; break;
        case Command::leaveMeasurementMode:
            status.measurement_mode = 0;
            measurement.reset(); // leaving measurement mode abandons a measurement under way
            break;
        case Command::resetLedColors:
        {
            auto s = load<iface_settings_t>();
            defaultColours (s);
            store (s);
            break;
        }
        case Command::switchToDeviceMode1:
        case Command::switchToDeviceMode0:
        {
            const int wanted = code == Command::switchToDeviceMode1 ? 1 : 0;
            // The new mode is applied inside the re-enumeration, so the product id changes only
            // when the interface comes back. A request for the current mode does nothing.
            if (wanted != mode)
                reenumerate ([this, wanted] { mode = wanted; });
            break;
        }
        // Rewrites the raw bytes, reserved pattern included, so the colours and every other
        // setting return to defaultSettings().
        case Command::factoryReset: memory.at (settingsValue).bytes = withReservedPattern (defaultSettings()); break;
        default: break; // the interface ignores commands it does not know
    }
    store (status);
}

void Kordan2Interface::updateStatus()
{
    const auto s = load<iface_settings_t>();
    auto status = load<iface_status_t>();
    // One time value serves all four channels, so the levels in a single read agree.
    const double t = programmeSeconds();

    // Level = programme + gain − reference. For example, mic gain 26 dB against reference 20 adds
    // 6 dB. A level of -0.5 dB or above counts one clip; the meter is capped at 0 dB. tooLoud
    // forces 3 dB only while a measurement runs.
    const auto input =
        [&] (int channel, bool mute, std::int16_t gain, double reference, std::int16_t& level, std::uint16_t& clips)
    {
        double d = silence;
        if (! mute && signalPresent)
            d = programmeLevel (t, channel) + dB (gain) - reference;
        if (! mute && tooLoud && measurement.has_value())
            d = 3.0; // a source far too loud for any gain
        if (d >= -0.5)
            ++clips;
        level = meterValue (std::min (d, 0.0));
        return d;
    };
    std::int16_t micLevel = 0, instLevel = 0;
    std::uint16_t micClips = status.mic_clip_counter, instClips = status.inst_clip_counter;
    const double mic = input (0, s.mic.mute != 0, s.mic.gain, micReferenceGain, micLevel, micClips);
    const double inst = input (1, s.inst.mute != 0, s.inst.gain, instReferenceGain, instLevel, instClips);
    status.mic_level = micLevel;
    status.inst_level = instLevel;
    status.mic_clip_counter = micClips;
    status.inst_clip_counter = instClips;
    // Reported gains are whole dB clamped to 0..255. For example, 5248 (20.5 dB) rounds to 21, and
    // -3 dB becomes 0.
    status.mic_gain = static_cast<std::uint8_t> (std::clamp (std::lround (dB (s.mic.gain)), 0L, 255L));
    status.inst_gain = static_cast<std::uint8_t> (std::clamp (std::lround (dB (s.inst.gain)), 0L, 255L));

    const double playbackL = s.loopback.mute ? silence : programmeLevel (t, 2);
    const double playbackR = s.loopback.mute ? silence : programmeLevel (t, 3);
    status.loopback_level[0] = meterValue (playbackL);
    status.loopback_level[1] = meterValue (playbackR);
    // The monitor is the loudest input or playback channel. Each output is monitor + volume + 10
    // dB, with 1 dB less on the right, capped at 0. Monitor -12 with volume -20 gives -22 left and
    // -23 right.
    const double monitor = std::max ({mic, inst, playbackL, playbackR});
    const auto output = [&] (bool mute, std::int16_t volume, std::int16_t* levels)
    {
        for (int side = 0; side < 2; ++side)
            levels[side] = meterValue (mute ? silence : std::min (0.0, monitor + dB (volume) + 10.0 - side));
    };
    std::int16_t speaker[2], headphone[2];
    output (s.speaker.mute != 0, s.speaker.volume, speaker);
    output (s.headphone.mute != 0, s.headphone.volume, headphone);
    std::copy_n (speaker, 2, status.speaker_level);
    std::copy_n (headphone, 2, status.headphone_level);
    status.custom_button_event = buttonEvents;

    if (measurement)
    {
        const auto code = measurement->command;
        // Relies on the three auto-gain commands having lower codes than the denoise ones.
        const bool autoGain = code <= Command::autoGainMicPlusInst;
        const auto elapsed = now() - measurement->started;
        const double share =
            std::chrono::duration<double> (elapsed) / (autoGain ? gainMeasurementDuration : noiseMeasurementDuration);
        // Half the duration elapsed gives 50. With neverEnds the progress stops at 60, so the
        // measurement never completes.
        const int progress = std::clamp (static_cast<int> (share * 100.0), 0, neverEnds ? 60 : 100);
        status.autosetup_progress = static_cast<std::uint8_t> (progress);

        const bool mic = code == Command::autoGainMic || code == Command::autoGainMicPlusInst ||
                         code == Command::denoiseMic || code == Command::denoiseMicPlusInst;
        const bool inst = code == Command::autoGainInst || code == Command::autoGainMicPlusInst ||
                          code == Command::denoiseInst || code == Command::denoiseMicPlusInst;
        const bool heard = signalPresent && ! tooLoud;

        auto settings = s;
        // The gain moves only when progress has changed since the last read. It is interpolated
        // from the start gain to the aim. Example: mic starting at 5120 (20 dB), aim (20 + 6) *
        // 256 = 6656, gives 5120 + 1536 * 0.5 = 5888 (23 dB) at progress 50.
        if (autoGain && heard && progress != measurement->progress)
        {
            // The gain moves towards its aim as the measurement goes on (and stays put while it
            // does not). The programme peaks 12 dB under full scale at the reference gain: the
            // aim is -6 dB.
            const auto towards = [&] (std::int16_t from, double reference)
            {
                const double aim = (reference + 6.0) * 256;
                return static_cast<std::int16_t> (from + (aim - from) * progress / 100.0);
            };
            if (mic)
                settings.mic.gain = towards (measurement->micGainAtStart, micReferenceGain);
            if (inst)
                settings.inst.gain = towards (measurement->instGainAtStart, instReferenceGain);
        }
        measurement->progress = progress;

        // At completion the measurement is dropped, so later reads leave the settings as the
        // measurement left them.
        if (progress == 100)
        {
            if (! heard)
                status.autosetup_result_bits = 0x00; // nothing was heard, or only clipping: it failed
            else
            {
                status.autosetup_result_bits = 0x40;
                if (! autoGain)
                {
                    if (mic)
                        settings.mic.expander_thr = -56;
                    if (inst)
                        settings.inst.expander_thr = -58;
                }
            }
            measurement.reset();
        }
        // The settings are written back on every read while a measurement exists, even when
        // nothing moved.
        store (settings);
    }
    store (status);
}
} // namespace SRK::Emulated
