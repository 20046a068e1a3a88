/*
 * Tests a Kordan6Device against an emulated Kordan 6 interface, reached through BusTransport on an
 * emulated bus, with time moved only by a ManualClock. The fixture gives the interface that clock,
 * plugs it in and opens a device object. Each tick() moves the clock one period, reads the meters
 * and lets the device exchange its state messages. The tests set desired values on the device's
 * images, tick, and then check either the device's current image or the interface's own records.
 * Gains, thresholds and meters are in steps of 1/256 dB, so -20 dB reads -5120.
 */
#include "EmulatedSupport.h"

#include "device/Exceptions.h"
#include "device/emulated/Kordan6Interface.h"
#include "device/kordan6/Kordan6Device.h"

#include <gtest/gtest.h>

namespace
{
using namespace SRK;
using namespace SRK::Kordan6::APIv1;
using Emulated::Kordan6Interface;
using testing_support::BusTransport;
using testing_support::ManualClock;

/** A Kordan 6 device object on an emulated Kordan 6, through the real message transport. */
struct EmulatedKordan6 : ::testing::Test
{
    // The interface gets the test clock before it is plugged in and the device opened, so timings
    // the tests rely on, such as calibrationDuration, move only with clock.advance.
    EmulatedKordan6()
    {
        iface->setClock (clock.source());
        bus.plugIn (iface);
        open();
    }

    /** A device object on the interface as it is attached now, as a page gets one when it arrives. */
    void open()
    {
        // BusTransport opens the first device on the bus whatever ID it is given, so with one
        // interface plugged it always reaches iface. A fresh transport is made on each call
        // because the previous one was moved into the device it served.
        auto transport = std::make_unique<BusTransport> (bus);
        device = std::make_unique<Kordan6::Kordan6Device> (SorvikDeviceID{Emulated::defaultVendorId, 5, "K6SN0001A100"},
                                                           SorvikDeviceConf{{{Emulated::defaultVendorId, 5}}},
                                                           std::move (transport));
        // The false is the allowDfu argument, as OpenedKordan6 passes it to open.
        device->open (false);
    }

    // One tick is one 20 ms period. The meters are read before the device's tick sends pending
    // writes, so a change sent in one tick shows in the meters only on the next. A loop stepping t
    // by 20 ms from 0 to D inclusive makes D/20 ms + 1 ticks, moving the clock 20 ms past D.
    void tick()
    {
        clock.advance (std::chrono::milliseconds (20));
        device->readLevels();
        device->tick (true);
    }

