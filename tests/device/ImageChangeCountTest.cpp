#include "device/MessageImages.h"
#include "device/kordan6/Kordan6Records.h"

#include <gtest/gtest.h>

namespace
{
using namespace SRK;
using Settings = Kordan6::APIv1::SettingsMessage;
using Levels = Kordan6::APIv1::LevelsMessage;

template <typename Msg>
Msg filledWith (std::uint8_t byte)
{
    Msg m;
    std::fill (m.data(), m.data() + m.size(), byte);
    return m;
}
} // namespace

// The tree skips reading an image whose count did not move: every change of the
// current image must count, and nothing else may be mistaken for one.
TEST (ImageChangeCount, aStateImageCountsEveryChangeOfItsCurrentBytesAndNothingElse)
{
    StateImages<Settings> images;
    const auto& count = images.changes();
    const auto at = [&] { return count.load(); };

    const auto start = at();
    images.received (Settings{}); // what it already holds
    EXPECT_EQ (at(), start);

    images.received (filledWith<Settings> (1));
    EXPECT_EQ (at(), start + 1);
    images.synchronise(); // as opening the device does
    EXPECT_EQ (at(), start + 1);

    // A tick that edits and sends: the interface's answer changes the current image.
    images.startTick();
    images.setDesired<std::uint8_t> (0, 9);
    EXPECT_EQ (at(), start + 1) << "an edit of the desired image is not a change of the current one";
    const auto out = images.outgoing();
    ASSERT_TRUE (out.has_value());
    images.sent (*out);
    images.finishTick();
    EXPECT_EQ (at(), start + 2);

    images.received (images.copy (Image::current));
    EXPECT_EQ (at(), start + 2);
}

TEST (ImageChangeCount, aReadOnlyImageAndAValueCountOnlyNewCurrentValues)
{
    ReadImages<Levels> levels;
    const auto before = levels.changes().load();
    levels.shift();
    levels.received (Levels{});
    EXPECT_EQ (levels.changes().load(), before);
    levels.received (filledWith<Levels> (0x80));
    levels.shift(); // the previous image follows; the current one stays
    EXPECT_EQ (levels.changes().load(), before + 1);

    ValueImages<std::uint32_t> rate;
    const auto first = rate.changes().load();
    rate.reset (48000, 48000);
    rate.received (48000);
    EXPECT_EQ (rate.changes().load(), first + 1);
    rate.startTick();
    rate.setDesired (96000);
    const auto out = rate.outgoing();
    ASSERT_TRUE (out.has_value());
    rate.sent (*out);
    rate.finishTick();
    EXPECT_EQ (rate.changes().load(), first + 2);
}
