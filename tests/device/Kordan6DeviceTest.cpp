/*
 * Drives a Kordan6Device, and in one test a Kordan6MobileDevice, against the same FakeEndpoint and
 * FakeBackend. The tests check how edits to the settings, mixer and processor messages are
 * written, how processor events are queued, kept and withdrawn, and how firmware versions and
 * serials are read. The fixture's make builds a device for product 5 with no update-mode settle
 * time and does not open it; open replaces device with a freshly opened one and clears the log.
 * Several tests use failWhen or onWrite to act in the middle of a transfer, which is how edits,
 * posts and withdrawals that race a write are reproduced.
 */
#include "device/kordan6/Kordan6Device.h"
#include "FakeInterface.h"
#include "device/Exceptions.h"

#include <gtest/gtest.h>

namespace
{
using namespace SRK;
using namespace SRK::Kordan6;
using namespace SRK::Kordan6::APIv1;
using testing_support::FakeBackend;
using testing_support::FakeEndpoint;

// Request values, one per message; the fake endpoint keys each message's bytes by these values.
constexpr std::uint16_t settingsValue = 0x0100;
constexpr std::uint16_t mixerValue = 0x0102;
constexpr std::uint16_t versionValue = 0x010A;
constexpr std::uint16_t eventValue = 0x010C;
constexpr std::uint16_t processorValue = 0x010D;
constexpr std::uint16_t levelsValue = 0x0111;
// Processor fields found by path name, used by the automatic makeup tests and by the edit that
// triggers a recompute.
constexpr auto& threshold0 = findField (TweakingMessage::fields(), "ctweak/0/thrdb");
constexpr auto& ratio0 = findField (TweakingMessage::fields(), "ctweak/0/ratio");
constexpr auto& makeup0 = findField (TweakingMessage::fields(), "ctweak/0/makeupdb");
constexpr auto& makeup1 = findField (TweakingMessage::fields(), "ctweak/1/makeupdb");
constexpr auto& duckerAttack = findField (TweakingMessage::fields(), "dtweak/2/attack_ms");

struct Kordan6 : ::testing::Test
{
    FakeEndpoint endpoint;
    FakeBackend* backend = nullptr;
    std::unique_ptr<Kordan6Device> device;

    // Forces product id 5 whatever info is passed in, and zeroes updateModeSettleTime so the
    // download tests do not wait. The returned device is not opened, device is left unchanged, and
    // backend now points into the returned device.
    std::unique_ptr<Kordan6Device> make (SorvikDeviceInfo info = {}, std::string serial = "K6-0001ABCD")
    {
        info.productId = 5;
        auto b = std::make_unique<FakeBackend> (endpoint, info);
        backend = b.get();
        auto d = std::make_unique<Kordan6Device> (SorvikDeviceID{0x3A47, 5, serial},
                                                  SorvikDeviceConf{{{0x3A47, 5}, {0x3A47, 11}}}, std::move (b));
        d->updateModeSettleTime = std::chrono::milliseconds (0);
        return d;
    }

    void open()
    {
        device = make();
        device->open (true);
        endpoint.takeLog();
    }