    // Declared first so it is destroyed last; the interface holds a lambda that captures this
    // clock.
    ManualClock clock;
    Emulated::EmulatedBus bus;
    // Held as a shared pointer because the bus keeps it too; it is built before the constructor
    // body plugs it in.
    std::shared_ptr<Kordan6Interface> iface = std::make_shared<Kordan6Interface>();
    // Replaced by each open(); the assignment destroys the previous device object once the new one
    // exists.
    std::unique_ptr<Kordan6::Kordan6Device> device;
};

TEST_F (EmulatedKordan6, opensWithItsVersionProtocolAndState)
{
    // Firmware 2.3.0, 48 kHz, output 1 at -20 dB, a 256 buffer and compressor 0 at ratio 4 are
    // what the interface starts with.
    const auto info = device->deviceInfo();
    EXPECT_EQ (info->apiMajor, 1);
    EXPECT_EQ (std::tie (info->fwMajor, info->fwMinor, info->fwPatch), std::make_tuple (2, 3, 0));
    EXPECT_EQ (device->sampleRate.get (Image::current), 48000u);
    EXPECT_EQ (
        device->settings.get<std::int16_t> (Image::current, findField (SettingsMessage::fields(), "gen/out_volumes/0")),
        -20 * 256);
    EXPECT_EQ (
        device->settings.get<std::uint16_t> (Image::current, findField (SettingsMessage::fields(), "ex/buffer_size")),
        256);
    EXPECT_EQ (
        device->processor.get<std::int16_t> (Image::current, findField (TweakingMessage::fields(), "ctweak/0/ratio")),
        4 * 256);
}

TEST_F (EmulatedKordan6, editsOfEveryStateMessagePersistAndReservedBytesSurvive)
{
    // The raw bytes of the message before any edit, for comparing the ranges that no field covers.
    const auto reservedBefore = iface->message (0x010D);
    device->settings.setDesired (findField (SettingsMessage::fields(), "gen/phantom_power/1"), std::int8_t (1));
    device->mixer.setDesired (findField (MixerMessage::fields(), "MIXB_out78_fader"), std::int16_t (-1234));
    device->processor.setDesired (findField (TweakingMessage::fields(), "dtweak/5/release_ms"), std::uint16_t (777));
    // A single tick sends all three desired values, one in each of the three state messages.
    tick();

    // Packed fields are copied before they are compared: a reference to one may be misaligned.
    const std::int8_t phantom = iface->settings().gen.phantom_power[1];
    const std::int16_t fader = iface->mixer().MIXB_out78_fader;
    const std::uint16_t release = iface->processor().dtweak[5].release_ms;
    EXPECT_EQ (phantom, 1);
    EXPECT_EQ (fader, -1234);
    EXPECT_EQ (release, 777);

    const auto after = iface->message (0x010D);
    // Bytes 100 to 127 and everything from 236 on must come back exactly as they were.
    EXPECT_TRUE (std::equal (after.begin() + 100, after.begin() + 128, reservedBefore.begin() + 100))
        << "bytes outside every field";
    EXPECT_TRUE (std::equal (after.begin() + 236, after.end(), reservedBefore.begin() + 236)) << "reserved tail";

    // The next read brings the value back from the interface.
    tick();
    EXPECT_EQ (device->mixer.get<std::int16_t> (Image::current, findField (MixerMessage::fields(), "MIXB_out78_fader")),
               -1234);
}

TEST_F (EmulatedKordan6, levelsMoveLikeASignalAndFollowGainAndMute)
{
    tick();
    // Offset 88 is input 1's meter, as the ducker test compares the trigger against it.
    const auto first = device->levels.get<std::int16_t> (Image::current, 88);
    // 700 ms between readings lets the generated signal move, so the two meter values differ.
    clock.advance (std::chrono::milliseconds (700));
    tick();
    const auto second = device->levels.get<std::int16_t> (Image::current, 88);
    EXPECT_NE (first, second);
    EXPECT_GT (second, -60 * 256);
    EXPECT_LT (second, 0);

    // Two ticks are needed: the first sends the mute after reading the meters, and the second
    // reads them muted. -32768 is the lowest int16.
    device->settings.setDesired (findField (SettingsMessage::fields(), "gen/in_mutes/0"), std::int8_t (1));
    tick();
    tick();
    EXPECT_EQ (device->levels.get<std::int16_t> (Image::current, 88), -32768) << "a muted input is silent";
}

TEST_F (EmulatedKordan6, aDuckerLowersItsStripWhileItsTriggerIsAboveItsThresholdUpToItsMaximum)
{
    // The Out 1/2 ducker (number 2), keyed on input 1, its meters at 56 (trigger) and 58 (gain); Out 1/2 at 112.
    const auto set = [this] (const char* field, auto value)
    { device->processor.setDesired (findField (TweakingMessage::fields(), field), value); };
    // Both lambdas fix the field table and the current image; set passes the value's own type, so
    // each cast picks the field's width.
    const auto level = [this] (std::size_t offset)
    { return device->levels.get<std::int16_t> (Image::current, offset); };
    set ("dtweak/2/key_mapping", std::uint8_t (0x01));
    // At -80 dB the threshold is below input 1's softest level, so once the ducker is on, the
    // trigger is always above it.
    set ("dtweak/2/thrdb", std::int16_t (-80 * 256));              // under the softest the input gets
    set ("dtweak/2/max_attenuation_db", std::int16_t (-12 * 256)); // Out 1/2 keeps it negated
    tick();
    tick();
    EXPECT_EQ (level (56), level (88)) << "the trigger is input 1";
    EXPECT_EQ (level (58), 0) << "a ducker that is off lowers nothing";
    // Out 1/2 with the ducker off, the reference for the -12 dB drop checked below, with one dB of
    // tolerance.
    const auto undisturbed = level (112);

    // Ducker 2 is switched on in the settings message, not in the tweaking message where its
    // parameters live.
    device->settings.setDesired (findField (SettingsMessage::fields(), "dsp/ducker/2"), std::int8_t (1));
    tick();
    tick();
    EXPECT_EQ (level (58), -12 * 256) << "far above the threshold: the whole maximum";
    EXPECT_NEAR (level (112), undisturbed - 12 * 256, 256) << "the strip is lowered by it";

    set ("dtweak/2/key_mapping", std::uint8_t (0x30)); // mobile in, not connected
    tick();
    tick();
    EXPECT_EQ (level (58), 0) << "a silent trigger lowers nothing";
}

TEST_F (EmulatedKordan6, clipCounterRunsWhileTheGainDrivesTheInputOverFullScale)
{
    tick();
    // The four bytes at 132 are input 1's clip counter and those at 136 input 2's; at the starting
    // gain the counter does not move.
    EXPECT_FALSE (device->levels.changed (132, 4));
    // +60 dB drives input 1 over full scale, and two ticks later its counter has moved.
    device->settings.setDesired (findField (SettingsMessage::fields(), "gen/in_volumes/0"), std::int16_t (60 * 256));
    tick();
    tick();
    EXPECT_TRUE (device->levels.changed (132, 4));
    EXPECT_FALSE (device->levels.changed (136, 4)) << "input 2 is untouched";
}

TEST_F (EmulatedKordan6, gainCalibrationReportsRunningThenSuccessAndSetsTheGain)
{
    // Channel 0 reports in status byte 13 and channel 1 in byte 14, as the tests below pair them.
    device->postDspCommand (0, DspCommand::gainCalibration);
    tick();
    EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 13), Kordan6Interface::calibrationRunning);
    clock.advance (iface->calibrationDuration);
    tick();
    EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 13), Kordan6Interface::calibrationSucceeded);
    EXPECT_EQ (
        device->settings.get<std::int16_t> (Image::current, findField (SettingsMessage::fields(), "gen/in_volumes/0")),
        Kordan6Interface::calibratedGain * 256);
}

