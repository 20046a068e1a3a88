/*
 * Drives a Kordan2Device against a FakeEndpoint that stores each message's bytes under its request
 * value and logs every control transfer, then checks what the device reads and writes. The
 * fixture's open builds a FakeBackend, hands it to a new device, opens the device and clears the
 * log, so each test sees only its own traffic. Tests edit desired values, poke the fake's memory
 * to mimic changes made on the interface itself, call tick, and then inspect the logged writes or
 * peek at the fake's memory. failWhen injects failed transfers, and onWrite runs code in the
 * middle of a write to mimic edits made while a transfer is on the bus.
 */
#include "device/kordan2/Kordan2Device.h"
#include "FakeInterface.h"
#include "device/Exceptions.h"

#include <gtest/gtest.h>

namespace
{
using namespace SRK;
using namespace SRK::Kordan2;
using namespace SRK::Kordan2::APIv1;
using testing_support::FakeBackend;
using testing_support::FakeEndpoint;

// Request values of the settings, status and triggers messages; memoryFor, poke, peek and writes
// on the fake endpoint all take these values as keys.
constexpr std::uint16_t settingsValue = 0x0100;
constexpr std::uint16_t statusValue = 0x0102;
constexpr std::uint16_t triggersValue = 0x0104;
// Field descriptors looked up by path name; each offset is a byte position inside the settings
// message, used both to poke the fake and to read back written payloads.
constexpr auto& micGain = findField (SettingsMessage::fields(), "mic/gain");
constexpr auto& speakerVolume = findField (SettingsMessage::fields(), "speaker/volume");
constexpr auto& keptBufferSize = findField (SettingsMessage::fields(), "gui_persistent/buffer_size");

struct Kordan2 : ::testing::Test
{
    FakeEndpoint endpoint;
    // Non-owning pointer to the backend that device owns; it is valid only while that device lives
    // and is replaced by each call to open.
    FakeBackend* backend = nullptr;
    std::unique_ptr<Kordan2Device> device;

    // The defaults give firmware 1.10 and product 4, which the mode test maps to mode 0. A second
    // call replaces device, while endpoint outlives it, so bytes poked before the call are what
    // the new device reads at open.
    void open (std::uint16_t fwMinor = 10, std::uint16_t productId = 4)
    {
        SorvikDeviceInfo info;
        info.productId = productId;
        info.fwMajor = 1;
        info.fwMinor = fwMinor;
        auto b = std::make_unique<FakeBackend> (endpoint, info);
        backend = b.get();
        // The conf lists products 4, 2 and 10, the three the mode test opens.
        device =
            std::make_unique<Kordan2Device> (SorvikDeviceID{0x3A47, productId, "K2SERIAL"},
                                             SorvikDeviceConf{{{0x3A47, 4}, {0x3A47, 2}, {0x3A47, 10}}}, std::move (b));
        device->open (true);
        // Drops the transfers made by open, so later checks count only the test's own traffic.
        endpoint.takeLog();
    }

