#pragma once

#include "ByteOrder.h"
#include "Message.h"
#include "ProgramEdits.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace SRK
{
enum class Image
{
    current,
    previous,
    desired
};

/** How far the running tick got with the write of one message or value. */
enum class WriteStage
{
    notReached, // the tick has not come to the write yet
    writing,    // outgoing() merged the edits, sent() has not followed
    done        // written, or nothing to write
};

/**
    Where each byte of a message's payload belongs in its field table: the index of the field
    that holds it, or none.
*/
template <typename Msg>
struct FieldIndex
{
    static constexpr std::uint16_t none = 0xFFFF;
    static constexpr std::size_t count = Msg::fields().size();
    static_assert (count < none, "too many fields to index");

    /** The table, and whether two fields claimed one byte. */
    struct Table
    {
        std::array<std::uint16_t, Msg::wireSize> ofByte{};
        bool shared = false;
    };

    static constexpr Table table = []
    {
        Table t;
        t.ofByte.fill (none);
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto& f = Msg::fields()[i];
            for (std::size_t b = f.offset; b < std::size_t (f.offset) + f.size && b < Msg::wireSize; ++b)
            {
                t.shared = t.shared || t.ofByte[b] != none;
                t.ofByte[b] = static_cast<std::uint16_t> (i);
            }
        }
        return t;
    }();
    // Whose edit a field holds is kept per field: two fields over one byte would share it.
    static_assert (! table.shared, "fields overlap");

    static constexpr const auto& ofByte = table.ofByte;

    /** Calls fn with the index of each field that holds a byte of offset … offset + size, once each. */
    template <typename Fn>
    static void forEach (std::size_t offset, std::size_t size, Fn&& fn)
    {
        std::uint16_t last = none;
        for (std::size_t b = offset; b < offset + size && b < Msg::wireSize; ++b)
            if (const auto i = ofByte[b]; i != none && i != last)
            {
                fn (std::size_t (i));
                last = i;
            }
    }
};

/**
    The current, previous and desired image of one readable and writable message.

    The device thread's tick reads the interface into the current image, merges the
    user's edits and writes the result; the message thread reads the current image
    and edits the desired one. Both sides only copy bytes under the lock: USB I/O
    never happens while it is held, so the message thread never waits for the bus.

    An edit is a field whose desired bytes differ from the base the desired image was
    last synchronised to. It waits until a write carries it. A tick that should have
    carried it and did not (its write failed, or the tick failed before it) ends it: the
    interface kept its own value, the current image shows that value, and the edit is
    not sent later by itself; the interface gets it only when the user makes it again.
    An edit made while a tick runs, after that tick merged its write, was not due in it
    and goes with the next write, whatever value it carries: edits are told apart by
    when they were made, not by their bytes.

    The program's own edits (ScopedProgramEdits) do not end with a failed tick: they wait
    for the write that carries them. Whose edit a field holds is marked per field of the
    field table, so a field whose bytes the interface partly holds already stays one edit.
*/
template <typename Msg>
class StateImages
{
    using Index = FieldIndex<Msg>;
    using FieldMarks = std::bitset<Index::count>;

public:
    // Message-thread side ------------------------------------------------------

    template <typename T>
    T get (Image which, std::size_t offset) const
    {
        std::lock_guard lock (mutex);
        return loadLE<T> (image (which).data() + offset);
    }

    template <typename T>
    T get (Image which, const FieldInfo& field) const
    {
        return get<T> (which, checked<T> (field));
    }

    template <typename T>
    void setDesired (std::size_t offset, T value)
    {
        std::lock_guard lock (mutex);
        storeLE (desired.data() + offset, value);
        edited (offset, sizeof (T));
    }

    template <typename T>
    void setDesired (const FieldInfo& field, T value)
    {
        setDesired (checked<T> (field), value);
    }

    /** Edits several desired bytes in one step; fn gets the desired payload. The fields whose bytes it changes are edits. */
    template <typename Fn>
    void editDesired (Fn&& fn)
    {
        std::lock_guard lock (mutex);
        const Msg before = desired;
        fn (desired.data());
        for (std::size_t i = 0; i < Msg::wireSize; ++i)
            if (before.data()[i] != desired.data()[i])
                edited (i, 1);
    }

