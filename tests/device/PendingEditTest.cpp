#include "device/MessageImages.h"
#include "device/kordan2/Kordan2Records.h"
#include "device/kordan6/Kordan6Records.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

// The tree passes over what the interface reports of a field while an edit of it waits:
// an edit waits from the moment it is made until a write that carries it succeeded, or a
// tick that should have carried it failed. The interface then holds its own value, which
// the tree shows, and the edit is over: nothing sends it later unless the user makes it again.
namespace
{
using namespace SRK;
using Settings = Kordan6::APIv1::SettingsMessage;

const FieldInfo brightness = findField (Settings::fields(), "ex/led_brightness");
const FieldInfo other = findField (Settings::fields(), "gen/master_slider_map");

/** How a tick of the device thread ends for the message. */
enum class Ends
{
    written,      // its write succeeds, and so does the rest of the tick
    writeFails,   // its write fails
    failsBefore,  // an earlier step fails: the tick never comes to its write
    failsAfterIt, // its write succeeds, a later step fails
};

/** One tick of the device thread over a message's or a value's images; edits may be made after its merge. */
template <typename Images>
void tick (Images& images, Ends ends = Ends::written, const std::function<void()>& afterMerge = {})
{
    images.startTick();
    // The interface reports what it holds.
    if constexpr (requires { images.copy (Image::current); })
        images.received (images.copy (Image::current));
    else
        images.received (images.get (Image::current));
    if (ends == Ends::failsBefore)
    {
        images.finishTick (true);
        return;
    }
    const auto out = images.outgoing();
    if (afterMerge)
        afterMerge();
    if (out && ends != Ends::writeFails)
        images.sent (*out);
    images.finishTick (ends != Ends::written);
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
    tick (images);
    EXPECT_FALSE (images.pending (brightness));
    EXPECT_EQ (images.get<std::uint8_t> (Image::current, brightness), 2);

    // An edit made while a tick runs, after the merge of a write that then succeeds, goes with the next write.
    images.setDesired<std::uint8_t> (other, 3);
    tick (images, Ends::written, [&] { images.setDesired<std::uint8_t> (brightness, 1); });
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
    tick (rate);
    EXPECT_FALSE (rate.pending());
}

TEST (PendingEdit, anEditATickShouldHaveCarriedAndDidNotEndsAndIsSentOnlyOnceMadeAgain)
{
    const struct
    {
        const char* what;
        Ends ends;
        bool madeAfterTheMerge;
        bool carried; // the interface holds the edit
        bool pending; // it still waits, and goes with the next write
    } cases[] = {
        {"its write failed", Ends::writeFails, false, false, false},
        {"the tick failed before its write", Ends::failsBefore, false, false, false},
        {"the tick failed after its write", Ends::failsAfterIt, false, true, false},
        {"made after the merge of a write that failed", Ends::writeFails, true, false, true},
        {"made after the merge of a write that went out, the tick failing later", Ends::failsAfterIt, true, false,
         true},
        {"the tick went through", Ends::written, false, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StateImages<Settings> images;
        images.synchronise();
        ValueImages<std::uint32_t> rate;
        rate.reset (48000, 48000);
        const auto editBrightness = [&] { images.setDesired<std::uint8_t> (brightness, 2); };
        const auto editRate = [&] { rate.setDesired (96000); };

        images.setDesired<std::uint8_t> (other, 1); // so that the write of the messages goes out in any case
        if (c.madeAfterTheMerge)
        {
            tick (images, c.ends, editBrightness);
            tick (rate, c.ends, editRate);
        }
        else
        {
            editBrightness();
            editRate();
            tick (images, c.ends);
            tick (rate, c.ends);
        }
        EXPECT_EQ (images.pending (brightness), c.pending);
        EXPECT_EQ (rate.pending(), c.pending);
        EXPECT_EQ (images.get<std::uint8_t> (Image::current, brightness), c.carried ? 2 : 0);
        EXPECT_EQ (rate.get (Image::current), c.carried ? 96000u : 48000u);
        if (c.carried)
            continue;
        if (! c.pending)
        {
            // The desired image shows what the interface holds, and later ticks send nothing of the edit.
            EXPECT_EQ (images.get<std::uint8_t> (Image::desired, brightness), 0);
            EXPECT_EQ (rate.get (Image::desired), 48000u);
            images.startTick();
            EXPECT_EQ (images.outgoing(), std::nullopt);
            images.finishTick (false);
            rate.startTick();
            EXPECT_EQ (rate.outgoing(), std::nullopt);
            rate.finishTick (false);

            // Made again, it waits once more, and a write carries it.
            images.editDesired ([] (std::uint8_t* desired) { desired[brightness.offset] = 2; });
            editRate();
            EXPECT_TRUE (images.pending (brightness));
            EXPECT_TRUE (rate.pending());
        }
        tick (images);
        tick (rate);
        EXPECT_FALSE (images.pending (brightness));
        EXPECT_EQ (images.get<std::uint8_t> (Image::current, brightness), 2);
        EXPECT_FALSE (rate.pending());
        EXPECT_EQ (rate.get (Image::current), 96000u);
    }
}

TEST (PendingEdit, anEditMadeAfterTheMergeOfAWriteThatFailedGoesNextAlsoWhereItReturnsToTheRefusedValue)
{
    // The user turns the knob away and back while the write of its earlier value is on the bus.
    StateImages<Settings> images;
    images.synchronise();
    images.setDesired<std::uint8_t> (brightness, 2);
    tick (images, Ends::writeFails,
          [&]
          {
              images.setDesired<std::uint8_t> (brightness, 3);
              images.setDesired<std::uint8_t> (brightness, 2);
          });
    EXPECT_TRUE (images.pending (brightness));
    EXPECT_EQ (images.get<std::uint8_t> (Image::desired, brightness), 2);
    tick (images);
    EXPECT_EQ (images.get<std::uint8_t> (Image::current, brightness), 2);

    ValueImages<std::uint32_t> rate;
    rate.reset (48000, 48000);
    rate.setDesired (96000);
    tick (rate, Ends::writeFails,
          [&]
          {
              rate.setDesired (44100);
              rate.setDesired (96000);
          });
    EXPECT_TRUE (rate.pending());
    tick (rate);
    EXPECT_EQ (rate.get (Image::current), 96000u);
}

TEST (PendingEdit, theProgramsOwnEditWaitsThroughFailedTicksUntilAWriteCarriesIt)
{
    for (const auto ends : {Ends::failsBefore, Ends::writeFails})
    {
        SCOPED_TRACE (ends == Ends::failsBefore ? "the tick failed before its write" : "its write failed");
        StateImages<Settings> images;
        images.synchronise();
        {
            const ScopedProgramEdits own (EditOwner::make());
            images.setDesired<std::uint8_t> (brightness, 2);
        }
        images.setDesired<std::uint8_t> (other, 1); // the user's, in the same ticks
        tick (images, ends);
        tick (images, ends);
        EXPECT_TRUE (images.pending (brightness));
        EXPECT_FALSE (images.pending (other)) << "the user's edit ends as ever";
        EXPECT_EQ (images.get<std::uint8_t> (Image::current, brightness), 0);

        tick (images);
        EXPECT_FALSE (images.pending (brightness));
        EXPECT_EQ (images.get<std::uint8_t> (Image::current, brightness), 2);
        EXPECT_EQ (images.get<std::uint8_t> (Image::current, other), 0);
    }

    // The user's edit of the same field replaces it, and ends as the user's do.
    StateImages<Settings> images;
    images.synchronise();
    const auto flow = EditOwner::make();
    {
        const ScopedProgramEdits own (flow);
        images.setDesired<std::uint8_t> (brightness, 2);
    }
    EXPECT_TRUE (images.holds (brightness, flow));
    images.setDesired<std::uint8_t> (brightness, 3);
    EXPECT_FALSE (images.holds (brightness, flow)) << "the user's now";
    tick (images, Ends::failsBefore);
    EXPECT_FALSE (images.pending (brightness));
    EXPECT_EQ (images.get<std::uint8_t> (Image::desired, brightness), 0);
}

TEST (PendingEdit, aWithdrawnOwnEditNeverReachesTheInterfaceUnlessItsWriteWasAlreadyOnTheBus)
{
    const struct
    {
        const char* what;
        bool duringTheWrite;
        Ends ends;
        std::uint8_t interfaceHolds;
    } cases[] = {
        {"before any tick", false, Ends::written, 0},
        {"while its write is on the bus, which fails", true, Ends::writeFails, 0},
        {"while its write is on the bus, which goes through", true, Ends::written, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StateImages<Settings> images;
        images.synchronise();
        const auto flow = EditOwner::make();
        {
            const ScopedProgramEdits own (flow);
            images.setDesired<std::uint8_t> (brightness, 2);
        }
        images.setDesired<std::uint8_t> (other, 1); // the user's
        const auto withdraw = [&]
        {
            images.withdrawHeld (brightness, EditOwner::make()); // another flow's withdrawal leaves it
            images.withdrawHeld (brightness, flow);
            images.withdrawHeld (other, flow); // not the program's: it stays
        };
        if (c.duringTheWrite)
            tick (images, c.ends, withdraw);
        else
        {
            withdraw();
            tick (images, c.ends);
        }
        EXPECT_FALSE (images.pending (brightness));
        EXPECT_EQ (images.get<std::uint8_t> (Image::current, brightness), c.interfaceHolds);
        EXPECT_EQ (images.get<std::uint8_t> (Image::desired, brightness), c.interfaceHolds);

        // Nothing of it goes later; the user's edit went, or ended with the write that failed.
        images.startTick();
        EXPECT_EQ (images.outgoing(), std::nullopt);
        images.finishTick (false);
        EXPECT_EQ (images.get<std::uint8_t> (Image::current, other), c.ends == Ends::written ? 1 : 0);
    }
}

TEST (PendingEdit, aFlowWithdrawsOnlyItsOwnEditAndTheLatestEditOfAFieldSaysWhoseItIs)
{
    const auto lock = EditOwner::make();
    const auto popup = EditOwner::make();
    const auto edit = [] (StateImages<Settings>& images, EditOwner who, const FieldInfo& field, std::uint8_t value)
    {
        const ScopedProgramEdits own (who);
        images.setDesired<std::uint8_t> (field, value);
    };

    StateImages<Settings> images;
    images.synchronise();
    edit (images, popup, brightness, 1);
    edit (images, lock, brightness, 2); // the lock's edit takes the field over
    edit (images, popup, other, 3);
    EXPECT_FALSE (images.holds (brightness, popup));
    EXPECT_TRUE (images.holds (brightness, lock));

    images.withdrawHeld (brightness, popup);
    images.withdrawHeld (other, popup);
    EXPECT_TRUE (images.pending (brightness)) << "the lock's edit stays";
    EXPECT_FALSE (images.pending (other)) << "the popup's own goes";
    tick (images, Ends::failsBefore);
    tick (images);
    EXPECT_EQ (images.get<std::uint8_t> (Image::current, brightness), 2);
    EXPECT_EQ (images.get<std::uint8_t> (Image::current, other), 0);
    EXPECT_FALSE (images.holds (brightness, lock)) << "carried: nobody's any more";

    // The user's own edit is nobody's to withdraw.
    images.setDesired<std::uint8_t> (other, 4);
    images.withdrawHeld (other, EditOwner{});
    images.withdrawHeld (other, popup);
    EXPECT_TRUE (images.pending (other));
}

TEST (PendingEdit, theProgramsOwnEditOfAWideFieldStaysOneEditWhileTheInterfaceHoldsSomeOfItsBytes)
{
    // A gain of two bytes: the program puts 10 dB back while the interface stands at 11 dB,
    // then moves to 10.5 dB by itself; each time one of the two bytes equals the edit's.
    const FieldInfo gain = findField (Settings::fields(), "gen/in_volumes/0");
    StateImages<Settings> images;
    images.synchronise();
    const auto interfaceAt = [&] (std::int16_t raw)
    {
        auto reported = images.copy (Image::current);
        storeLE (reported.data() + gain.offset, raw);
        images.startTick();
        images.received (reported);
        images.finishTick (true); // and the period fails
    };
    interfaceAt (11 * 256);
    const auto flow = EditOwner::make();
    {
        const ScopedProgramEdits own (flow);
        images.setDesired<std::int16_t> (gain, 10 * 256);
    }
    interfaceAt (11 * 256);
    interfaceAt (10 * 256 + 128);
    interfaceAt (10 * 256 + 128);
    EXPECT_TRUE (images.pending (gain));
    EXPECT_TRUE (images.holds (gain, flow));
    EXPECT_FALSE (images.untried (gain)) << "the interface kept its own, which the tree shows";

    tick (images);
    EXPECT_EQ (images.get<std::int16_t> (Image::current, gain), 10 * 256);
    EXPECT_FALSE (images.pending (gain));
}

TEST (CommandReceipt, tellsWhetherAPostedCommandReachedTheInterfaceOrNeverWill)
{
    using Triggers = Kordan2::APIv1::TriggersMessage;
    const auto command = [] (std::uint8_t c) { return [c] (std::uint8_t* payload) { payload[0] = c; }; };
    Triggers four;
    four.data()[0] = 4;

    enum class Send
    {
        succeeds,
        fails
    };
    /** One tick's send of what waits, with what happens while it is on the bus. */
    const auto send = [] (OneShotImage<Triggers>& image, Send outcome, const std::function<void()>& meanwhile = {})
    {
        if (! image.take())
            return;
        if (meanwhile)
            meanwhile();
        if (outcome == Send::succeeds)
            image.delivered();
        else
            image.restore();
    };

    {
        SCOPED_TRACE ("a send that fails leaves it waiting for the next one");
        OneShotImage<Triggers> image;
        const auto receipt = image.post (command (4));
        EXPECT_EQ (receipt.fate(), CommandFate::waiting);
        send (image, Send::fails);
        EXPECT_EQ (receipt.fate(), CommandFate::waiting);
        EXPECT_EQ (image.post (command (4)).fate(), CommandFate::waiting) << "posted again: the same command";
        send (image, Send::succeeds);
        EXPECT_TRUE (receipt.delivered());
    }
    {
        SCOPED_TRACE ("replaced before its send");
        OneShotImage<Triggers> image;
        const auto receipt = image.post (command (4));
        const auto later = image.post (command (5));
        send (image, Send::succeeds);
        EXPECT_EQ (receipt.fate(), CommandFate::dropped);
        EXPECT_TRUE (later.delivered());
    }
    {
        SCOPED_TRACE ("replaced while its send fails");
        OneShotImage<Triggers> image;
        const auto receipt = image.post (command (4));
        send (image, Send::fails, [&] { image.post (command (5)); });
        EXPECT_EQ (receipt.fate(), CommandFate::dropped);
    }
    {
        SCOPED_TRACE ("withdrawn before its send, or during a send that then fails or goes through");
        for (const auto& [during, outcome, fate] :
             {std::tuple{false, Send::succeeds, CommandFate::dropped}, std::tuple{true, Send::fails, CommandFate::dropped},
              std::tuple{true, Send::succeeds, CommandFate::delivered}})
        {
            OneShotImage<Triggers> image;
            const auto receipt = image.post (command (4));
            if (during)
                send (image, outcome, [&] { image.withdraw (four); });
            else
            {
                image.withdraw (four);
                send (image, outcome);
            }
            EXPECT_EQ (receipt.fate(), fate);
            EXPECT_EQ (image.take(), std::nullopt) << "nothing of it waits";
        }
    }
    EXPECT_EQ (CommandReceipt{}.fate(), CommandFate::dropped) << "an empty receipt follows nothing";
}
