/*
 * Checks the USB backend against a fake endpoint that logs every control request's setup packet
 * and data. The tests cover the packets that message reads and writes and sample-rate calls
 * produce under each audio class version, how a short answer is copied in, and the exception text
 * each primitive raises. Each test drives the backend, then compares the endpoint's log entry by
 * entry.
 */
#include "FakeInterface.h"
#include "device/Exceptions.h"
#include "device/kordan2/Kordan2Records.h"
#include "device/kordan6/Kordan6Records.h"

#include <gtest/gtest.h>

namespace
{
using namespace SRK;
using testing_support::FakeBackend;
using testing_support::FakeEndpoint;

/** A message that counts how often the transport prepared or took in its payload. */
struct SpyMessage : IMessage
{
    // 0x010D, the fake memory that shortAnswerReplacesOnlyTheStartOfThePayload fills, is 0x0100
    // plus this id of 13.
    std::uint8_t messageId() const override { return 13; }
    bool isReadable() const override { return true; }
    bool isWritable() const override { return true; }
    std::uint8_t apiMajorVersion() const override { return 1; }
    std::uint16_t size() const override { return 128; }
    std::uint8_t* data() override { return bytes.data(); }
    const std::uint8_t* data() const override { return bytes.data(); }
    // The counts show whether the backend ran serialize before a write and deserialize after a
    // read.
    void serialize() override { ++serialized; }
    void deserialize() override { ++deserialized; }

    std::array<std::uint8_t, 128> bytes{};
    int serialized = 0, deserialized = 0;
};

struct Transport : ::testing::Test
{
    // Declared before backend, which is built on it: members are initialised in declaration order,
    // so the endpoint exists when the backend takes it.
    FakeEndpoint endpoint;
    FakeBackend backend{endpoint};
    void SetUp() override { backend.open ({}); }
};

TEST_F (Transport, messageRequestsCarryTheirIdentity)
{
    struct Case
    {
        std::uint8_t audioClassVersion, readRequest, writeRequest;
    };
    // The request code follows the audio class version alone: version 1 has distinct read and
    // write codes, while 2 and a later one such as 7 share one.
    for (auto [version, readRequest, writeRequest] : {Case{1, 0x85, 0x05}, Case{2, 0x03, 0x03}, Case{7, 0x03, 0x03}})
    {
        SCOPED_TRACE (int (version));
        backend.audioClassVersion = version;
        Kordan2::APIv1::SettingsMessage settings;
        ApiVersionMessage api;
        backend.read (settings);
        backend.write (settings);
        backend.read (api);

        const auto log = endpoint.takeLog();
        ASSERT_EQ (log.size(), 3u);
        // The settings read and write carry the message's 128 bytes; the API version read below
        // differs in its value field and asks for 64.
        EXPECT_EQ (log[0].setup, (SetupPacket{0xA1, readRequest, 0x0100, 0x3301, 128}));
        EXPECT_EQ (log[1].setup, (SetupPacket{0x21, writeRequest, 0x0100, 0x3301, 128}));
        EXPECT_EQ (log[2].setup, (SetupPacket{0xA1, readRequest, 0x000A, 0x3301, 64}));
    }
}

TEST_F (Transport, shortAnswerReplacesOnlyTheStartOfThePayload)
{
    SpyMessage message;
    message.bytes.fill (0xEE);
    endpoint.memoryFor (0x010D).assign (256, 0x11);

    // A 64-byte answer to a 128-byte read returns 64: byte 63 takes the fake's 0x11, byte 64 keeps
    // the 0xEE fill, and deserialize still runs once.
    endpoint.shortAnswer = 64;
    EXPECT_EQ (backend.read (message), 64);
    EXPECT_EQ (message.bytes[63], 0x11);
    EXPECT_EQ (message.bytes[64], 0xEE);
    EXPECT_EQ (message.deserialized, 1);

    // An empty answer returns 0 and does not call deserialize, so the count stays at 1.
    endpoint.shortAnswer = 0;
    EXPECT_EQ (backend.read (message), 0);
    EXPECT_EQ (message.deserialized, 1);

    backend.write (message);
    EXPECT_EQ (message.serialized, 1);
}

TEST_F (Transport, failuresRaiseThePrimitivesText)
{
    std::uint8_t buffer[8]{};
    std::uint32_t rate = 0;
    struct Case
    {
        const char* text;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"THESYCON: MEM GET failed.", [&] { backend.ACMemGet (buffer, 8, 0x0100); }},
        {"THESYCON: MEM SET failed.", [&] { backend.ACMemSet (buffer, 8, 0x0100); }},
        {"THESYCON: OUT CTRL failed.", [&] { backend.outCtrlRequest (1, 0x0100, 0x29, buffer, 4); }},
        {"THESYCON: IN CTRL failed.", [&] { backend.inCtrlRequest (1, 0x0100, 0x29, buffer, 4); }},
        {"THESYCON: OUT CTRL failed.", [&] { backend.setSampleRate (48000); }},
        {"THESYCON: IN CTRL failed.", [&] { backend.getSampleRate (rate); }},
        {"THESYCON: IN endpoint CTRL failed.",
         [&]
         {
             backend.audioClassVersion = 1;
             backend.setSampleRate (48000);
         }},
        {"THESYCON: IN endpoint CTRL failed.",
         [&]
         {
             backend.audioClassVersion = 1;
             backend.getSampleRate (rate);
         }},
    };

