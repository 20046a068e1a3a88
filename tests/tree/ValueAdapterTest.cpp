/*
 * Checks how dev::Value converts juce::var values on their way to a device setter and back. Plain
 * types are cut, clamped or refused, and enumerations travel as ints and are refused outside their
 * underlying range. Whether an adapter is read-only or checkable depends on how many getter,
 * setter and checker functions it is given. Probe supplies the getter and setter and records every
 * write.
 */
#include "tree/ValueAdapter.h"

#include "device/kordan2/Kordan2Records.h"
#include "device/kordan6/Kordan6Records.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>

namespace
{
/** An adapter over one stored value that remembers what its setter got. */
template <typename T, bool isEnum = false>
struct Probe
{
    T stored{};
    std::optional<T> written;
    int writes = 0;
    // The lambdas capture this, so the adapter reads and writes the fields of the Probe it was
    // built in.
    dev::Value<T, isEnum> adapter{[this] { return stored; }, [this] (T x) { ++writes, written = x; }};
};

using Unsigned = SRK::Kordan2::APIv1::OutputSource;
using Signed = SRK::Kordan6::APIv1::MixerSource;
} // namespace

TEST (ValueAdapter, plainConversionsOnTheWayIn)
{
    Probe<int> i;
    // Fractions are cut towards zero, so 2.9 gives 2 and -2.9 gives -2. Values past int's range
    // clamp to INT_MAX or INT_MIN, and NaN and void both give 0.
    const std::pair<juce::var, int> ints[] = {
        {2.9, 2},        {-2.9, -2},       {true, 1},
        {"17", 17},      {juce::var(), 0}, {juce::int64 (1) << 40, INT_MAX},
        {1e12, INT_MAX}, {-1e12, INT_MIN}, {std::nan (""), 0},
    };
    for (const auto& [in, out] : ints)
    {
        i.adapter.setValue (in);
        EXPECT_EQ (i.written, out) << in.toString();
    }

    Probe<bool> b;
    b.adapter.setValue (5);
    EXPECT_EQ (b.written, true);
    b.adapter.setValue (0);
    EXPECT_EQ (b.written, false);

    Probe<double> d;
    d.adapter.setValue (3);
    EXPECT_EQ (d.written, 3.0);
    d.adapter.setValue (std::nan ("")); // means nothing: refused
    // The NaN never reached the setter, so only the write of 3.0 counts.
    EXPECT_EQ (d.writes, 1);

    // Every call reaches the setter, also with the value the device holds.
    i.stored = 4;
    const int before = i.writes;
    i.adapter.setValue (4);
    i.adapter.setValue (4);
    EXPECT_EQ (i.writes, before + 2);
}

TEST (ValueAdapter, enumerationsTravelAsIntsAndOutOfRangeValuesAreRefused)
{
    Probe<Unsigned, true> u;
    u.stored = static_cast<Unsigned> (0xFF);
    // The byte 0xFF reads as 255, not -1, because its unsigned underlying type is widened.
    EXPECT_TRUE (u.adapter.getValue().isInt());
    EXPECT_EQ (static_cast<int> (u.adapter.getValue()), 255);

    Probe<Signed, true> s;
    s.stored = static_cast<Signed> (-1);
    EXPECT_EQ (static_cast<int> (s.adapter.getValue()), -1);

    u.adapter.setValue (255);
    EXPECT_EQ (u.written, static_cast<Unsigned> (255));
    s.adapter.setValue (-128);
    EXPECT_EQ (s.written, static_cast<Signed> (-128));

    // Values the byte cannot hold never wrap into another value.
    for (const juce::var& v : {juce::var (256), juce::var (300), juce::var (-1), juce::var (1e10)})
        u.adapter.setValue (v);
    for (const juce::var& v : {juce::var (128), juce::var (-129)})
        s.adapter.setValue (v);
    // Only the in-range writes of 255 and -128 reached the setters: the unsigned enumeration takes
    // 0 to 255 and the signed one -128 to 127.
    EXPECT_EQ (u.writes, 1);
    EXPECT_EQ (s.writes, 1);
}

TEST (ValueAdapter, capabilitiesAndNullValues)
{
    dev::Value<double, false> readOnly ([] { return 1.5; });
    EXPECT_TRUE (readOnly.readonly());
    EXPECT_FALSE (readOnly.checkable());
    EXPECT_EQ (static_cast<double> (readOnly.getValue()), 1.5);
    EXPECT_TRUE (readOnly.getNull().isDouble());

    // Given a checker, the adapter is checkable, and isValueChanged returns what the checker
    // returns.
    dev::Value<bool, false> full ([] { return true; }, [] (bool) {}, [] { return true; });
    EXPECT_FALSE (full.readonly());
    EXPECT_TRUE (full.checkable());
    EXPECT_TRUE (full.isValueChanged());
    EXPECT_TRUE (full.getNull().isBool());

    // Each null carries the adapter's type, so an enumeration's null is an int, like a plain
    // int's.
    EXPECT_TRUE ((Probe<Unsigned, true>().adapter.getNull().isInt()));
    EXPECT_TRUE (Probe<int>().adapter.getNull().isInt());

    int runs = 0;
    dev::Value<void, false> action ([&runs] { ++runs; });
    EXPECT_FALSE (action.readonly());
    EXPECT_FALSE (action.checkable());
    EXPECT_FALSE (action.isValueChanged());
    EXPECT_TRUE (action.getValue().isVoid());
    EXPECT_TRUE (action.getNull().isVoid());
    // The action ignores its argument and runs on every call, whether the argument is void or not.
    action.setValue (juce::var());
    action.setValue (7);
    EXPECT_EQ (runs, 2);
}
