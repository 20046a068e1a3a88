#include "TreeSupport.h"

#include <gtest/gtest.h>

using namespace tree_testing;
using sorvik::ref::Path;

namespace
{
/** Counts the notifications a value sends. */
struct Counter : juce::Value::Listener
{
    explicit Counter (juce::Value& v)
        : value (v)
    {
        value.addListener (this);
    }
    ~Counter() override { value.removeListener (this); }
    void valueChanged (juce::Value&) override { ++calls; }

    juce::Value& value;
    int calls = 0;
};

struct TreeItems : ::testing::Test
{
    Memory memory;
    std::unique_ptr<tree::Group> root = makeSampleTree (memory);

    tree::Property& property (std::initializer_list<juce::Identifier> path)
    {
        auto* p = tree::findProperty (root.get(), Path (path));
        if (p == nullptr)
            throw std::runtime_error ("no property");
        return *p;
    }
};
} // namespace

TEST_F (TreeItems, buildingReadsEachAdapterOnceAndWritesNothing)
{
    EXPECT_EQ (memory.gets, 5); // Volume, PhantomPower, Level, Volume, SampleRate; the action is not read
    EXPECT_EQ (memory.sets, 0);
    EXPECT_EQ (memory.actions, 0);

    const auto tree = root->getTree();
    EXPECT_EQ (tree.getType(), id::Main);
    ASSERT_EQ (tree.getNumChildren(), 3);
    const auto input1 = tree.getChild (0);
    EXPECT_EQ (input1.getType(), id::Input1);
    EXPECT_EQ (input1.getNumProperties(), 4);
    EXPECT_EQ (input1.getPropertyName (2), id::Level);
    EXPECT_EQ (static_cast<double> (input1[id::Level]), -12.5);

    const tree::Group empty (juce::Identifier ("Empty"), {});
    EXPECT_EQ (empty.getTree().getNumProperties(), 0);
    EXPECT_EQ (empty.getNumSubItems(), 0);
}

TEST_F (TreeItems, lookupByPath)
{
    EXPECT_EQ (tree::findItem (root.get(), Path ({id::Main})), root.get());
    EXPECT_EQ (tree::findGroup (root.get(), Path ({id::Main, id::Input2}))->Id(), id::Input2);
    EXPECT_EQ (property ({id::Main, id::Input2, id::Volume}).Id(), id::Volume);
    // The relative flag is not read.
    EXPECT_NE (tree::findProperty (root.get(), Path ({id::Main, id::Input1, id::Volume}, false)), nullptr);

    const Path nothing[] = {
        Path(),
        Path ({id::Input1}),
        Path ({id::Main, id::Input1, id::Volume, id::Gain}), // past a property
        Path ({id::Main, id::Input1, id::Name}),
        Path ({id::Main, id::Volume}),
    };
    for (const auto& p : nothing)
        EXPECT_EQ (tree::findItem (root.get(), p), nullptr) << p.toString ("/");
}

TEST_F (TreeItems, writesReachTheDeviceWithinTheCallUnlessReadOnly)
{
    auto& volume = property ({id::Main, id::Input1, id::Volume});
    volume.getValueObject() = 8;
    EXPECT_EQ (memory.volume, 8);
    EXPECT_EQ (memory.sets, 1);

    // A double equal to the int is no change of the value: no setter call.
    volume.getValueObject() = 8.0;
    EXPECT_EQ (memory.sets, 1);

    // A read-only property changes in the tree only; the pull puts the device's value back.
    auto& level = property ({id::Main, id::Input1, id::Level});
    level.getValueObject() = 3.0;
    EXPECT_EQ (memory.level, -12.5);
    EXPECT_EQ (memory.sets, 1);
    root->pullValues();
    EXPECT_EQ (static_cast<double> (level.getValueObject().getValue()), -12.5);
}

TEST (TreeItemsImages, aWriteBackToTheReportedValueReplacesAWriteNotYetSent)
{
    // As on the interfaces: the getter reads what the device last reported, the setter
    // fills the image that the next exchange sends.
    int current = 0, desired = 0;
    auto group = tree::Group::make (
        id::Input1, {{id::Volume, dev::Value<int, false> ([&] { return current; }, [&] (int x) { desired = x; })}});
    auto* volume = tree::findProperty (group.get(), Path ({id::Input1, id::Volume}));
    ASSERT_NE (volume, nullptr);

    volume->getValueObject() = 1; // a mute, say
    EXPECT_EQ (desired, 1);
    volume->getValueObject() = 0; // and undone before the exchange
    EXPECT_EQ (desired, 0) << "the undo was dropped and the first write would reach the interface";

    // A value the pull stores is not written back over what waits to be sent.
    desired = 7;
    current = 3;
    group->pullValues();
    EXPECT_EQ (static_cast<int> (volume->getValueObject().getValue()), 3);
    EXPECT_EQ (desired, 7);
}