    // The closed pass runs first; the second reopens the backend and makes the fake refuse every
    // request, and both passes must give the same texts.
    for (bool closed : {true, false})
    {
        SCOPED_TRACE (closed ? "closed backend" : "stalled request");
        if (closed)
            backend.close();
        else
        {
            backend.open ({});
            endpoint.failWhen = [] (const SetupPacket&) { return true; };
        }
        for (const auto& c : cases)
        {
            // Reset before each case because the last two switch to version 1, where sample-rate
            // calls fail with the endpoint text instead of the control texts.
            backend.audioClassVersion = 2;
            try
            {
                c.call();
                ADD_FAILURE() << "no exception for " << c.text;
            }
            catch (const Exceptions::USBBackendException& e)
            {
                EXPECT_STREQ (e.what(), c.text);
            }
        }
        if (closed)
        {
            // A closed backend raises before it sends anything, so nothing is logged.
            EXPECT_TRUE (endpoint.takeLog().empty());
        }
    }
}

TEST_F (Transport, sampleRateRequestsOfBothAudioClassVersions)
{
    backend.audioClassVersion = 1;
    backend.setSampleRate (48000);
    backend.audioClassVersion = 2;
    backend.setSampleRate (48000);

    const auto log = endpoint.takeLog();
    ASSERT_EQ (log.size(), 2u);
    // Version 1 sends the rate in three bytes and version 2 in four, both little-endian: 48000 is
    // 0xBB80, so it goes as 80 BB 00 and 80 BB 00 00.
    EXPECT_EQ (log[0].setup, (SetupPacket{0x22, 0x01, 0x0100, 0x0001, 3}));
    EXPECT_EQ (log[0].data, (std::vector<std::uint8_t>{0x80, 0xBB, 0x00}));
    EXPECT_EQ (log[1].setup, (SetupPacket{0x21, 0x01, 0x0100, 0x2901, 4}));
    EXPECT_EQ (log[1].data, (std::vector<std::uint8_t>{0x80, 0xBB, 0x00, 0x00}));

    endpoint.sampleRate = 96000;
    std::uint32_t rate = 0;
    // getSampleRate returns the number of bytes it read: 4 on version 2, 3 on version 1.
    EXPECT_EQ (backend.getSampleRate (rate), 4);
    EXPECT_EQ (rate, 96000u);
    backend.audioClassVersion = 1;
    rate = 0;
    EXPECT_EQ (backend.getSampleRate (rate), 3);
    EXPECT_EQ (rate, 96000u);
    EXPECT_EQ (endpoint.takeLog().back().setup, (SetupPacket{0xA2, 0x81, 0x0100, 0x0001, 3}));
}

TEST_F (Transport, bufferSizeNeverTouchesTheBus)
{
    // Starts at 77 so that the test sees getBufferSize overwrite it with 0.
    std::uint32_t size = 77;
    EXPECT_EQ (backend.setBufferSize (256), 0);
    EXPECT_EQ (backend.getBufferSize (size), 0);
    EXPECT_EQ (size, 0u);
    EXPECT_TRUE (endpoint.takeLog().empty());
}
} // namespace