TEST_F (EmulatedKordan6, aPulledCableEndsACalibrationUnderWayAndTheSettingsItStoredStay)
{
    // Powered over its cable, the interface comes back from a pull as from a power cycle.
    const auto& gainField = findField (SettingsMessage::fields(), "gen/in_volumes/0");
    // Starting from 0 dB, a positive gain halfway through proves the calibration moved it.
    device->settings.setDesired (gainField, std::int16_t (0));
    tick();
    device->postDspCommand (0, DspCommand::gainCalibration);
    tick();
    clock.advance (iface->calibrationDuration / 2);
    tick();
    const auto halfCalibrated = device->settings.get<std::int16_t> (Image::current, gainField);
    ASSERT_GT (halfCalibrated, 0) << "the calibration has moved the gain";

    // After unplugging and plugging back in, the old transport's handle belongs to the old
    // connection, so open() builds a new device object.
    iface->unplug();
    iface->plugBackIn();
    open();
    // Waiting a whole calibrationDuration shows that no calibration resumes after the power-up.
    clock.advance (iface->calibrationDuration);
    tick();
    tick();
    EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 13), 0) << "as it powers up: no calibration ended";
    EXPECT_EQ (device->settings.get<std::int16_t> (Image::current, gainField), halfCalibrated)
        << "the gain as the interface stored it, no longer moved by a calibration";
}

TEST_F (EmulatedKordan6, calibrationWithoutSignalOrThatNeverEnds)
{
    // Input 2 gets no signal, so its noise calibration on channel 1 ends with no signal in byte
    // 14.
    iface->setSignalPresent (1, false);
    device->postDspCommand (1, DspCommand::noiseCalibration);
    tick();
    clock.advance (iface->calibrationDuration);
    tick();
    EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 14), Kordan6Interface::calibrationNoSignal);

    iface->setCalibrationNeverEnds (true);
    device->postDspCommand (0, DspCommand::gainCalibration);
    tick();
    // Five minutes is far beyond calibrationDuration; a calibration set never to end still reports
    // running.
    clock.advance (std::chrono::minutes (5));
    tick();
    EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 13), Kordan6Interface::calibrationRunning);
}