    /**
        Takes back the flow's own edit of the field where no write has carried it yet, once
        the flow has given up (it told the user that its measurement failed): nothing of it
        reaches the interface later. An edit on the bus goes or fails as it is. The user's
        edits, and those of other flows, stay.
    */
    void withdrawHeld (const FieldInfo& field, EditOwner flow)
    {
        std::lock_guard lock (mutex);
        if (! flow.isProgram())
            return;
        const Msg& settled = stage == WriteStage::writing ? sentDesired : base;
        Index::forEach (field.offset, field.size,
                        [&] (std::size_t i)
                        {
                            if (! owned[i] || owners[i] != flow)
                                return;
                            const auto& f = Msg::fields()[i];
                            std::memcpy (desired.data() + f.offset, settled.data() + f.offset, f.size);
                            forget (i);
                            late[i] = false;
                        });
    }

    /** True while the flow's own edit of the field waits for a write to carry it. */
    bool holds (const FieldInfo& field, EditOwner flow) const
    {
        if (! flow.isProgram())
            return false;
        std::lock_guard lock (mutex);
        bool own = false;
        Index::forEach (field.offset, field.size, [&] (std::size_t i) { own = own || (owned[i] && owners[i] == flow); });
        return own && differs (base, desired, field);
    }

    /** True when the bytes differ between the previous and the current image. */
    bool changed (std::size_t offset, std::size_t size) const
    {
        std::lock_guard lock (mutex);
        return std::memcmp (current.data() + offset, previous.data() + offset, size) != 0;
    }

    /**
        True while an edit of the field waits to reach the interface: made since the last
        write that succeeded, not sent yet, and not ended by a tick that failed to carry it.
        Until then the current image holds what the interface reported before the edit,
        which says nothing about the edit.
    */
    bool pending (const FieldInfo& field) const
    {
        std::lock_guard lock (mutex);
        return differs (base, desired, field);
    }

    /**
        True while an edit of the field waits for a write that has not been tried yet: until
        then the current image holds what the interface reported before the edit, which says
        nothing of it. The program's own edit that a failed tick kept still waits (pending),
        but the interface kept its own value, which the current image shows.
    */
    bool untried (const FieldInfo& field) const
    {
        std::lock_guard lock (mutex);
        if (! differs (base, desired, field))
            return false;
        bool wasKept = false;
        Index::forEach (field.offset, field.size, [&] (std::size_t i) { wasKept = wasKept || kept[i]; });
        return ! wasKept;
    }

    Msg copy (Image which) const
    {
        std::lock_guard lock (mutex);
        return image (which);
    }

    // Device-thread side -------------------------------------------------------

    /** A tick starts: the current image becomes the previous one. */
    void startTick()
    {
        std::lock_guard lock (mutex);
        previous = current;
        base = previous;
        stage = WriteStage::notReached;
    }

    /** Stores what the interface answered (read into a copy of the current image). */
    void received (const Msg& fresh)
    {
        std::lock_guard lock (mutex);
        current = fresh;
    }

    /** Every image takes the current one, as opening a device does. */
    void synchronise()
    {
        std::lock_guard lock (mutex);
        previous = desired = base = current;
        forgetAll();
    }

    /**
        When the desired image holds edits, returns the message to send: the current
        image with every edited field taken from the desired one. beforeMerge runs
        first, under the lock, on the desired payload (for values derived from edits).
    */
    template <typename Hook>
    std::optional<Msg> outgoing (Hook&& beforeMerge)
    {
        std::lock_guard lock (mutex);
        if (desired == previous)
        {
            stage = WriteStage::done;
            return std::nullopt;
        }

        beforeMerge (desired.data());
        Msg out = current;
        for (const auto& f : Msg::fields())
            if (differs (previous, desired, f))
                std::memcpy (out.data() + f.offset, desired.data() + f.offset, f.size);
        sentDesired = desired;
        stage = WriteStage::writing;
        return out;
    }

    std::optional<Msg> outgoing()
    {
        return outgoing ([] (std::uint8_t*) {});
    }

    /** The message from outgoing() reached the interface. */
    void sent (const Msg& out)
    {
        std::lock_guard lock (mutex);
        current = out;
        base = sentDesired;
        stage = WriteStage::done;
    }

