#include "device/MessageImages.h"
#include "device/kordan6/Kordan6Records.h"

#include <gtest/gtest.h>

#include <functional>

// The tree passes over what the interface reports of a field while an edit of it waits:
// an edit waits from the moment it is made until a write that carries it succeeded.
namespace
{
using namespace SRK;
using Settings = Kordan6::APIv1::SettingsMessage;

const FieldInfo brightness = findField (Settings::fields(), "ex/led_brightness");
const FieldInfo other = findField (Settings::fields(), "gen/master_slider_map");

/** One tick of the device thread; the write succeeds unless told otherwise. Edits may be made after its merge. */
void tick (StateImages<Settings>& images, bool writes = true, const std::function<void()>& afterMerge = {})
{
    images.startTick();
    images.received (images.copy (Image::current));
    const auto out = images.outgoing();
    if (afterMerge)
        afterMerge();
    if (out && writes)
        images.sent (*out);
    images.finishTick();
}
} // namespace

TEST (PendingEdit, anEditWaitsUntilAWriteCarryingItSucceeded)
{
    StateImages<Settings> images;
    images.synchronise();
    EXPECT_FALSE (images.pending (brightness));

    images.setDesired<std::uint8_t> (brightness, 2);
    EXPECT_TRUE (images.pending (brightness));
    EXPECT_FALSE (images.pending (other)) << "only the field edited";
    tick (images, false);
    EXPECT_TRUE (images.pending (brightness)) << "a failed write leaves it waiting";
    tick (images);
    EXPECT_FALSE (images.pending (brightness));
    EXPECT_EQ (images.get<std::uint8_t> (Image::current, brightness), 2);

    // An edit made while a tick runs, after the merge of a write that then succeeds, goes with the next write.
    images.setDesired<std::uint8_t> (other, 3);
    tick (images, true, [&] { images.setDesired<std::uint8_t> (brightness, 1); });
    EXPECT_FALSE (images.pending (other));
    EXPECT_TRUE (images.pending (brightness));
    tick (images);
    EXPECT_FALSE (images.pending (brightness));

    // An edit taken back to what the interface holds before any write waits for nothing.
    images.setDesired<std::uint8_t> (brightness, 0);
    images.setDesired<std::uint8_t> (brightness, 1);
    EXPECT_FALSE (images.pending (brightness));

    ValueImages<std::uint32_t> rate;
    rate.reset (48000, 48000);
    rate.setDesired (96000);
    EXPECT_TRUE (rate.pending());
    rate.startTick();
    rate.received (48000);
    const auto out = rate.outgoing();
    ASSERT_TRUE (out.has_value());
    rate.sent (*out);
    rate.finishTick();
    EXPECT_FALSE (rate.pending());
}