TEST_F (EmulatedKordan6, calibrationsEndAsTheirOutcomeSays)
{
    using Outcome = Kordan6Interface::CalibrationOutcome;
    constexpr auto gain = DspCommand::gainCalibration;
    constexpr auto noise = DspCommand::noiseCalibration;
    constexpr double calibrated = Kordan6Interface::calibratedGain;
    const auto& gainField = findField (SettingsMessage::fields(), "gen/in_volumes/0");
    const struct
    {
        const char* what;
        Outcome outcome;
        std::uint8_t kind;
        double gainBefore; // dB, sent with the command
        std::uint8_t statusAtEnd;
        double gainAtEnd;
        bool clips;
    } cases[] = {
        {"success", Outcome::succeed, gain, 20.0, 1, calibrated, false},
        {"no signal: the gain goes back", Outcome::noSignal, gain, 20.0, 241, 20.0, false},
        {"the command ignored: the last status stays", Outcome::ignoresCommand, noise, 0.0, 241, 0.0, false},
        {"too loud", Outcome::tooLoud, gain, 20.0, 1, calibrated, true},
        {"an unknown status", Outcome::unknownStatus, noise, 0.0, 2, 0.0, false},
        {"never ends", Outcome::neverEnds, gain, 20.0, 0, calibrated, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from 0 dB with a tick of its own, so a case does not inherit the gain
        // the previous one left.
        device->settings.setDesired (gainField, std::int16_t (0));
        tick();
        iface->setCalibrationOutcome (c.outcome);
        // Counted before the command, so each case must add exactly one received calibration, for
        // channel 0 and of the case's kind.
        const auto received = iface->receivedCalibrations().size();
        // The gain and the command leave in the same exchange, as the setup wizard sends them.
        device->settings.setDesired (gainField, static_cast<std::int16_t> (c.gainBefore * 256));
        device->postDspCommand (0, c.kind);

        bool clipped = false;
        for (auto t = std::chrono::milliseconds (0); t <= iface->calibrationDuration;
             t += std::chrono::milliseconds (20))
        {
            tick();
            // A clip at any tick of the run counts, not only at the end.
            clipped = clipped || device->levels.changed (132, 4);
        }
        // One more tick after the loop, so the status and gain read are those from after the
        // calibration ended.
        tick();
        EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 13), c.statusAtEnd);
        EXPECT_EQ (device->settings.get<std::int16_t> (Image::current, gainField), c.gainAtEnd * 256);
        EXPECT_EQ (clipped, c.clips) << "a gain calibration brings the input down before it could clip";
        EXPECT_EQ (iface->receivedCalibrations().size(), received + 1);
        EXPECT_EQ (iface->receivedCalibrations().back(), (Kordan6Interface::ReceivedCalibration{0, c.kind}));
    }
}

TEST_F (EmulatedKordan6, theSoundTestsStartingGainNeverClipsAPlainInputAlsoWhenItsCalibrationStartsLater)
{
    // The setup wizard sends 20 dB and the calibration together; a busy host may send them
    // periods apart, at any moment of the programme.
    const auto& gainField = findField (SettingsMessage::fields(), "gen/in_volumes/0");
    const auto& muteField = findField (SettingsMessage::fields(), "gen/in_mutes/0");
    // At 20 ms a period, 1500 periods put the command 30 s after the gain.
    for (const int periodsApart : {0, 1, 3, 50, 1500})
    {
        SCOPED_TRACE (periodsApart);
        // Each pass sets 20 dB again, because the previous pass's calibration left calibratedGain.
        device->settings.setDesired (gainField, std::int16_t (20 * 256));
        device->settings.setDesired (muteField, std::int8_t (0));
        bool clipped = false;
        for (int i = 0; i < periodsApart; ++i)
        {
            tick();
            clipped = clipped || device->levels.changed (132, 4);
        }
        device->postDspCommand (0, DspCommand::gainCalibration);
        // Two seconds past calibrationDuration leaves time for the calibration to end and its
        // result to be read.
        for (auto t = std::chrono::milliseconds (0); t <= iface->calibrationDuration + std::chrono::seconds (2);
             t += std::chrono::milliseconds (20))
        {
            tick();
            clipped = clipped || device->levels.changed (132, 4);
        }
        EXPECT_FALSE (clipped);
        EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 13), Kordan6Interface::calibrationSucceeded);
        EXPECT_EQ (device->settings.get<std::int16_t> (Image::current, gainField),
                   Kordan6Interface::calibratedGain * 256);
    }
}

