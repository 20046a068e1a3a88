#pragma once

#include "device/ProgramEdits.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>

namespace dev
{
/**
    Links one tree property to the device: reads its value out of the device images,
    writes a new value into the desired image, and converts between juce::var and the
    value's own type. Every property owns exactly one adapter.
*/
class ValueInterface
{
public:
    virtual ~ValueInterface() = default;
    virtual bool readonly() const = 0;
    virtual bool checkable() const = 0;
    virtual juce::var getValue() = 0;
    virtual void setValue (const juce::var& value) = 0;
    virtual bool isValueChanged() = 0;
    virtual juce::var getNull() = 0;
    /** Whether a write runs something once instead of storing a value. */
    virtual bool isAction() const { return false; }
    /**
        Whether a value written waits to reach the device, so that the getter still reads
        what the device held before, which says nothing of the write. False once the write
        went out, and once an attempt that should have carried it failed: the device kept its
        own value, and the getter tells it (the user's value is then dropped; the program's
        own waits for the next write). False for an adapter that cannot tell.
    */
    virtual bool isWritePending() { return false; }
    /**
        Takes back what a flow wrote and the device has not been sent yet, once the flow has
        given up: the command an action posted, or the flow's own value of a field (a
        measurement's set-up, see SRK::ScopedProgramEdits). A user's value, and another
        flow's, stay.
    */
    virtual void withdraw (SRK::EditOwner /*flow*/) {}
    /** Whether the flow's own value of the field still waits for a write to carry it. */
    virtual bool holdsOwnValue (SRK::EditOwner /*flow*/) { return false; }
    /**
        The value nearest to the given one that the device stores, as the getter would read it back once the setter
        stored it: what a value read from the device and written down rounded (as a preset file holds it) stands for.
        An adapter that cannot tell gives the value back unchanged, and so does every adapter for a value that is no
        number.
    */
    virtual juce::var nearestStored (const juce::var& value) const { return value; }
};

/**
    What the device of a floating value stores, as the getter reads it: the whole multiples of step from lowest to
    highest, both of them multiples too. A step of 0 tells nothing.
*/
struct StoredSteps
{
    double step = 0.0;
    double lowest = 0.0;
    double highest = 0.0;

    /**
        The multiple nearest to x, for an x from lowest to highest; any other x as it is: what the setter makes of it
        (it ignores it, or holds it to an end) is no rounding's.
    */
    double nearest (double x) const;
};

/**
    What an adapter that writes device fields knows of a value written and not sent yet:
    whether one waits (see ValueInterface::isWritePending), and what a flow's own one is
    (see ValueInterface::withdraw and holdsOwnValue). Either may be empty. A callable
    returning bool converts to the pending test alone.
*/
struct Unsent
{
    /** What a flow asks of its own value: whether it still waits, or to take it back. */
    enum class Ask
    {
        holds,
        withdraw
    };
    using OwnValue = std::function<bool (SRK::EditOwner, Ask)>;

    Unsent() = default;

    template <typename PendingTest>
    requires std::is_invocable_r_v<bool, PendingTest> Unsent (PendingTest test, OwnValue ownValue = {})
        : pending (std::move (test))
        , own (std::move (ownValue))
    {
    }

    std::function<bool()> pending;
    /** Answers whether the flow's own value waits; asked to withdraw, takes it back too. */
    OwnValue own;
};

/** The integer reading of a var, truncated toward zero and saturated to the int range (NaN reads 0). */
int toSaturatedInt (const juce::var& value);

/**
    A typed adapter of a getter, a setter, a change test and what it knows of unsent values,
    each of which may be empty. Without a setter the adapter is read-only.

    Plain values (bool, int, double) use isEnum false; a one-byte device enumeration
    uses isEnum true and travels through the tree as an int. dev::Value<void, false>
    is the action adapter: every write runs its action once.
*/
template <typename T, bool isEnum>
class Value;

template <typename T>
concept PlainValueType = std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, double>;

template <typename T>
concept ByteEnumeration = std::is_enum_v<T> && sizeof (T) == 1;

/** Shared by the typed adapters: the callables and what follows from them alone. */
template <typename T>
class TypedValue : public ValueInterface
{
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void (T)>;
    using ChangeTest = std::function<bool()>;

