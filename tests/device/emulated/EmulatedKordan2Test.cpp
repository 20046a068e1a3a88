/*
 * Drives a Kordan 2 device object against an emulated interface on an emulated bus under a manual
 * clock. The tests check what the interface holds and what the device object reads back: audio
 * class choice, settings and reserved bytes, message permissions, resets, the mode switch,
 * measurements, a pulled cable and status meters. Each test attaches an interface through the
 * fixture, which plugs it in and opens a device object on it. Time then moves only through tick,
 * 20 ms at a time, or by advancing the clock directly.
 */
#include "EmulatedSupport.h"

#include "device/Exceptions.h"
#include "device/emulated/Kordan2Interface.h"
#include "device/kordan2/Kordan2Device.h"
#include "helpers/ThreadsRefused.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using namespace SRK;
using namespace SRK::Kordan2::APIv1;
using Emulated::Kordan2Interface;
using testing_support::BusTransport;
using testing_support::ManualClock;
using testing_support::waitFor;

/** Mode switches keep the interface off the bus long enough to be seen gone. */
std::shared_ptr<Kordan2Interface> makeKordan2 (usb::FirmwareVersion fw = {1, 12, 0})
{
    auto iface = testing_support::makeKordan2 ("K2SN0001", false, fw);
    // 150 ms off the bus is long enough for waitFor to see the bus empty during a mode switch.
    iface->timing.comeBack = std::chrono::milliseconds (150);
    return iface;
}

struct EmulatedKordan2 : ::testing::Test
{
    void attach (std::shared_ptr<Kordan2Interface> i)
    {
        iface = std::move (i);
        // The clock is set before the interface is plugged in and opened, so all its timing runs
        // on the manual clock.
        iface->setClock (clock.source());
        bus.plugIn (iface);
        open();
    }

    /** A device object on the interface as it is attached now, as a page gets one when it arrives. */
    void open()
    {
        auto t = std::make_unique<BusTransport> (bus);
        // The device object owns the transport once it is moved in; this pointer stays valid only
        // while device lives, and a later open replaces both.
        transport = t.get();
        device = std::make_unique<Kordan2::Kordan2Device> (SorvikDeviceID{Emulated::defaultVendorId, 4, "K2SN0001"},
                                                           SorvikDeviceConf{{{Emulated::defaultVendorId, 4}}},
                                                           std::move (t));
        device->open (false);
    }

    void tick()
    {
        // The clock moves 20 ms before each device tick, so the interface's timed work advances by
        // that much per tick.
        clock.advance (std::chrono::milliseconds (20));
        device->tick (true);
    }

    template <typename T>
    T settingsField (const char* name)
    {
        return device->settings.get<T> (Image::current, findField (SettingsMessage::fields(), name));
    }

    ManualClock clock;
    Emulated::EmulatedBus bus;
    std::shared_ptr<Kordan2Interface> iface;
    BusTransport* transport = nullptr;
    std::unique_ptr<Kordan2::Kordan2Device> device;
};

TEST_F (EmulatedKordan2, speaksTheAudioClassItsFirmwareSelects)
{
    // From firmware minor 11 on the interface speaks Audio Class 1; the device object picks that up.
    for (const auto fw : {usb::FirmwareVersion{1, 12, 0}, usb::FirmwareVersion{1, 10, 0}})
    {
        SCOPED_TRACE (fw.minor);
        attach (makeKordan2 (fw));
        // Minor 12 gives version 1 and minor 10 gives version 2.
        EXPECT_EQ (transport->audioClassVersion, fw.minor >= 11 ? 1 : 2);
        EXPECT_EQ (device->deviceInfo()->apiMajor, 1);
        EXPECT_EQ (device->sampleRate.get (Image::current), 48000u);
        EXPECT_EQ (device->bufferSize.get (Image::desired), 256u) << "kept in the settings";
        device->sampleRate.setDesired (44100);
        tick();
        EXPECT_EQ (iface->sampleRate(), 44100u);
        // Removed so that the next pass's attach finds only its own interface on the bus.
        bus.remove (iface);
    }
}