    /**
        A tick ends: the desired image follows the current one, except for the edits still
        pending. When the tick failed before its write of this message succeeded, the edits
        it should have carried end without being sent: those its write merged, or every edit
        when it never came to the write. An edit made after the merge was not due and stays,
        and so does the program's own edit, which goes with the next write.
    */
    void finishTick (bool failed)
    {
        std::lock_guard lock (mutex);
        if (desired == base)
        {
            // Nothing was edited, the usual case: no field to walk.
            desired = base = current;
            forgetAll();
            stage = WriteStage::done;
            return;
        }

        const bool dueUnsent = failed && stage != WriteStage::done;
        const Msg& dueImage = stage == WriteStage::writing ? sentDesired : desired;

        Msg next = current;
        for (std::size_t i = 0; i < Index::count; ++i)
        {
            const auto& f = Msg::fields()[i];
            if (! differs (base, desired, f))
                continue;
            const bool due = dueUnsent && differs (base, dueImage, f) && ! late[i];
            if (due && ! owned[i])
                continue; // ends
            std::memcpy (next.data() + f.offset, desired.data() + f.offset, f.size);
            if (due)
                kept[i] = true;
        }
        desired = next;
        base = current;
        // A field whose desired value the interface holds carries no edit.
        if (owned.any())
            for (std::size_t i = 0; i < Index::count; ++i)
                if (owned[i] && ! differs (base, desired, Msg::fields()[i]))
                    forget (i);
        late.reset();
        stage = WriteStage::done;
    }

private:
    static bool differs (const Msg& a, const Msg& b, const FieldInfo& f)
    {
        return std::memcmp (a.data() + f.offset, b.data() + f.offset, f.size) != 0;
    }

    /** Records who made an edit of the desired bytes, and whether it came after the running tick's merge. */
    void edited (std::size_t offset, std::size_t size)
    {
        const auto owner = ScopedProgramEdits::owner();
        Index::forEach (offset, size,
                        [&] (std::size_t i)
                        {
                            owners[i] = owner;
                            owned[i] = owner.isProgram();
                            kept[i] = false;
                            if (stage == WriteStage::writing)
                                late[i] = true;
                        });
    }

    /** The field's edit is nobody's in particular any more. */
    void forget (std::size_t i)
    {
        owned[i] = kept[i] = false;
        owners[i] = {};
    }

    void forgetAll()
    {
        if (owned.any())
            owners.fill ({});
        owned.reset();
        late.reset();
        kept.reset();
    }

    template <typename T>
    static std::size_t checked (const FieldInfo& field)
    {
        if (field.size != sizeof (T))
            throw std::invalid_argument ("field width does not match its type");
        return field.offset;
    }

    const Msg& image (Image which) const
    {
        switch (which)
        {
            case Image::previous: return previous;
            case Image::desired: return desired;
            case Image::current: break;
        }
        return current;
    }

    FieldMarks owned; // fields whose edit is a flow's own (owners tells whose)
    FieldMarks late;  // fields edited after the running tick's merge
    FieldMarks kept;  // fields of the program's own edits that a failed tick kept
    mutable std::mutex mutex;
    Msg current, previous, desired;
    Msg base;        // what the desired image holds where nothing was edited
    Msg sentDesired; // the desired image as the last outgoing() merged it
    WriteStage stage = WriteStage::done;
    std::array<EditOwner, Index::count> owners{}; // who made each owned field's edit
};

/** The current and previous image of a read-only message. */
template <typename Msg>
class ReadImages
{
public:
    template <typename T>
    T get (Image which, std::size_t offset) const
    {
        std::lock_guard lock (mutex);
        return loadLE<T> ((which == Image::previous ? previous : current).data() + offset);
    }

    bool changed (std::size_t offset, std::size_t size) const
    {
        std::lock_guard lock (mutex);
        return std::memcmp (current.data() + offset, previous.data() + offset, size) != 0;
    }

    Msg copy (Image which) const
    {
        std::lock_guard lock (mutex);
        return which == Image::previous ? previous : current;
    }

    /** Before a read: the current image becomes the previous one. */
    void shift()
    {
        std::lock_guard lock (mutex);
        previous = current;
    }

