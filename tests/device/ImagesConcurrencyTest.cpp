/*
 * Checks that edits made on the message thread reach the interface while another thread ticks the
 * device. editWhileTicking runs the device thread's readLevels and tick loop, feeds edits and
 * reads from the calling thread, then joins the loop and ticks once more so the last edits go out.
 * Each test then reads the FakeEndpoint's memory behind each message's request value and compares
 * it with the last value the edit pattern wrote, which lastEdit works out from the loop index.
 */
#include "FakeInterface.h"
#include "device/kordan2/Kordan2Device.h"
#include "device/kordan6/Kordan6Device.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace SRK;
using testing_support::FakeBackend;
using testing_support::FakeEndpoint;

/**
    Runs the device thread's cycle while the calling thread plays the message thread:
    it edits desired fields and reads current ones. Run under ThreadSanitizer by the
    test command; here it also checks that the last edit of every field arrives.
*/
template <typename Device, typename Edit, typename Read>
void editWhileTicking (Device& device, int edits, Edit&& edit, Read&& read)
{
    std::atomic<bool> stop{false};
    std::thread deviceThread (
        [&]
        {
            while (! stop)
            {
                device.readLevels();
                device.tick (true);
                std::this_thread::sleep_for (std::chrono::microseconds (50));
            }
        });

    for (int i = 0; i < edits; ++i)
    {
        edit (i);
        read();
        // Pausing every 16 edits gives the device thread room to tick between bursts.
        if (i % 16 == 0)
            std::this_thread::sleep_for (std::chrono::microseconds (30));
    }

    // Joining before the final tick ensures only one thread ever ticks the device.
    stop = true;
    deviceThread.join();
    // The last edits go out with the next cycle.
    device.tick (true);
}

TEST (ImagesConcurrency, kordan6EditsReachTheInterface)
{
    using namespace SRK::Kordan6::APIv1;
    FakeEndpoint endpoint;
    SRK::Kordan6::Kordan6Device device ({0x3A47, 5, "SERIAL0001"}, {},
                                        std::make_unique<FakeBackend> (endpoint, SorvikDeviceInfo{}));
    device.open (false);

    // The edits cycle through the first seven mixer fields and the first five settings fields.
    const auto& faders = MixerMessage::fields();
    const auto& volumes = SettingsMessage::fields();
    const auto& threshold = findField (TweakingMessage::fields(), "ctweak/1/thrdb");
    const int edits = 3000;

    editWhileTicking (
        device, edits,
        [&] (int i)
        {
            // Fader i % 7 gets -i, so each fader's final value identifies the last edit that
            // touched it.
            device.mixer.setDesired<std::int16_t> (faders[static_cast<std::size_t> (i % 7)],
                                                   static_cast<std::int16_t> (-i));
            device.settings.setDesired<std::int16_t> (volumes[static_cast<std::size_t> (i % 5)],
                                                      static_cast<std::int16_t> (i));
            device.processor.setDesired<std::int16_t> (threshold, static_cast<std::int16_t> (-i * 2));
            if (i % 100 == 0)
                device.setAutomaticMakeup (1, (i / 100) % 2 == 0);
            // Posts at i = 0, 500, ..., 2500. Before posting at i it waits for i / 500 earlier
            // commands to reach request 0x010C, so six distinct writes are expected.
            if (i % 500 == 0)
            {
                // Commands posted between two ticks merge by design: post the next one
                // only once the last went out, so that every one can be counted.
                while (endpoint.writes (0x010C).size() < static_cast<std::size_t> (i / 500))
                    std::this_thread::sleep_for (std::chrono::microseconds (20));
                device.postDspCommand (0, SRK::Kordan6::APIv1::DspCommand::gainCalibration);
            }
        },
        [&]
        {
            (void)device.mixer.get<std::int16_t> (Image::current, faders[0]);
            (void)device.levels.changed (132, 4);
            (void)device.sampleRate.get (Image::current);
        });

    // The largest index below edits that has remainder k. With 3000 edits and period 7, 2999 % 7
    // is 3, so k = 0 steps back to 2996 and fader 0 must hold -2996.
    const auto lastEdit = [&] (int k, int period)
    {
        int i = edits - 1;
        while (i % period != k)
            --i;
        return i;
    };
    for (int k = 0; k < 7; ++k)
    {
        const int last = lastEdit (k, 7);
        EXPECT_EQ (endpoint.peek<std::int16_t> (0x0102, faders[static_cast<std::size_t> (k)].offset), -last)
            << "fader " << k;
    }
    for (int k = 0; k < 5; ++k)
    {
        const int last = lastEdit (k, 5);
        EXPECT_EQ (endpoint.peek<std::int16_t> (0x0100, volumes[static_cast<std::size_t> (k)].offset), last)
            << "volume " << k;
    }
    // The threshold is written on every edit, so it ends at -2999 * 2 = -5998.
    EXPECT_EQ (endpoint.peek<std::int16_t> (0x010D, threshold.offset), -(edits - 1) * 2);
    EXPECT_EQ (endpoint.writes (0x010C).size(), static_cast<std::size_t> (edits / 500));
}

TEST (ImagesConcurrency, kordan2EditsAndCommandsReachTheInterface)
{
    using namespace SRK::Kordan2::APIv1;
    FakeEndpoint endpoint;
    SorvikDeviceInfo info;
    info.productId = 4;
    // Only the product ID is set in the information; the rest stays default.
    SRK::Kordan2::Kordan2Device device ({0x3A47, 4, "S"}, {}, std::make_unique<FakeBackend> (endpoint, info));
    device.open (false);

    const auto& gain = findField (SettingsMessage::fields(), "mic/gain");
    const auto& colour = findField (SettingsMessage::fields(), "led/color/icons/0");
    const int edits = 2000;
    editWhileTicking (
        device, edits,
        [&] (int i)
        {
            device.settings.setDesired<std::int16_t> (gain, static_cast<std::int16_t> (i));
            // Stores i as two little-endian bytes in the first icon colour.
            device.settings.editDesired (
                [&] (std::uint8_t* p)
                {
                    p[colour.offset] = static_cast<std::uint8_t> (i);
                    p[colour.offset + 1] = static_cast<std::uint8_t> (i >> 8);
                });
            // Odd i selects 44100, so the last edit (1999) leaves 44100.
            device.sampleRate.setDesired (i % 2 ? 44100u : 48000u);
        },
        [&]
        {
            (void)device.settings.get<std::int16_t> (Image::current, gain);
            (void)device.status.changed (46, 2);
        });

    EXPECT_EQ (endpoint.peek<std::int16_t> (0x0100, gain.offset), edits - 1);
    // 1999 splits into a low byte of 207 and a high byte of 7.
    EXPECT_EQ (endpoint.peek<std::uint8_t> (0x0100, colour.offset), static_cast<std::uint8_t> (edits - 1));
    EXPECT_EQ (endpoint.peek<std::uint8_t> (0x0100, colour.offset + 1), static_cast<std::uint8_t> ((edits - 1) >> 8));
    EXPECT_EQ (endpoint.sampleRate, 44100u);
}
} // namespace