    explicit TypedValue (Getter g, Setter s = {}, ChangeTest c = {}, Unsent u = {})
        : getter (std::move (g))
        , setter (std::move (s))
        , changeTest (std::move (c))
        , unsent (std::move (u))
    {
    }

    bool readonly() const override { return ! setter; }
    bool checkable() const override { return static_cast<bool> (changeTest); }
    bool isValueChanged() override { return changeTest(); }
    bool isWritePending() override { return unsent.pending && unsent.pending(); }
    void withdraw (SRK::EditOwner flow) override
    {
        if (unsent.own)
            unsent.own (flow, Unsent::Ask::withdraw);
    }
    bool holdsOwnValue (SRK::EditOwner flow) override { return unsent.own && unsent.own (flow, Unsent::Ask::holds); }

protected:
    Getter getter;
    Setter setter;
    ChangeTest changeTest;
    Unsent unsent;
};

template <PlainValueType T>
class Value<T, false> final : public TypedValue<T>
{
public:
    using TypedValue<T>::TypedValue;

    /**
        This adapter, now telling the steps its device stores: for a floating value, where it is made. The steps are
        one of the few kinds of field, kept where they are defined, which outlives every adapter.
    */
    Value storedIn (const StoredSteps& s) && requires std::is_same_v<T, double>
    {
        steps = &s;
        return std::move (*this);
    }
    Value storedIn (const StoredSteps&&) && = delete;

    juce::var getValue() override { return juce::var (this->getter()); }
    juce::var getNull() override { return juce::var (T{}); }

    /** A number to a floating value goes to its nearest step; everything else, a step included, comes back as it is. */
    juce::var nearestStored (const juce::var& value) const override
    {
        if constexpr (std::is_same_v<T, double>)
            if (value.isInt() || value.isInt64() || value.isDouble())
                if (const double x = value, nearest = steps != nullptr ? steps->nearest (x) : x; nearest != x)
                    return nearest;
        return value;
    }

    /** Every call reaches the setter, except a floating-point NaN, which means nothing. */
    void setValue (const juce::var& value) override
    {
        if constexpr (std::is_same_v<T, bool>)
            this->setter (static_cast<bool> (value));
        else if constexpr (std::is_same_v<T, int>)
            this->setter (toSaturatedInt (value));
        else
        {
            const double x = value;
            if (! std::isnan (x))
                this->setter (x);
        }
    }

private:
    const StoredSteps* steps = nullptr; // none: a plain adapter cannot tell
};

template <ByteEnumeration E>
class Value<E, true> final : public TypedValue<E>
{
public:
    using TypedValue<E>::TypedValue;
    using Byte = std::underlying_type_t<E>;

    /** The byte widened to int by its own sign: 0xFF is -1 from a signed enumeration, 255 otherwise. */
    juce::var getValue() override { return juce::var (static_cast<int> (static_cast<Byte> (this->getter()))); }
    juce::var getNull() override { return juce::var (0); }

    /** A number the byte cannot hold is refused rather than cut to its low 8 bits. */
    void setValue (const juce::var& value) override
    {
        const int x = toSaturatedInt (value);
        if (x < std::numeric_limits<Byte>::min() || x > std::numeric_limits<Byte>::max())
            return;
        this->setter (static_cast<E> (static_cast<Byte> (x)));
    }
};

template <>
class Value<void, false> final : public ValueInterface
{
public:
    using Action = std::function<void()>;

    /** withdrawal, when given, takes back what action posted, as long as the device has not been sent it. */
    explicit Value (Action a, Action withdrawal = {})
        : action (std::move (a))
        , withdrawal (std::move (withdrawal))
    {
    }

    bool readonly() const override { return false; }
    bool checkable() const override { return false; }
    juce::var getValue() override { return {}; }
    /** Runs the action once, whatever the value. */
    void setValue (const juce::var&) override { action(); }
    bool isValueChanged() override { return false; }
    juce::var getNull() override { return {}; }
    bool isAction() const override { return true; }
    /** Takes back what the action posted, whoever asks: a command is the flow's that posted it. */
    void withdraw (SRK::EditOwner) override
    {
        if (withdrawal)
            withdrawal();
    }

private:
    Action action, withdrawal;
};
} // namespace dev