TEST_F (EmulatedKordan6, aCalibrationRunsToItsEndWhateverTheHostWritesMeanwhile)
{
    using Outcome = Kordan6Interface::CalibrationOutcome;
    const auto& gainField = findField (SettingsMessage::fields(), "gen/in_volumes/0");
    const auto& muteField = findField (SettingsMessage::fields(), "gen/in_mutes/0");
    const auto& thresholdField = findField (TweakingMessage::fields(), "etweak/0/thrdb/0");
    const struct
    {
        const char* what;
        std::uint8_t kind;
        Outcome outcome;
        std::uint8_t statusAtEnd;
        double gainAtEnd, thresholdAtEnd; // dB
    } cases[] = {
        {"gain: the gain it found", DspCommand::gainCalibration, Outcome::succeed, 1, 18.0, -40.0},
        {"gain, nothing heard: the gain it began with", DspCommand::gainCalibration, Outcome::noSignal, 241, 20.0,
         -40.0},
        {"noise: the noise floor it found", DspCommand::noiseCalibration, Outcome::succeed, 1, -3.0, -55.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        iface->setCalibrationOutcome (c.outcome);
        device->settings.setDesired (gainField, std::int16_t (20 * 256));
        device->settings.setDesired (muteField, std::int8_t (0));
        device->postDspCommand (0, c.kind);
        // Fifty ticks of 20 ms are the second the comment below refers to.
        for (int i = 0; i < 50; ++i)
            tick();

        // A second into it, the host sets the gain, the mute and the expander's threshold.
        device->settings.setDesired (gainField, std::int16_t (-3 * 256));
        device->settings.setDesired (muteField, std::int8_t (1));
        device->processor.setDesired (thresholdField, std::int16_t (-40 * 256));
        tick();
        // The host's writes must not end the calibration; if it had already ended, the checks
        // below would prove nothing.
        ASSERT_EQ (device->status.get<std::uint8_t> (Image::current, 13), Kordan6Interface::calibrationRunning)
            << "still calibrating";
        for (auto t = std::chrono::milliseconds (0); t <= iface->calibrationDuration;
             t += std::chrono::milliseconds (20))
            tick();

        EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 13), c.statusAtEnd);
        const std::int16_t gain = iface->settings().gen.in_volumes[0]; // copies: the records are packed
        const std::int16_t threshold = iface->processor().etweak[0].thrdb[0];
        const std::int8_t mute = iface->settings().gen.in_mutes[0];
        EXPECT_EQ (gain, c.gainAtEnd * 256);
        EXPECT_EQ (threshold, c.thresholdAtEnd * 256);
        EXPECT_EQ (mute, 1) << "what the calibration does not set stays as the host set it";
        // Moves the threshold off -40 dB and sends it before the next case writes -40 dB again.
        device->processor.setDesired (thresholdField, std::int16_t (-50 * 256));
        tick();
    }
}

TEST_F (EmulatedKordan6, statusReportsAuxAndMobileConnection)
{
    iface->setAuxConnected (false);
    iface->setMobileConnected (true);
    tick();
    // Status byte 0 reports aux and byte 6 reports mobile; each follows what the interface was
    // told.
    EXPECT_EQ (device->status.get<std::int8_t> (Image::current, 0), 0);
    EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 6), 1);
}

TEST_F (EmulatedKordan6, sampleRateIsSetThroughTheClockSourceAndUnsupportedRatesAreRefused)
{
    // The desired rate reaches the interface on the next tick.
    device->sampleRate.setDesired (96000);
    tick();
    EXPECT_EQ (iface->sampleRate(), 96000u);
    // An unsupported rate throws, and the interface keeps the rate it had.
    EXPECT_THROW (device->setSampleRate (12345), Exceptions::USBBackendException);
    EXPECT_EQ (iface->sampleRate(), 96000u);
}
} // namespace