    // Payloads of the settings writes returned by endpoint.writes, in the order it returns them.
    std::vector<std::vector<std::uint8_t>> settingsWrites()
    {
        std::vector<std::vector<std::uint8_t>> out;
        for (auto& t : endpoint.writes (settingsValue))
            out.push_back (t.data);
        return out;
    }
};

TEST_F (Kordan2, openTakesTheKeptBufferSizeWhenItIsSupported)
{
    struct Case
    {
        std::uint16_t kept;
        std::uint32_t desired;
    };
    // Only supported kept sizes are taken: 256 and 2048 become the desired size, while 300 and 0
    // leave it at 0. The current image stays 0 until a tick, so the test reads it both before and
    // after the tick.
    for (auto [kept, desired] : {Case{256, 256}, Case{2048, 2048}, Case{300, 0}, Case{0, 0}})
    {
        SCOPED_TRACE (kept);
        // Written into the fake's settings memory before open, so the device finds it there when
        // it opens.
        endpoint.poke (settingsValue, keptBufferSize.offset, kept);
        open();
        EXPECT_EQ (device->bufferSize.get (Image::current), 0u);
        EXPECT_EQ (device->bufferSize.get (Image::desired), desired);
        device->tick (false);
        EXPECT_EQ (device->bufferSize.get (Image::current), desired);
    }
}

TEST_F (Kordan2, firmwareMinorElevenSpeaksAudioClassOne)
{
    endpoint.memoryFor (0x000A)[0] = 0; // this firmware reports no usable protocol version
    // Firmware minor 11 with no usable version is taken as API 1.0, and its first tick starts with
    // request 0x85 rather than 0x03.
    open (11);
    EXPECT_EQ (device->deviceInfo()->apiMajor, 1);
    EXPECT_EQ (device->deviceInfo()->apiMinor, 0);
    device->tick (false);
    EXPECT_EQ (endpoint.takeLog().front().setup.request, 0x85);

    // Bytes 0 and 1 of the API version message are read as major and minor, so 1 and 2 give
    // apiMinor 2.
    endpoint.memoryFor (0x000A)[0] = 1;
    endpoint.memoryFor (0x000A)[1] = 2;
    open (10);
    EXPECT_EQ (device->deviceInfo()->apiMinor, 2);
    device->tick (false);
    EXPECT_EQ (endpoint.takeLog().front().setup.request, 0x03);

    // On firmware minor 10 a zero major is rejected, so open throws instead of falling back the
    // way minor 11 did.
    endpoint.memoryFor (0x000A)[0] = 0;
    EXPECT_THROW (open (10), std::invalid_argument);
}

TEST_F (Kordan2, tickWithoutEditsOnlyReads)
{
    open();
    device->tick (true);
    const auto log = endpoint.takeLog();
    // Exactly three reads and no write: status, then settings, then the sample rate, which is
    // addressed by index 0x2901 rather than by value.
    ASSERT_EQ (log.size(), 3u);
    EXPECT_EQ (log[0].setup.value, statusValue);
    EXPECT_EQ (log[1].setup.value, settingsValue);
    EXPECT_EQ (log[2].setup.index, 0x2901); // sample rate
    for (const auto& t : log)
        EXPECT_TRUE (t.setup.isDeviceToHost());
}

TEST_F (Kordan2, mergeSendsTheUserEditWithTheInterfacesOwnChange)
{
    endpoint.memoryFor (settingsValue)[100] = 0x5A; // reserved byte, sent back as read
    open();

    // The user edits the mic gain while the interface changes its own speaker volume; the next
    // tick must carry both.
    device->settings.setDesired<std::int16_t> (micGain, 40 * 256);
    endpoint.poke<std::int16_t> (settingsValue, speakerVolume.offset, -10 * 256);
    device->tick (true);

    const auto writes = settingsWrites();
    ASSERT_EQ (writes.size(), 1u);
    // The whole 128-byte buffer is written, not just the 71-byte record, so the reserved byte at
    // 100 must come back exactly as it was read.
    ASSERT_EQ (writes[0].size(), 128u);
    EXPECT_EQ (loadLE<std::int16_t> (writes[0].data() + micGain.offset), 40 * 256);
    EXPECT_EQ (loadLE<std::int16_t> (writes[0].data() + speakerVolume.offset), -10 * 256);
    EXPECT_EQ (writes[0][100], 0x5A);

    // The interface's own change is adopted into the desired image, so a stale value is not sent
    // back later.
    EXPECT_EQ (device->settings.get<std::int16_t> (Image::desired, speakerVolume), -10 * 256);
    device->tick (true);
    EXPECT_EQ (settingsWrites().size(), 1u) << "an edit is sent once";
}

TEST_F (Kordan2, aFailedWriteEndsItsEditWhichGoesOnlyWhenMadeAgain)
{
    open();
    device->settings.setDesired<std::int16_t> (micGain, 20 * 256);
    // Only host-to-device settings transfers fail, so the reads within the tick still succeed.
    endpoint.failWhen = [] (const SetupPacket& s) { return ! s.isDeviceToHost() && s.value == settingsValue; };
    endpoint.poke<std::int16_t> (settingsValue, speakerVolume.offset, -3 * 256);
    EXPECT_THROW (device->tick (true), Exceptions::USBBackendException);

    // The interface kept its gain, and its own change read in the failed tick is not mistaken for an edit.
    EXPECT_EQ (device->settings.get<std::int16_t> (Image::desired, speakerVolume), -3 * 256);
    // The failed edit is dropped: both the desired and the current mic gain go back to 0 instead
    // of waiting for a retry.
    EXPECT_EQ (device->settings.get<std::int16_t> (Image::desired, micGain), 0);
    EXPECT_EQ (device->settings.get<std::int16_t> (Image::current, micGain), 0);

    endpoint.failWhen = nullptr;
    device->tick (true);
    EXPECT_TRUE (settingsWrites().empty()) << "the interface gets the gain only when the user sets it again";
    EXPECT_EQ (endpoint.peek<std::int16_t> (settingsValue, micGain.offset), 0);

    // Setting the same value again counts as a new edit, and it is written together with the
    // speaker volume read earlier.
    device->settings.setDesired<std::int16_t> (micGain, 20 * 256);
    device->tick (true);
    const auto writes = settingsWrites();
    ASSERT_EQ (writes.size(), 1u);
    EXPECT_EQ (loadLE<std::int16_t> (writes[0].data() + micGain.offset), 20 * 256);
    EXPECT_EQ (loadLE<std::int16_t> (writes[0].data() + speakerVolume.offset), -3 * 256);
    EXPECT_EQ (endpoint.peek<std::int16_t> (settingsValue, micGain.offset), 20 * 256);
}

TEST_F (Kordan2, editMadeWhileTheWriteIsInFlightIsNotLost)
{
    open();
    device->settings.setDesired<std::int16_t> (micGain, 10 * 256);
    bool once = true;
    // Acts during the first settings write only: std::exchange returns true once and leaves once
    // false.
    endpoint.onWrite = [&] (std::uint16_t value, std::vector<std::uint8_t>&)
    {
        if (value == settingsValue && std::exchange (once, false))
            device->settings.setDesired<std::int16_t> (speakerVolume, -20 * 256);
    };
    // The first tick sends only the mic gain. The speaker edit made in the middle of that write
    // must not be marked as sent by it, so the second tick writes both values.
    device->tick (false);
    device->tick (false);

    const auto writes = settingsWrites();
    ASSERT_EQ (writes.size(), 2u);
    EXPECT_EQ (loadLE<std::int16_t> (writes[1].data() + micGain.offset), 10 * 256);
    EXPECT_EQ (loadLE<std::int16_t> (writes[1].data() + speakerVolume.offset), -20 * 256);
}

TEST_F (Kordan2, aGainTurnedAwayAndBackWhileTheWriteOfThatGainFailsGoesWithTheNextWrite)
{
    open();
    device->settings.setDesired<std::int16_t> (micGain, 10 * 256);
    bool once = true;
    // On the first settings write the user moves the gain to 11 and back to 10, and then the
    // transfer is refused.
    endpoint.failWhen = [&] (const SetupPacket& s)
    {
        if (s.isDeviceToHost() || s.value != settingsValue || ! std::exchange (once, false))
            return false;
        device->settings.setDesired<std::int16_t> (micGain, 11 * 256);
        device->settings.setDesired<std::int16_t> (micGain, 10 * 256);
        return true;
    };
    EXPECT_THROW (device->tick (true), Exceptions::USBBackendException);
    // The move back to 10 came after the write had left, so it survives the failure; the next tick
    // writes it, and current then reads 10 as well.
    device->tick (true);
    EXPECT_EQ (endpoint.peek<std::int16_t> (settingsValue, micGain.offset), 10 * 256)
        << "the user's last move, made after the refused write had left, goes";
    EXPECT_EQ (device->settings.get<std::int16_t> (Image::current, micGain), 10 * 256);
}

TEST_F (Kordan2, commandsAreSentOnceAndCleared)
{
    open();
    // factoryReset is expected to produce a 64-byte triggers payload holding 0x06 and 0x01 in its
    // first two bytes and zeros everywhere else.
    device->postCommand (Command::factoryReset);
    device->tick (false);
    // The second tick must send nothing more, because a command is cleared once its send succeeds.
    device->tick (false);
    auto writes = endpoint.writes (triggersValue);
    ASSERT_EQ (writes.size(), 1u);
    std::vector<std::uint8_t> expected (64, 0);
    expected[0] = 0x06;
    expected[1] = 0x01;
    EXPECT_EQ (writes[0].data, expected);

    // A raw trigger is posted as a function that fills the payload; this one sets byte 40.
    device->triggers.post ([] (std::uint8_t* p) { p[40] = 1; });
    // Every triggers transfer fails, so the tick throws and the posted trigger must still be
    // pending afterwards.
    endpoint.failWhen = [] (const SetupPacket& s) { return s.value == triggersValue; };
    EXPECT_THROW (device->tick (false), Exceptions::USBBackendException);
    endpoint.failWhen = nullptr;
    device->tick (false);
    writes = endpoint.writes (triggersValue);
    ASSERT_EQ (writes.size(), 2u) << "a command whose send failed goes out with the next tick";
    EXPECT_EQ (writes[1].data[40], 1);
}

TEST_F (Kordan2, sampleRateRequestReachesTheInterface)
{
    open();
    // The fake reports 48000 at open; after the tick the fake holds the requested 96000 and the
    // desired value keeps it.
    EXPECT_EQ (device->sampleRate.get (Image::current), 48000u);
    device->sampleRate.setDesired (96000);
    device->tick (false);
    EXPECT_EQ (endpoint.sampleRate, 96000u);
    EXPECT_EQ (device->sampleRate.get (Image::desired), 96000u);
}

TEST_F (Kordan2, clipCountersCompareWithThePreviousStatus)
{
    open();
    device->tick (false);
    // changed (offset, length) compares that many bytes of the latest status with the status read
    // before it, so with nothing changed it is false.
    EXPECT_FALSE (device->status.changed (46, 2));
    // A new two-byte value at offset 46 shows as changed once, and the next unchanged read clears
    // it.
    endpoint.poke<std::uint16_t> (statusValue, 46, 3);
    device->tick (false);
    EXPECT_TRUE (device->status.changed (46, 2));
    device->tick (false);
    EXPECT_FALSE (device->status.changed (46, 2));
}

TEST_F (Kordan2, currentModeFollowsTheProductId)
{
    struct Case
    {
        std::uint16_t productId;
        int mode;
    };
    // Product 4 maps to mode 0 and product 2 to mode 1, while product 10 has no mode.
    for (auto [productId, mode] : {Case{4, 0}, Case{2, 1}})
    {
        open (10, productId);
        EXPECT_EQ (device->getCurrentMode(), mode);
    }
    open (10, 10);
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the
    // std::runtime_error.
    EXPECT_THROW (
        {
            try
            {
                device->getCurrentMode();
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_STREQ (e.what(), "Device mode not recognized");
                throw;
            }
        },
        std::runtime_error);
}

TEST_F (Kordan2, downloadClosesAndAsksForNoReset)
{
    open();
    std::atomic<int> progress{0};
    const SorvikDeviceFWHolder holder{0x3A47, 4, 1, 12, 0, {7}};
    // On this fake doFWDownload returns 0, leaves the backend closed and makes one download whose
    // second flag is false.
    EXPECT_EQ (device->doFWDownload (holder, progress), 0);
    EXPECT_FALSE (backend->opened);
    ASSERT_EQ (backend->downloads.size(), 1u);
    EXPECT_FALSE (backend->downloads[0].second);
}

TEST_F (Kordan2, updateModeOpensWithoutReading)
{
    SorvikDeviceInfo info;
    info.inDFU = true;
    auto b = std::make_unique<FakeBackend> (endpoint, info);
    // With inDFU set, open succeeds without any transfer, and tick then refuses to run by throwing
    // std::runtime_error.
    Kordan2Device dfu ({0x3A47, 4, "X"}, {}, std::move (b));
    endpoint.takeLog();
    EXPECT_TRUE (dfu.open (true));
    EXPECT_TRUE (endpoint.takeLog().empty());
    EXPECT_THROW (dfu.tick (true), std::runtime_error);
}
} // namespace