    void received (const Msg& fresh)
    {
        std::lock_guard lock (mutex);
        current = fresh;
    }

private:
    mutable std::mutex mutex;
    Msg current, previous;
};

/** What became of a posted command: it waits to be sent, it reached the interface, or it never will. */
enum class CommandFate
{
    waiting,
    delivered,
    dropped // replaced by another command, or withdrawn, before a send of it succeeded
};

/**
    Follows one posted command for its poster, on any thread. An empty receipt follows
    nothing and reads dropped.
*/
class CommandReceipt
{
public:
    CommandReceipt() = default;

    CommandFate fate() const noexcept { return state != nullptr ? state->load() : CommandFate::dropped; }
    bool delivered() const noexcept { return fate() == CommandFate::delivered; }

private:
    template <typename>
    friend class OneShotImage;

    using State = std::atomic<CommandFate>;
    explicit CommandReceipt (std::shared_ptr<State> s)
        : state (std::move (s))
    {
    }

    std::shared_ptr<State> state;
};

/**
    A one-shot message: a writer posts a command, the next tick sends it once and
    clears it. A command posted before the tick replaces the one pending.

    A message may carry several commands side by side (the Kordan 6's processor event
    holds one per input); each is a slot of bytes, and a send that failed puts back every
    command whose slot nobody has posted to since. By default the whole message is one slot.

    A writer that has given up on its command (its flow told the user that it failed or
    timed out) withdraws it: it is then never sent, also when a send of it was under way
    and failed. A writer that needs to know when its command got through keeps the receipt
    of its post.
*/
template <typename Msg>
class OneShotImage
{
public:
    struct Slot
    {
        std::size_t offset = 0, size = 0;
    };

    OneShotImage()
        : OneShotImage ({wholeMessage()})
    {
    }
    explicit OneShotImage (std::vector<Slot> commandSlots)
        : slots (std::move (commandSlots))
        , pendingFates (slots.size())
        , inFlightFates (slots.size())
    {
    }

    /**
        Posts the command fn writes into the message, which occupies one slot. Its receipt
        follows it; the same command posted while it still waits is the same command, and
        its receipt follows the one that waits.
    */
    template <typename Fn>
    CommandReceipt post (Fn&& fn)
    {
        Msg command;
        fn (command.data());
        std::lock_guard lock (mutex);
        fn (pending.data());
        for (std::size_t s = 0; s < slots.size(); ++s)
        {
            if (isZero (command, slots[s]))
                continue;
            auto& fate = pendingFates[s];
            if (fate == nullptr || ! same (pending, fate->command, slots[s]))
            {
                if (fate != nullptr)
                    fate->state->store (CommandFate::dropped);
                fate = std::make_shared<Fate> (Fate{pending, std::make_shared<CommandReceipt::State> (CommandFate::waiting)});
            }
            return CommandReceipt (fate->state);
        }
        return {};
    }

    Msg copy() const
    {
        std::lock_guard lock (mutex);
        return pending;
    }

    /** Takes the pending message when any byte is non-zero, leaving nothing pending. */
    std::optional<Msg> take()
    {
        std::lock_guard lock (mutex);
        if (isZero (pending, wholeMessage()))
            return std::nullopt;
        inFlight = pending;
        pending = Msg{};
        for (auto& fate : inFlightFates)
            settle (fate, CommandFate::dropped); // a take whose send was never reported
        inFlightFates.swap (pendingFates);
        std::fill (pendingFates.begin(), pendingFates.end(), nullptr);
        return inFlight;
    }

    /** The send of the message take() returned reached the interface. */
    void delivered()
    {
        std::lock_guard lock (mutex);
        for (auto& fate : inFlightFates)
            settle (fate, CommandFate::delivered);
        inFlight = Msg{};
    }

    /**
        The send of the message take() returned failed: puts its commands back, except
        where newer ones were posted meanwhile or the command was withdrawn.
    */
    void restore()
    {
        std::lock_guard lock (mutex);
        for (std::size_t s = 0; s < slots.size(); ++s)
        {
            const auto& slot = slots[s];
            if (isZero (pending, slot) && ! isZero (inFlight, slot))
            {
                std::memcpy (pending.data() + slot.offset, inFlight.data() + slot.offset, slot.size);
                pendingFates[s] = std::move (inFlightFates[s]);
            }
            settle (inFlightFates[s], CommandFate::dropped);
        }
        inFlight = Msg{};
    }

