/*
 * Checks the message catalogues of both devices with no device involved. For each message it
 * compares the id, API major, request value, buffer size, record length and direction against a
 * fixed table, then checks the order, sizes and lookups of each field table. Finally it checks
 * that messages start zeroed and that copies take the whole buffer. identityOf gathers one message
 * type's properties into an Identity, so the catalogue test can compare rows field by field under
 * a trace that names the message.
 */
#include "device/kordan2/Kordan2Records.h"
#include "device/kordan6/Kordan6Records.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
using namespace SRK;

struct Identity
{
    const char* name;
    std::uint8_t id, apiMajor;
    std::uint16_t requestValue, size;
    std::size_t recordLength;
    bool readable, writable;
};

template <typename M>
Identity identityOf (const char* name)
{
    // Default-constructs the message, so every property comes from the type itself.
    M m;
    return {name,
            m.messageId(),
            m.apiMajorVersion(),
            requestValue (m.apiMajorVersion(), m.messageId()),
            m.size(),
            sizeof (typename M::Record),
            m.isReadable(),
            m.isWritable()};
}

TEST (Messages, catalogueIdentities)
{
    namespace K2 = Kordan2::APIv1;
    namespace K6 = Kordan6::APIv1;
    // Each requestValue holds the API major in its high byte and the id in its low byte: major 1
    // with id 17 gives 0x0111, and the API message, major 0 with id 10, gives 0x000A. Size is the
    // full buffer, which is always at least the record length.
    const Identity expected[] = {
        {"api", 10, 0, 0x000A, 64, 2, true, false},
        {"k2 settings", 0, 1, 0x0100, 128, 71, true, true},
        {"k2 status", 2, 1, 0x0102, 64, 50, true, false},
        {"k2 version", 3, 1, 0x0103, 64, 48, true, false},
        {"k2 triggers", 4, 1, 0x0104, 64, 32, false, true},
        {"k6 settings", 0, 1, 0x0100, 128, 70, true, true},
        {"k6 status", 1, 1, 0x0101, 64, 16, true, false},
        {"k6 mixer", 2, 1, 0x0102, 128, 68, true, true},
        {"k6 version", 10, 1, 0x010A, 128, 67, true, false},
        {"k6 event", 12, 1, 0x010C, 64, 8, false, true},
        {"k6 processor", 13, 1, 0x010D, 256, 236, true, true},
        {"k6 levels", 17, 1, 0x0111, 192, 148, true, false},
    };
    // Must list the messages in the same order as expected, because rows are matched by index.
    const Identity actual[] = {
        identityOf<ApiVersionMessage> ("api"),
        identityOf<K2::SettingsMessage> ("k2 settings"),
        identityOf<K2::StatusMessage> ("k2 status"),
        identityOf<K2::VersionMessage> ("k2 version"),
        identityOf<K2::TriggersMessage> ("k2 triggers"),
        identityOf<K6::SettingsMessage> ("k6 settings"),
        identityOf<K6::StatusMessage> ("k6 status"),
        identityOf<K6::MixerMessage> ("k6 mixer"),
        identityOf<K6::VersionMessage> ("k6 version"),
        identityOf<K6::DspEventMessage> ("k6 event"),
        identityOf<K6::TweakingMessage> ("k6 processor"),
        identityOf<K6::LevelsMessage> ("k6 levels"),
    };
    for (std::size_t i = 0; i < std::size (expected); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (actual[i].id, expected[i].id);
        EXPECT_EQ (actual[i].apiMajor, expected[i].apiMajor);
        EXPECT_EQ (actual[i].requestValue, expected[i].requestValue);
        EXPECT_EQ (actual[i].size, expected[i].size);
        EXPECT_EQ (actual[i].recordLength, expected[i].recordLength);
        EXPECT_EQ (actual[i].readable, expected[i].readable);
        EXPECT_EQ (actual[i].writable, expected[i].writable);
    }
}

// Nameless entries must have offset and size 0 and are skipped. Named fields must come in rising,
// non-overlapping order, each sized 4, 2 or 1 according to a 32 or 16 in its type name, and the
// last must end exactly at the record length.
template <std::size_t N>
void expectWellFormed (const std::array<FieldInfo, N>& table, std::size_t entries, std::size_t recordLength)
{
    std::size_t named = 0, end = 0;
    for (const auto& f : table)
    {
        if (f.name.empty())
        {
            EXPECT_EQ (f.size, 0);
            EXPECT_EQ (f.offset, 0);
            continue;
        }
        ++named;
        EXPECT_GE (f.offset, end) << f.name << " overlaps or is out of order";
        EXPECT_TRUE (f.size == 1 || f.size == 2 || f.size == 4) << f.name;
        // A type name that holds neither 32 nor 16 is taken as one byte.
        const auto expectedSize = f.type.find ("32") != std::string_view::npos   ? 4
                                  : f.type.find ("16") != std::string_view::npos ? 2
                                                                                 : 1;
        EXPECT_EQ (f.size, expectedSize) << f.name;
        end = f.offset + f.size;
    }
    EXPECT_EQ (named, entries);
    EXPECT_EQ (end, recordLength);
}

