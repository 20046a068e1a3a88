#pragma once

#include "ByteOrder.h"
#include "Message.h"

#include <algorithm>
#include <bitset>
#include <cstring>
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

/**
    Marks the edits of desired images made on this thread while it lives as the program's own:
    values the program writes for itself, such as switches a lock turns off or the gain a
    measurement starts from, which the user cannot make again. A tick that fails to carry
    such an edit keeps it: it waits until a write carries it, the user edits the field, or
    the flow that made it withdraws it (StateImages::withdrawHeld).
*/
class ScopedProgramEdits
{
public:
    ScopedProgramEdits() noexcept { ++depth(); }
    ~ScopedProgramEdits() { --depth(); }

    ScopedProgramEdits (const ScopedProgramEdits&) = delete;
    ScopedProgramEdits& operator= (const ScopedProgramEdits&) = delete;

    static bool active() noexcept { return depth() > 0; }

private:
    static int& depth() noexcept
    {
        static thread_local int nesting = 0;
        return nesting;
    }
};

/** How far the running tick got with the write of one message or value. */
enum class WriteStage
{
    notReached, // the tick has not come to the write yet
    writing,    // outgoing() merged the edits, sent() has not followed
    done        // written, or nothing to write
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
    when they were made, not by their bytes. The program's own edits (ScopedProgramEdits)
    do not end with a failed tick: they wait for the write that carries them.
*/
template <typename Msg>
class StateImages
{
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

    /** Edits several desired bytes in one step; fn gets the desired payload. The bytes it changes are edits. */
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
        Takes back the program's own edit of the field where no write has carried it yet,
        once the flow that made it has given up (it told the user that its measurement
        failed): nothing of it reaches the interface later. An edit on the bus goes or
        fails as it is. The user's edits stay.
    */
    void withdrawHeld (const FieldInfo& field)
    {
        std::lock_guard lock (mutex);
        if (! any (held, field))
            return;
        const Msg& settled = stage == WriteStage::writing ? sentDesired : base;
        std::memcpy (desired.data() + field.offset, settled.data() + field.offset, field.size);
        for (std::size_t i = field.offset; i < field.offset + field.size; ++i)
            held[i] = late[i] = kept[i] = false;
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
        return differs (base, desired, field) && ! any (kept, field);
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
        held.reset();
        late.reset();
        kept.reset();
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
            held.reset();
            late.reset();
            kept.reset();
            stage = WriteStage::done;
            return;
        }

        const bool dueUnsent = failed && stage != WriteStage::done;
        const Msg& dueImage = stage == WriteStage::writing ? sentDesired : desired;

        Msg next = current;
        for (const auto& f : Msg::fields())
        {
            if (! differs (base, desired, f))
                continue;
            const bool due = dueUnsent && differs (base, dueImage, f) && ! any (late, f);
            if (due && ! any (held, f))
                continue; // ends
            std::memcpy (next.data() + f.offset, desired.data() + f.offset, f.size);
            if (due)
                for (std::size_t i = f.offset; i < std::size_t (f.offset) + f.size; ++i)
                    kept[i] = held[i];
        }
        desired = next;
        base = current;
        // A byte that no longer differs from the interface's value carries no edit.
        if (held.any())
            for (std::size_t i = 0; i < Msg::wireSize; ++i)
                if (desired.data()[i] == base.data()[i])
                    held[i] = kept[i] = false;
        late.reset();
        stage = WriteStage::done;
    }

private:
    using ByteMarks = std::bitset<Msg::wireSize>;

    static bool differs (const Msg& a, const Msg& b, const FieldInfo& f)
    {
        return std::memcmp (a.data() + f.offset, b.data() + f.offset, f.size) != 0;
    }

    static bool any (const ByteMarks& marks, const FieldInfo& f)
    {
        for (std::size_t i = f.offset; i < std::size_t (f.offset) + f.size; ++i)
            if (marks[i])
                return true;
        return false;
    }

    /** Records who made an edit of the desired bytes, and whether it came after the running tick's merge. */
    void edited (std::size_t offset, std::size_t size)
    {
        const bool own = ScopedProgramEdits::active();
        for (std::size_t i = offset; i < offset + size; ++i)
        {
            held[i] = own;
            kept[i] = false;
            if (stage == WriteStage::writing)
                late[i] = true;
        }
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

    ByteMarks held; // bytes of the program's own edits
    ByteMarks late; // bytes edited after the running tick's merge
    ByteMarks kept; // bytes of the program's own edits that a failed tick kept
    mutable std::mutex mutex;
    Msg current, previous, desired;
    Msg base;        // what the desired image holds where nothing was edited
    Msg sentDesired; // the desired image as the last outgoing() merged it
    WriteStage stage = WriteStage::done;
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

/**
    A one-shot message: a writer posts a command, the next tick sends it once and
    clears it. A command posted before the tick replaces the one pending.

    A message may carry several commands side by side (the Kordan 6's processor event
    holds one per input); each is a slot of bytes, and a send that failed puts back every
    command whose slot nobody has posted to since. By default the whole message is one slot.

    A writer that has given up on its command (its flow told the user that it failed or
    timed out) withdraws it: it is then never sent, also when a send of it was under way
    and failed.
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
    {
    }

    template <typename Fn>
    void post (Fn&& fn)
    {
        std::lock_guard lock (mutex);
        fn (pending.data());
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
        return inFlight;
    }

    /**
        The send of the message take() returned failed: puts its commands back, except
        where newer ones were posted meanwhile or the command was withdrawn.
    */
    void restore()
    {
        std::lock_guard lock (mutex);
        for (const auto& slot : slots)
            if (isZero (pending, slot))
                std::memcpy (pending.data() + slot.offset, inFlight.data() + slot.offset, slot.size);
        inFlight = Msg{};
    }

    /** Takes back the commands that command holds (its non-zero slots) wherever they still wait to be sent. */
    void withdraw (const Msg& command)
    {
        std::lock_guard lock (mutex);
        for (const auto& slot : slots)
        {
            if (isZero (command, slot))
                continue;
            for (auto* held : {&pending, &inFlight})
                if (std::memcmp (held->data() + slot.offset, command.data() + slot.offset, slot.size) == 0)
                    std::memset (held->data() + slot.offset, 0, slot.size);
        }
    }

private:
    static Slot wholeMessage() { return {0, Msg::wireSize}; }

    static bool isZero (const Msg& m, Slot slot)
    {
        const auto* d = m.data() + slot.offset;
        return std::all_of (d, d + slot.size, [] (std::uint8_t b) { return b == 0; });
    }

    const std::vector<Slot> slots; // never empty
    mutable std::mutex mutex;
    Msg pending;
    Msg inFlight; // taken by the running tick's send, until it failed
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