    /** Takes back the commands that command holds (its non-zero slots) wherever they still wait to be sent. */
    void withdraw (const Msg& command)
    {
        std::lock_guard lock (mutex);
        for (std::size_t s = 0; s < slots.size(); ++s)
        {
            const auto& slot = slots[s];
            if (isZero (command, slot))
                continue;
            if (same (pending, command, slot))
            {
                std::memset (pending.data() + slot.offset, 0, slot.size);
                settle (pendingFates[s], CommandFate::dropped);
            }
            // A send under way goes or fails as it is: its receipt tells which.
            if (same (inFlight, command, slot))
                std::memset (inFlight.data() + slot.offset, 0, slot.size);
        }
    }

private:
    /** A command that waits or is on its way, and what its poster sees of it. */
    struct Fate
    {
        Msg command;
        std::shared_ptr<CommandReceipt::State> state;
    };
    using FatePointer = std::shared_ptr<Fate>;

    static Slot wholeMessage() { return {0, Msg::wireSize}; }

    static bool isZero (const Msg& m, Slot slot)
    {
        const auto* d = m.data() + slot.offset;
        return std::all_of (d, d + slot.size, [] (std::uint8_t b) { return b == 0; });
    }

    static bool same (const Msg& a, const Msg& b, Slot slot)
    {
        return std::memcmp (a.data() + slot.offset, b.data() + slot.offset, slot.size) == 0;
    }

    static void settle (FatePointer& fate, CommandFate outcome)
    {
        if (fate != nullptr)
            fate->state->store (outcome);
        fate = nullptr;
    }

    const std::vector<Slot> slots; // never empty
    mutable std::mutex mutex;
    Msg pending;
    Msg inFlight; // taken by the running tick's send, until it failed
    std::vector<FatePointer> pendingFates, inFlightFates; // per slot
};

/**
    Current, previous and desired value of a device setting outside the messages (sample
    rate, buffer size). A desired value ends as an edit of a message does (StateImages).
*/
template <typename T>
class ValueImages
{
public:
    T get (Image which) const
    {
        std::lock_guard lock (mutex);
        return which == Image::current ? current : which == Image::previous ? previous : desired;
    }

    void setDesired (T value)
    {
        std::lock_guard lock (mutex);
        desired = value;
        late = late || stage == WriteStage::writing;
    }

    /** True while a desired value waits to reach the interface (see StateImages::pending). */
    bool pending() const
    {
        std::lock_guard lock (mutex);
        return desired != base;
    }

    void startTick()
    {
        std::lock_guard lock (mutex);
        previous = base = current;
        stage = WriteStage::notReached;
    }

    void received (T value)
    {
        std::lock_guard lock (mutex);
        current = value;
    }

    void reset (T currentValue, T desiredValue)
    {
        std::lock_guard lock (mutex);
        current = previous = base = currentValue;
        desired = desiredValue;
        late = false;
    }

    std::optional<T> outgoing()
    {
        std::lock_guard lock (mutex);
        if (desired == previous)
        {
            stage = WriteStage::done;
            return std::nullopt;
        }
        sentDesired = desired;
        stage = WriteStage::writing;
        return desired;
    }

    void sent (T value)
    {
        std::lock_guard lock (mutex);
        current = value;
        base = sentDesired;
        stage = WriteStage::done;
    }

    /**
        As StateImages::finishTick: a failed tick ends the value it should have carried; a value
        set after its merge was not due and stays, whatever it is.
    */
    void finishTick (bool failed)
    {
        std::lock_guard lock (mutex);
        const bool dueUnsent = failed && stage != WriteStage::done;
        if (desired == base || (dueUnsent && ! late))
            desired = current;
        base = current;
        late = false;
        stage = WriteStage::done;
    }

private:
    mutable std::mutex mutex;
    T current{}, previous{}, desired{}, base{};
    T sentDesired{};
    WriteStage stage = WriteStage::done;
    bool late = false; // set after the running tick's merge
};
} // namespace SRK