TEST_F (EmulatedKordan2, settingsPersistAndTheInterfaceKeepsItsReservedBytes)
{
    attach (makeKordan2());
    const auto before = iface->message (0x0100);
    device->settings.setDesired (findField (SettingsMessage::fields(), "general/timer_value"),
                                 std::uint32_t (0x01020304));
    device->settings.setDesired (findField (SettingsMessage::fields(), "monitor/balance"), std::int16_t (-300));
    tick();
    // Packed fields are copied before they are compared: a reference to one may be misaligned.
    const auto settings = iface->settings();
    const std::uint32_t timer = settings.general.timer_value;
    const std::int16_t balance = settings.monitor.balance;
    EXPECT_EQ (timer, 0x01020304u);
    EXPECT_EQ (balance, -300);
    const auto after = iface->message (0x0100);
    // From byte 71 to the end the message is unchanged, so writing the two fields left the
    // interface's reserved bytes alone.
    EXPECT_TRUE (std::equal (after.begin() + 71, after.end(), before.begin() + 71));
}

TEST_F (EmulatedKordan2, messagesAreReadAndWrittenOnlyAsTheirPermissionsAllow)
{
    attach (makeKordan2());
    std::uint8_t buffer[64]{};
    EXPECT_EQ (transport->ACMemGet (buffer, 64, 0x0103), 64) << "version";
    // Byte 1 matches the firmware minor of 12 that the default interface runs.
    EXPECT_EQ (buffer[1], 12);
    EXPECT_THROW (transport->ACMemGet (buffer, 64, 0x0104), Exceptions::USBBackendException)
        << "triggers are write-only";
    EXPECT_THROW (transport->ACMemSet (buffer, 64, 0x0102), Exceptions::USBBackendException) << "status is read-only";
    EXPECT_THROW (transport->ACMemGet (buffer, 64, 0x0177), Exceptions::USBBackendException) << "no such message";
}

TEST_F (EmulatedKordan2, factoryResetAndLedResetRestoreDefaults)
{
    attach (makeKordan2());
    device->settings.setDesired (findField (SettingsMessage::fields(), "led/color/mute/1"), std::uint8_t (99));
    device->settings.setDesired (findField (SettingsMessage::fields(), "mic/gain"), std::int16_t (1000));
    tick();
    device->postCommand (Command::resetLedColors);
    tick();
    tick();
    // The LED colour is back at its default of 0, while the gain written before it keeps 1000.
    EXPECT_EQ (settingsField<std::uint8_t> ("led/color/mute/1"), 0);
    EXPECT_EQ (settingsField<std::int16_t> ("mic/gain"), 1000);

    device->postCommand (Command::factoryReset);
    tick();
    tick();
    // A factory reset restores the gain too, to 20 dB, which is 20 * 256 in the field's units.
    EXPECT_EQ (settingsField<std::int16_t> ("mic/gain"), 20 * 256);
}

TEST_F (EmulatedKordan2, deviceModeSwitchReEnumeratesUnderTheOtherProductIdAlsoWhereTheHostMakesNoMoreThreads)
{
    // The interface is hardware: it leaves and comes back whatever its host (whose process
    // the emulation shares) can make at the time.
    for (const bool hostShortOfThreads : {false, true})
    {
        if (hostShortOfThreads && ! sorvik::test::ThreadsRefused::available())
            continue;
        SCOPED_TRACE (hostShortOfThreads ? "the host makes no more threads" : "the host makes threads");
        attach (makeKordan2());
        std::optional<sorvik::test::ThreadsRefused> refused;
        // Threads are refused only after attach, so the device object opens normally and the
        // switch must then run without new threads.
        if (hostShortOfThreads)
            refused.emplace();
        device->postCommand (Command::switchToDeviceMode1);
        tick();
        ASSERT_TRUE (waitFor ([&] { return bus.list().empty(); })) << "the interface leaves the bus";
        // The device object still holds the handle of the interface that left, so its next tick
        // throws.
        EXPECT_THROW (tick(), Exceptions::USBBackendException) << "the old handle is dead";
        ASSERT_TRUE (waitFor ([&] { return bus.list().size() == 1; }));
        const auto entry = bus.list().front();
        EXPECT_EQ (entry.productId, Kordan2Interface::productMode1);
        EXPECT_EQ (entry.serial, "K2SN0001");
        EXPECT_EQ (iface->deviceMode(), 1);
        // Threads are allowed again before the device object and the interface go, so the next
        // pass starts as usual.
        refused.reset();
        device.reset();
        bus.remove (iface);
    }
}