TEST (Messages, fieldTablesAreOrderedAndSized)
{
    expectWellFormed (Kordan2::APIv1::SettingsMessage::fields(), 62, 71);
    // The totals count nameless entries too: the Kordan 6 settings table has 55 entries with 54
    // named, and the processor table has 146 with 118 named.
    expectWellFormed (Kordan6::APIv1::SettingsMessage::fields(), 54, 70);
    expectWellFormed (Kordan6::APIv1::MixerMessage::fields(), 52, 68);
    expectWellFormed (Kordan6::APIv1::TweakingMessage::fields(), 118, 236);
    EXPECT_EQ (Kordan6::APIv1::SettingsMessage::fields().size(), 55u);
    EXPECT_EQ (Kordan6::APIv1::TweakingMessage::fields().size(), 146u);
}

TEST (Messages, kordan2SettingsTableHasNoGaps)
{
    // Stricter than expectWellFormed: starting from 0, every entry, nameless ones included, must
    // begin exactly where the previous one ended.
    std::size_t end = 0;
    for (const auto& f : Kordan2::APIv1::SettingsMessage::fields())
    {
        EXPECT_EQ (f.offset, end) << f.name;
        end = f.offset + f.size;
    }
}

TEST (Messages, fieldsFoundByPathName)
{
    struct Case
    {
        std::string_view name;
        std::uint16_t offset, size;
    };
    const auto& k2 = Kordan2::APIv1::SettingsMessage::fields();
    const auto& k6p = Kordan6::APIv1::TweakingMessage::fields();
    const auto& k6m = Kordan6::APIv1::MixerMessage::fields();
    for (auto [name, offset, size] : {Case{"monitor/balance", 35, 2}, Case{"general/timer_value", 63, 4},
                                      Case{"led/color/gr/2", 52, 1}, Case{"gui_persistent/sample_rate_code", 70, 1}})
    {
        EXPECT_EQ (findField (k2, name).offset, offset) << name;
        EXPECT_EQ (findField (k2, name).size, size) << name;
    }
    for (auto [name, offset, size] :
         {Case{"eqtweak/0/gain", 32, 2}, Case{"eqtweak/1/eq/3/Q", 34 + 30, 2}, Case{"etweak/0/ratio/0", 68, 1},
          Case{"ctweak/0/thrdb", 130, 2}, Case{"ctweak/1/makeupdb", 146, 2}, Case{"mixB_mtweak/peak_attack_us", 178, 2},
          Case{"dtweak/5/release_ms", 234, 2}})
    {
        EXPECT_EQ (findField (k6p, name).offset, offset) << name;
        EXPECT_EQ (findField (k6p, name).size, size) << name;
    }
    EXPECT_EQ (findField (k6m, "MIXB_out78_fader").offset, 39);
    // These index checks pin the order of the processor table, so inserting a field moves every
    // position after it.
    EXPECT_EQ (k6p[0].name, "eqtweak/0/eq/0/enable");
    EXPECT_EQ (k6p[20].name, "eqtweak/0/gain");
    EXPECT_EQ (k6p[42].name, "etweak/0/ratio/0");
    EXPECT_EQ (k6p[60].name, "ctweak/0/ratio");
    EXPECT_EQ (k6p[74].name, "mixA_mtweak/lookahead_enable");
    EXPECT_EQ (k6p[88].name, "dtweak/0/key_mapping");
    // An unknown path throws std::invalid_argument.
    EXPECT_THROW (findField (k2, "mic/nothing"), std::invalid_argument);
}

TEST (Messages, startZeroAndCopyWholeBuffer)
{
    Kordan2::APIv1::SettingsMessage settings;
    // All 128 buffer bytes start at zero, not only the 71 bytes of the record.
    EXPECT_TRUE (std::all_of (settings.data(), settings.data() + 128, [] (auto b) { return b == 0; }));

    Kordan6::APIv1::TweakingMessage source;
    // Each byte gets its own index from 0 to 255, so checking bytes 240 and 255 proves that bytes
    // past the 236-byte record are copied too.
    std::iota (source.data(), source.data() + 256, std::uint8_t{0});
    Kordan6::APIv1::TweakingMessage copy = source;
    EXPECT_EQ (copy.data()[255], 255);
    EXPECT_EQ (copy.data()[240], 240);
}
} // namespace