    std::size_t writesOf (std::uint16_t value) { return endpoint.writes (value).size(); }
};

TEST_F (Kordan6, openReadsTheFirmwareVersionFromTheVersionMessage)
{
    // Bytes 49, 50 and 51 of the version message give major, minor and patch.
    auto& version = endpoint.memoryFor (versionValue);
    version[49] = 2;
    version[50] = 3;
    version[51] = 7;
    // Offset 61 of the settings message holds the buffer size that the device takes as desired.
    endpoint.poke<std::uint16_t> (settingsValue, 61, 512);
    open();
    const auto info = device->deviceInfo();
    EXPECT_EQ (info->fwMajor, 2);
    EXPECT_EQ (info->fwMinor, 3);
    EXPECT_EQ (info->fwPatch, 7);
    EXPECT_EQ (device->bufferSize.get (Image::desired), 512u);
}

TEST_F (Kordan6, updateModeResplitsTheReportedVersion)
{
    struct Case
    {
        std::uint16_t major, minor, expectedMajor, expectedMinor, expectedPatch;
    };
    // In update mode the reported major is split into two digits and the reported minor becomes
    // the patch: 12 and 3 give 1.2.3, 22 and 4 give 2.2.4, and 7 and 0 give 0.7.0.
    for (auto c : {Case{12, 3, 1, 2, 3}, Case{22, 4, 2, 2, 4}, Case{7, 0, 0, 7, 0}})
    {
        SorvikDeviceInfo info;
        info.inDFU = true;
        info.fwMajor = c.major;
        info.fwMinor = c.minor;
        auto d = make (info);
        d->open (true);
        const auto result = d->deviceInfo();
        EXPECT_EQ (result->fwMajor, c.expectedMajor);
        EXPECT_EQ (result->fwMinor, c.expectedMinor);
        EXPECT_EQ (result->fwPatch, c.expectedPatch);
    }
}

TEST_F (Kordan6, eachEditedMessageIsWrittenAlone)
{
    open();
    // This 16-bit field sits at offset 4, which the peek below reads back; only the mixer message
    // may be written.
    device->mixer.setDesired<std::int16_t> (findField (MixerMessage::fields(), "MIXA_faders/2"), -6 * 256);
    device->tick (true);
    EXPECT_EQ (writesOf (mixerValue), 1u);
    EXPECT_EQ (writesOf (settingsValue), 0u);
    EXPECT_EQ (writesOf (processorValue), 0u);
    EXPECT_EQ (endpoint.peek<std::int16_t> (mixerValue, 4), -6 * 256);

    // With nothing edited a cycle reads levels, status, settings, mixer, processor and the sample rate.
    endpoint.takeLog();
    device->readLevels();
    device->tick (true);
    const auto log = endpoint.takeLog();
    // log[0] is the levels read made by readLevels, and the five reads of the tick follow it.
    ASSERT_EQ (log.size(), 6u);
    EXPECT_EQ (log[0].setup.value, levelsValue);
    EXPECT_TRUE (std::all_of (log.begin(), log.end(), [] (auto& t) { return t.setup.isDeviceToHost(); }));
}

TEST (AutomaticMakeup, gainFromThresholdAndRatio)
{
    struct Case
    {
        std::int16_t threshold, ratio, makeup;
    };
    // Expected makeup for pairs of threshold and ratio. The pairs -1536 with 1024, -7680 with 100,
    // and 0 with 1024 give no makeup, and -7680 with 1024 gives 4224, the value the device test
    // below expects.
    for (auto [threshold, ratio, makeup] : {Case{-7680, 1024, 4224}, Case{-6400, 768, 2730}, Case{-1536, 1024, 0},
                                            Case{-25600, 25600, 15360}, Case{-7680, 100, 0}, Case{0, 1024, 0}})
        EXPECT_EQ (automaticMakeupGain (threshold, ratio), makeup) << threshold << " / " << ratio;
}

TEST_F (Kordan6, automaticMakeupTravelsWithProcessorEdits)
{
    open();
    // The ratio is sent first, so the later makeup computation finds it in the desired image.
    device->processor.setDesired<std::int16_t> (ratio0, 1024);
    device->tick (false);

    // Makeup is switched on for index 0 only, so makeup1 must stay 0.
    device->setAutomaticMakeup (0, true);
    device->processor.setDesired<std::int16_t> (threshold0, -7680);
    device->tick (false);
    EXPECT_EQ (endpoint.peek<std::int16_t> (processorValue, makeup0.offset), 4224);
    EXPECT_EQ (endpoint.peek<std::int16_t> (processorValue, makeup1.offset), 0);

    // Any processor edit recomputes from the desired thresholds and ratios.
    endpoint.poke<std::int16_t> (processorValue, makeup0.offset, 0);
    device->tick (true);
    device->processor.setDesired<std::uint16_t> (duckerAttack, 30);
    device->tick (false);
    EXPECT_EQ (endpoint.peek<std::int16_t> (processorValue, makeup0.offset), 4224);
}

TEST_F (Kordan6, switchingAutomaticMakeupOnTakesEffectAtTheNextTick)
{
    // Threshold and ratio exist only on the interface before open; switching makeup on must then
    // cause exactly one processor write carrying 2730, the value given for -6400 and 768.
    endpoint.poke<std::int16_t> (processorValue, threshold0.offset, -6400);
    endpoint.poke<std::int16_t> (processorValue, ratio0.offset, 768);
    open();
    device->setAutomaticMakeup (0, true);
    device->tick (false);
    EXPECT_EQ (writesOf (processorValue), 1u);
    EXPECT_EQ (endpoint.peek<std::int16_t> (processorValue, makeup0.offset), 2730);
}

TEST_F (Kordan6, processorEventIsSentOnceAndCleared)
{
    open();
    // The input number picks the byte of the 64-byte event payload, so input 1's command lands in
    // byte 1.
    device->postDspCommand (1, DspCommand::noiseCalibration);
    device->tick (false);
    // The second tick sends nothing, because the event is cleared once it has been sent.
    device->tick (false);
    const auto writes = endpoint.writes (eventValue);
    ASSERT_EQ (writes.size(), 1u);
    std::vector<std::uint8_t> expected (64, 0);
    expected[1] = 2;
    EXPECT_EQ (writes[0].data, expected);
}

TEST_F (Kordan6, aFailedEventKeepsEachInputsCommandUntilItHasBeenSent)
{
    open();
    device->postDspCommand (0, DspCommand::gainCalibration);
    bool failedOnce = false;
    // Fails only the first event write, and posts input 1's command while that write is in
    // progress.
    endpoint.failWhen = [&] (const SetupPacket& s)
    {
        if (failedOnce || s.isDeviceToHost() || s.value != eventValue)
            return false;
        failedOnce = true;
        // The other input's command arrives while the failing write is on the bus.
        device->postDspCommand (1, DspCommand::noiseCalibration);
        return true;
    };
    EXPECT_THROW (device->tick (false), Exceptions::USBBackendException);
    // The next tick sends both inputs' commands in a single event, and the tick after it sends
    // nothing, which leaves one successful write in all.
    device->tick (false);
    device->tick (false);

    const auto writes = endpoint.writes (eventValue);
    ASSERT_EQ (writes.size(), 1u);
    std::vector<std::uint8_t> expected (64, 0);
    expected[0] = DspCommand::gainCalibration;
    expected[1] = DspCommand::noiseCalibration;
    EXPECT_EQ (writes[0].data, expected);
}

TEST_F (Kordan6, aWithdrawnCommandIsNeverSentAlsoWhereItsSendWasUnderWayAndFailed)
{
    open();
    // The first two bytes of each event write, one per input slot.
    const auto sentEvents = [this]
    {
        std::vector<std::vector<std::uint8_t>> sent;
        for (const auto& w : endpoint.writes (eventValue))
            sent.push_back ({w.data[0], w.data[1]});
        return sent;
    };

    // Pending: withdrawn before any tick; a command the slot does not hold is left alone.
    device->postDspCommand (0, DspCommand::gainCalibration);
    device->postDspCommand (1, DspCommand::noiseCalibration);
    // A withdrawal takes a command out only if its slot holds that same command, so input 1's
    // noise calibration survives the gain calibration withdrawal.
    device->withdrawDspCommand (0, DspCommand::gainCalibration);
    device->withdrawDspCommand (1, DspCommand::gainCalibration);
    device->tick (false);
    EXPECT_EQ (sentEvents(), (std::vector<std::vector<std::uint8_t>>{{0, DspCommand::noiseCalibration}}));

    // Under way: its flow gives up while the send that then fails is on the bus.
    device->postDspCommand (0, DspCommand::gainCalibration);
    device->postDspCommand (1, DspCommand::noiseCalibration);
    // Every event write fails, and input 0's command is withdrawn while the send is on the bus.
    endpoint.failWhen = [this] (const SetupPacket& s)
    {
        if (s.isDeviceToHost() || s.value != eventValue)
            return false;
        device->withdrawDspCommand (0, DspCommand::gainCalibration);
        return true;
    };
    EXPECT_THROW (device->tick (false), Exceptions::USBBackendException);
    endpoint.failWhen = nullptr;
    // Input 0's slot stays empty after the failure, and input 1's command is resent exactly once
    // across the two ticks.
    device->tick (false);
    device->tick (false);
    EXPECT_EQ (sentEvents(), (std::vector<std::vector<std::uint8_t>>{{0, DspCommand::noiseCalibration},
                                                                     {0, DspCommand::noiseCalibration}}))
        << "the other input's command, put back, goes once";
}

TEST_F (Kordan6, aCommandNeverLeavesBeforeTheEditsMadeBeforeIt)
{
    // The setup wizard sets an input's gain, then starts its calibration, while a tick is on the bus.
    open();
    const auto& gain = findField (SettingsMessage::fields(), "gen/in_volumes/0");
    // A pending mixer edit makes the first tick write the mixer, which gives onWrite a point in
    // the middle of that tick.
    device->mixer.setDesired (findField (MixerMessage::fields(), "MIXA_out78_fader"), std::int16_t (-256));
    bool posted = false;
    endpoint.onWrite = [&] (std::uint16_t value, std::vector<std::uint8_t>&)
    {
        // Past the settings' write of this tick, before its command is sent.
        if (value != mixerValue || std::exchange (posted, true))
            return;
        device->settings.setDesired (gain, std::int16_t (20 * 256));
        device->postDspCommand (0, DspCommand::gainCalibration);
    };
    device->tick (false);
    device->tick (false);

    const auto log = endpoint.takeLog();
    // Indices into the log: gainWritten is the first settings write that carries the new gain, and
    // commandSent is the last event write; commands must come to exactly one.
    int gainWritten = -1, commandSent = -1, commands = 0;
    for (int i = 0; i < static_cast<int> (log.size()); ++i)
    {
        const auto& t = log[static_cast<std::size_t> (i)];
        if (t.setup.isDeviceToHost())
            continue;
        // 20 * 256 is 0x1400, stored little endian, so its high byte 20 sits at gain.offset + 1.
        if (t.setup.value == settingsValue && t.data[gain.offset + 1] == 20 && gainWritten < 0)
            gainWritten = i;
        if (t.setup.value == eventValue)
            commandSent = i, ++commands;
    }
    ASSERT_GE (gainWritten, 0) << "the gain went out";
    ASSERT_GE (commandSent, 0) << "the command went out";
    EXPECT_LT (gainWritten, commandSent) << "the interface heard the gain before the calibration that starts from it";
    EXPECT_EQ (commands, 1);
}

TEST_F (Kordan6, aGainTurnedAwayAndBackWhileTheWriteOfThatGainFailsGoesWithTheNextWrite)
{
    open();
    const auto& gain = findField (SettingsMessage::fields(), "gen/in_volumes/0");
    device->settings.setDesired (gain, std::int16_t (10 * 256));
    bool once = true;
    // On the first settings write the gain goes to 11 and back to 10, and then the transfer is
    // refused; the next tick must still write 10.
    endpoint.failWhen = [&] (const SetupPacket& s)
    {
        if (s.isDeviceToHost() || s.value != settingsValue || ! std::exchange (once, false))
            return false;
        device->settings.setDesired (gain, std::int16_t (11 * 256));
        device->settings.setDesired (gain, std::int16_t (10 * 256));
        return true;
    };
    EXPECT_THROW (device->tick (true), Exceptions::USBBackendException);
    device->tick (true);
    EXPECT_EQ (endpoint.peek<std::int16_t> (settingsValue, gain.offset), 10 * 256)
        << "the user's last move, made after the refused write had left, goes";
}

TEST_F (Kordan6, levelsKeepThePreviousCopyForClipCounters)
{
    open();
    device->readLevels();
    // A 32-bit counter at offset 132 changes between two level reads. previous keeps the first
    // read, which is 0, while the counter beside it at 136 stays unchanged.
    endpoint.poke<std::uint32_t> (levelsValue, 132, 9);
    device->readLevels();
    EXPECT_TRUE (device->levels.changed (132, 4));
    EXPECT_FALSE (device->levels.changed (136, 4));
    EXPECT_EQ (device->levels.get<std::uint32_t> (Image::previous, 132), 0u);
}

TEST_F (Kordan6, serialLosesItsLastFourCharactersWhenItHasThem)
{
    struct Case
    {
        const char* serial;
        const char* kept;
    };
    // A serial no longer than the suffix is kept whole: an empty one would match every Kordan 6.
    for (auto [serial, kept] :
         {Case{"K6-0001ABCD", "K6-0001"}, Case{"0ABCD", "0"}, Case{"ABCD", "ABCD"}, Case{"AB", "AB"}, Case{"", ""}})
        EXPECT_EQ (make ({}, serial)->id().serial, kept) << serial;
    // An id made with the full lowercase serial compares equal to the id of the device, whose
    // serial was shortened.
    EXPECT_TRUE (make ({}, "K6-0001ABCD")->id() == (SorvikDeviceID{0x3A47, 5, "k6-0001abcd"}));
}

TEST_F (Kordan6, downloadSwitchesIntoUpdateModeFirst)
{
    struct Case
    {
        std::uint16_t major;
        bool openable, reboot, switched;
    };
    // Major 12 with an openable backend is switched into update mode by one dfu reset and
    // downloads without a reboot. Major 11 is switched too but asks for a reboot. A backend that
    // cannot be opened is not switched and asks for a reboot.
    for (auto c : {Case{12, true, false, true}, Case{11, true, true, true}, Case{12, false, true, false}})
    {
        SorvikDeviceInfo info;
        info.fwMajor = c.major;
        auto d = make (info);
        backend->openResult = c.openable;
        std::atomic<int> progress{0};
        const SorvikDeviceFWHolder holder{0x3A47, 5, 3, 0, 0, {9, 9}};
        // The async download is waited on with get and must return 0, and the backend is left
        // closed afterwards.
        EXPECT_EQ (d->doAsyncFWDownload (holder, progress).get(), 0);
        ASSERT_EQ (backend->downloads.size(), 1u);
        EXPECT_EQ (backend->downloads[0].second, c.reboot) << "major " << c.major;
        EXPECT_EQ (backend->dfuResets == std::vector<bool>{true}, c.switched);
        EXPECT_FALSE (backend->opened);
    }
}

TEST (Kordan6Mobile, ticksWithoutTraffic)
{
    FakeEndpoint endpoint;
    // The backend is built with no device info, and every call below must leave the log empty.
    Kordan6MobileDevice mobile ({0x3A47, 6, "M"}, {}, std::make_unique<FakeBackend> (endpoint));
    mobile.tick (true);
    mobile.readLevels();
    mobile.readStatus();
    mobile.readSettings();
    EXPECT_TRUE (endpoint.takeLog().empty());
}
} // namespace