TEST_F (EmulatedKordan2, measurementsReportProgressAndOutcome)
{
    attach (makeKordan2());
    device->postCommand (Command::enterMeasurementMode);
    tick();
    tick();
    // Offset 37 of the status reads 1 once measurement mode is entered.
    EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 37), 1);

    device->postCommand (Command::autoGainMic);
    tick();
    clock.advance (iface->gainMeasurementDuration / 2);
    tick();
    // Offset 36 holds the progress; half the gain measurement's duration puts it between 40 and
    // 60.
    const auto halfway = device->status.get<std::uint8_t> (Image::current, 36);
    EXPECT_GT (halfway, 40);
    EXPECT_LT (halfway, 60);
    clock.advance (iface->gainMeasurementDuration);
    tick();
    EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 36), 100);
    // Progress 100 with 0x40 at offset 35 is a success; the measured gain shows in the settings
    // one tick later.
    EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 35), 0x40) << "success";
    tick();
    EXPECT_EQ (settingsField<std::int16_t> ("mic/gain"), 26 * 256) << "the measured gain";

    iface->setSignalPresent (false);
    device->postCommand (Command::denoiseInst);
    tick();
    clock.advance (iface->noiseMeasurementDuration * 2);
    tick();
    EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 36), 100);
    EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 35), 0x00) << "failed: nothing was heard";

    iface->setMeasurementNeverEnds (true);
    device->postCommand (Command::autoGainInst);
    tick();
    // A measurement told never to end is still below 100 after five minutes.
    clock.advance (std::chrono::minutes (5));
    tick();
    EXPECT_LT (device->status.get<std::uint8_t> (Image::current, 36), 100);
}

TEST_F (EmulatedKordan2, aGainMeasurementEndsTwelveSecondsAfterItsCommandAndANoiseMeasurementFive)
{
    attach (makeKordan2());
    const struct
    {
        std::uint16_t command;
        int endMs; // the countdown the program shows for it
    } rows[] = {
        {Command::autoGainMic, 12000},
        {Command::autoGainMicPlusInst, 12000},
        {Command::denoiseInst, 5000},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.command);
        device->postCommand (r.command);
        tick(); // the measurement starts as the command arrives
        // The command reached the interface at the previous tick. Advancing endMs - 40 and then
        // the tick's 20 ms puts the clock 20 ms before the end, and the next tick lands on it: for
        // autoGainMic, 11980 ms, then 12000 ms.
        clock.advance (std::chrono::milliseconds (r.endMs - 40));
        tick();
        EXPECT_LT (device->status.get<std::uint8_t> (Image::current, 36), 100) << "20 ms before its end";
        tick();
        EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 36), 100);
    }
}