TEST_F (TreeItems, pullNotifiesOnlyWhatChanged)
{
    auto& volume = property ({id::Main, id::Input1, id::Volume});
    auto& phantom = property ({id::Main, id::Input1, id::PhantomPower});
    Counter volumeCalls (volume.getValueObject()), phantomCalls (phantom.getValueObject());

    root->pullValues();
    EXPECT_EQ (volumeCalls.calls + phantomCalls.calls, 0);

    // An int 1 from the adapter against a stored double 1.0 counts as equal.
    memory.volume = 1;
    volume.getValueObject() = 1.0;
    volumeCalls.calls = 0;
    root->pullValues();
    EXPECT_EQ (volumeCalls.calls, 0);

    memory.phantom = true;
    const int setsBefore = memory.sets;
    root->pullValues();
    EXPECT_EQ (phantomCalls.calls, 1);
    EXPECT_TRUE (static_cast<bool> (phantom.getValueObject().getValue()));
    EXPECT_EQ (memory.sets, setsBefore); // the pulled value is not written back
}

TEST_F (TreeItems, anActionFiresOncePerWrite)
{
    auto& autoGain = property ({id::Main, id::Input1, id::AutoGain});
    auto& value = autoGain.getValueObject();
    EXPECT_TRUE (value.getValue().isVoid());

    value = 0;
    value = 0; // the same value again before a pull
    EXPECT_EQ (memory.actions, 1);

    root->pullValues(); // void again, which runs nothing
    EXPECT_TRUE (value.getValue().isVoid());
    EXPECT_EQ (memory.actions, 1);

    value = 0;
    EXPECT_EQ (memory.actions, 2);
    value = juce::var();
    EXPECT_EQ (memory.actions, 2);
}

namespace
{
/** A group over "device memory" the test controls, counting the reads of Volume. */
struct DeviceMemory : ::testing::Test
{
    int current = 3, desired = 3, clip = 0, reads = 0;
    std::unique_ptr<tree::Group> group = tree::Group::make (
        id::Input1,
        {{id::Volume, dev::Value<int, false> ([this] { return ++reads, current; }, [this] (int x) { desired = x; })},
         {id::Gain, dev::Value<int, false> ([this] { return clip; })}},
        {tree::Group::make (id::Input2, {{id::Level, dev::Value<int, false> ([this] { return clip; })}})});

    juce::Value& value (const juce::Identifier& g, const juce::Identifier& p)
    {
        return tree::findProperty (group.get(), Path ({id::Input1, g, p}))->getValueObject();
    }
    juce::Value& volume()
    {
        return tree::findProperty (group.get(), Path ({id::Input1, id::Volume}))->getValueObject();
    }
    int shown() { return static_cast<int> (volume().getValue()); }
};
} // namespace

TEST_F (DeviceMemory, everyPullReadsEveryPropertyAndTakesWhatChangedAtOnce)
{
    const int built = reads;
    group->pullValues();
    group->pullValues();
    EXPECT_EQ (reads, built + 2);

    current = 4;
    clip = 1;
    group->pullValues();
    EXPECT_EQ (shown(), 4);
    EXPECT_EQ (static_cast<int> (tree::findProperty (group.get(), Path ({id::Input1, id::Gain}))->getStoredValue()), 1);
    EXPECT_EQ (static_cast<int> (value (id::Input2, id::Level).getValue()), 1);
    EXPECT_EQ (desired, 3) << "a pulled value is not written back";
}

TEST_F (DeviceMemory, theNextPullTakesBackAWriteTheDeviceDidNotTake)
{
    // The interface kept its own value: the write is taken back.
    volume() = 9;
    EXPECT_EQ (desired, 9);
    group->pullValues();
    EXPECT_EQ (shown(), 3);
    EXPECT_EQ (desired, 9) << "the pulled value was written back";

    // So is a write a control makes while the pull tells it of another change.
    struct WriteOnClip : juce::Value::Listener
    {
        juce::Value& target;
        explicit WriteOnClip (juce::Value& t)
            : target (t)
        {
        }
        void valueChanged (juce::Value&) override { target = 7; }
    } writer (volume());
    auto& clipValue = tree::findProperty (group.get(), Path ({id::Input1, id::Gain}))->getValueObject();
    clipValue.addListener (&writer);
    clip = 2;
    group->pullValues();
    clipValue.removeListener (&writer);
    EXPECT_EQ (shown(), 7);
    group->pullValues();
    EXPECT_EQ (shown(), 3);
}

TEST_F (DeviceMemory, aPullCutShortByAnExceptionLeavesTheRestToTheNextPull)
{
    bool fail = false;
    auto throwing = tree::Group::make (id::Main, {{id::Volume, dev::Value<int, false> ([this] { return current; })},
                                                  {id::Gain, dev::Value<int, false> (
                                                                 [&fail]
                                                                 {
                                                                     if (std::exchange (fail, false))
                                                                         throw std::runtime_error ("transfer failed");
                                                                     return 0;
                                                                 })},
                                                  {id::Level, dev::Value<int, false> ([this] { return current; })}});
    fail = true;
    current = 5;
    EXPECT_THROW (throwing->pullValues(), std::runtime_error);
    throwing->pullValues();
    const auto level = tree::findProperty (throwing.get(), Path ({id::Main, id::Level}))->getStoredValue();
    EXPECT_EQ (static_cast<int> (level), 5) << "the property after the failed read was skipped for good";
}