TEST_F (EmulatedKordan2, measurementsEndAsToldAndLeavingMeasurementModeAbandonsOne)
{
    attach (makeKordan2());
    using Outcome = Kordan2Interface::MeasurementOutcome;
    const struct
    {
        Outcome outcome;
        std::uint8_t progress, result;
        bool clips;
        double gain; // of the microphone, after the measurement
    } rows[] = {
        {Outcome::tooQuiet, 100, 0x00, false, 20.0},
        {Outcome::tooLoud, 100, 0x00, true, 20.0},
        {Outcome::neverEnds, 60, 0x00, false, 23.6},
        {Outcome::succeed, 100, 0x40, false, 26.0},
    };
    for (const auto& r : rows)
    {
        iface->setMeasurementOutcome (r.outcome);
        // Each row starts from 20 dB, so its expected gain shows only what the measurement did.
        device->settings.setDesired (findField (SettingsMessage::fields(), "mic/gain"), std::int16_t (20 * 256));
        tick();
        device->postCommand (Command::autoGainMic);
        tick();
        // The two bytes at offset 46 before the measurement; a different value after it means the
        // outcome clipped.
        const auto clips = device->status.get<std::uint16_t> (Image::current, 46);
        clock.advance (iface->gainMeasurementDuration * 2);
        tick();
        tick();
        EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 36), r.progress);
        EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 35), r.result);
        EXPECT_EQ (device->status.get<std::uint16_t> (Image::current, 46) != clips, r.clips);
        EXPECT_NEAR (settingsField<std::int16_t> ("mic/gain") / 256.0, r.gain, 0.01);
    }

    // Half-way, the host leaves measurement mode: the measurement stops where it stood.
    device->postCommand (Command::autoGainInst);
    tick();
    clock.advance (iface->gainMeasurementDuration / 2);
    tick();
    device->postCommand (Command::leaveMeasurementMode);
    tick();
    // The gain as measurement mode is left; another full duration changes neither it nor the
    // unfinished progress.
    const auto gain = settingsField<std::int16_t> ("inst/gain");
    clock.advance (iface->gainMeasurementDuration);
    tick();
    EXPECT_LT (device->status.get<std::uint8_t> (Image::current, 36), 100);
    EXPECT_EQ (settingsField<std::int16_t> ("inst/gain"), gain);

    // One entry per postCommand of this test, in order: the four of the loop, then the two after
    // it.
    const std::vector<std::uint16_t> expected{1, 1, 1, 1, 2, 5};
    EXPECT_EQ (iface->receivedCommands(), expected) << "every command once, in order";
}

TEST_F (EmulatedKordan2, aPulledCableEndsAMeasurementUnderWayAndTheSettingsItStoredStay)
{
    // Powered over its cable, the interface comes back from a pull as from a power cycle.
    attach (makeKordan2());
    device->postCommand (Command::enterMeasurementMode);
    tick();
    device->postCommand (Command::autoGainMic);
    tick();
    clock.advance (iface->gainMeasurementDuration / 2);
    tick();
    tick();
    const auto halfMeasured = settingsField<std::int16_t> ("mic/gain");
    // ASSERT, since the later check that the gain was kept proves nothing if the gain never moved.
    ASSERT_GT (halfMeasured, 20 * 256) << "the measurement has moved the gain";
    device->settings.setDesired (findField (SettingsMessage::fields(), "speaker/volume"), std::int16_t (-7 * 256));
    tick();

    iface->unplug();
    iface->plugBackIn();
    // The old handle died with the pull, so a new device object is opened on the interface as it
    // attaches now.
    open();
    tick();
    EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 37), 0) << "out of measurement mode";
    EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 36), 0) << "no progress";
    clock.advance (iface->gainMeasurementDuration);
    tick();
    tick();
    // A full duration later, progress and result are still 0: the measurement does not resume
    // after the pull.
    EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 36), 0) << "nothing is measured any more";
    EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 35), 0);
    EXPECT_EQ (settingsField<std::int16_t> ("mic/gain"), halfMeasured) << "the gain as the interface stored it";
    EXPECT_EQ (settingsField<std::int16_t> ("speaker/volume"), -7 * 256);
}

TEST_F (EmulatedKordan2, statusMetersClipCountersAndTheCustomButton)
{
    attach (makeKordan2());
    tick();
    // Offset 0 of the status holds a level in the same 256-per-dB units, between -60 dB and 0.
    const auto level = device->status.get<std::int16_t> (Image::current, 0);
    EXPECT_GT (level, -60 * 256);
    EXPECT_LT (level, 0);
    EXPECT_FALSE (device->status.changed (46, 2));

    device->settings.setDesired (findField (SettingsMessage::fields(), "mic/gain"), std::int16_t (60 * 256));
    tick();
    tick();
    // At 60 dB of gain the two bytes at offset 46 change, and byte 2 reports the gain as 60.
    EXPECT_TRUE (device->status.changed (46, 2));
    EXPECT_EQ (device->status.get<std::uint8_t> (Image::current, 2), 60) << "the gain as the interface reports it";

    iface->pressCustomButton();
    tick();
    // The custom button press shows as a change of the byte at offset 38.
    EXPECT_TRUE (device->status.changed (38, 1));
}
} // namespace
