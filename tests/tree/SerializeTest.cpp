/*
 * Tests for the serialize helpers and TreeData's write queue. The helpers turn a tree::Group into
 * a juce::DynamicObject, write such an object back into the group's value tree, and round numbers
 * to the steps a device stores. Each test builds a fresh sample tree over Memory, which counts the
 * device's reads, writes and actions. The chunk writer tests check how writes are split across
 * update ticks and how the bulkWrite flag is set and restored.
 */
#include "TreeSupport.h"

#include "tree/Serialize.h"
#include "tree/TreeData.h"

#include <gtest/gtest.h>

using namespace tree_testing;
using sorvik::ref::Path;

namespace
{
/** Counts every property change anywhere in a value tree. */
struct TreeChanges : juce::ValueTree::Listener
{
    // Registers itself on the tree; the destructor removes the listener before the tree copy goes
    // away.
    explicit TreeChanges (juce::ValueTree t)
        : tree (std::move (t))
    {
        tree.addListener (this);
    }
    ~TreeChanges() override { tree.removeListener (this); }
    // Only property changes are counted; child and parent changes are ignored.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++calls; }

    juce::ValueTree tree;
    int calls = 0;
};

juce::DynamicObject::Ptr parse (const char* json)
{
    auto parsed = juce::JSON::parse (juce::String (json));
    // getDynamicObject gives null for anything but an object; every text passed in here is an
    // object.
    return parsed.getDynamicObject();
}

juce::String toJson (const juce::DynamicObject::Ptr& object)
{
    // The true argument asks for single-line output, which matches the expected strings.
    return juce::JSON::toString (juce::var (object.get()), true);
}

struct Serialize : ::testing::Test
{
    Memory memory;
    tree::TreeData data;

    Serialize() { data.root = makeSampleTree (memory); }

    juce::ValueTree input1() const { return data.root->getTree().getChildWithName (id::Input1); }
};
} // namespace

TEST_F (Serialize, groupToObjectKeepsWritablePropertiesAndLeavesOutExcludedNamesAtAnyDepth)
{
    // Read-only Level is left out, and the AutoGain action appears as null.
    EXPECT_EQ (toJson (serialize::propertyTreeToDynamicObject (data.root.get(), {})),
               R"({"Input1": {"Volume": 5, "PhantomPower": false, "AutoGain": null}, "Input2": {"Volume": 5}, )"
               R"("HardwareBox": {"SampleRate": 48000}})");

    // Excluded names are dropped at every level: all of HardwareBox, and Volume in each group,
    // which leaves Input2 as an empty object.
    EXPECT_EQ (toJson (serialize::propertyTreeToDynamicObject (data.root.get(), {id::HardwareBox, id::Volume})),
               R"({"Input1": {"PhantomPower": false, "AutoGain": null}, "Input2": {}})");

    EXPECT_EQ (toJson (serialize::propertyTreeToDynamicObject (nullptr, {})), "{}");
}

TEST_F (Serialize, objectToTreeConvertsNumbersToTheStoredTypeAndSkipsWhatDoesNotFit)
{
    auto volume = tree::findProperty (data.root.get(), Path ({id::Main, id::Input1, id::Volume}));
    auto box = data.root->getTree().getChildWithName (id::HardwareBox);

    // The object mixes fitting and unfitting entries. These include a string where a group is, an
    // object named after a property, an unknown group, and a string for a numeric property.
    auto object = parse (R"({
        "Input1": {"Volume": 7.9, "PhantomPower": 2, "Level": 0, "AutoGain": 1, "Unknown": 3},
        "Input2": "not an object",
        "Volume": {"Volume": 1},
        "Missing": {"Volume": 1},
        "HardwareBox": {"SampleRate": "44100"}
    })");
    serialize::writeDynamicObjectValuesIntoValueTree (data.root->getTree(), *object);

    // 7.9 becomes 7 on the int property, so the fraction is cut off rather than rounded.
    EXPECT_EQ (memory.volume, 7); // a double onto an int property
    EXPECT_TRUE (volume->getStoredValue().isInt());
    EXPECT_TRUE (memory.phantom);                               // a number onto a bool property
    // Level is read-only, so the tree stores 0 while the device keeps -12.5 until the pull below.
    EXPECT_EQ (static_cast<double> (input1()[id::Level]), 0.0); // read-only: the tree changes...
    EXPECT_EQ (memory.level, -12.5);                            // ...the device does not
    EXPECT_EQ (memory.actions, 0);                              // a number onto a void action
    EXPECT_FALSE (input1().hasProperty ("Unknown"));
    EXPECT_EQ (memory.rate, 48000); // a string onto a number
    // A value that is not an object does not become a property on the parent.
    EXPECT_FALSE (data.root->getTree().hasProperty ("Input2"));
    EXPECT_EQ (box.getNumProperties(), 1);

    data.root->pullValues();
    EXPECT_EQ (static_cast<double> (input1()[id::Level]), -12.5);
}

TEST_F (Serialize, numbersAndBooleansOntoADoubleProperty)
{
    // A double adapter with only a getter; the write lands in the tree either way.
    auto g = tree::Group::make (id::Main, {{id::Gain, dev::Value<double, false> ([] { return 0.5; })}});
    auto one = parse (R"({"Gain": 1})");
    serialize::writeDynamicObjectValuesIntoValueTree (g->getTree(), *one);
    EXPECT_TRUE (g->getTree()[id::Gain].isDouble());
    EXPECT_EQ (static_cast<double> (g->getTree()[id::Gain]), 1.0);

    auto yes = parse (R"({"Gain": true})");
    // Resets the stored value to 0.0 so the boolean write is visible as 1.0.
    g->getTree().setProperty (id::Gain, 0.0, nullptr);
    serialize::writeDynamicObjectValuesIntoValueTree (g->getTree(), *yes);
    EXPECT_EQ (static_cast<double> (g->getTree()[id::Gain]), 1.0);
}

TEST_F (Serialize, writingBackTheGroupsOwnObjectChangesNothing)
{
    // Serialized before the listener is attached, so only the write-back can count as a change.
    auto object = serialize::propertyTreeToDynamicObject (data.root.get(), {});
    const int setsBefore = memory.sets;
    TreeChanges changes (data.root->getTree());

    serialize::writeDynamicObjectValuesIntoValueTree (data.root->getTree(), *object);

    EXPECT_EQ (changes.calls, 0);
    EXPECT_EQ (memory.sets, setsBefore);
    EXPECT_EQ (memory.actions, 0);
}

TEST_F (Serialize, aNumberThatReachesAPropertyGoesToTheNearestValueItsDeviceStores)
{
    // With quarters, 0.3 rounds to 0.25; with halves, it rounds to 0.5. This shows which group's
    // steps were used. The constants are static so the stored reference stays valid.
    static constexpr dev::StoredSteps halves{0.5, -10.0, 10.0}, quarters{0.25, -10.0, 10.0};
    const auto stepped = [] (double step) {
        return dev::Value<double, false> ([] { return 0.0; }, [] (double) {})
            .storedIn (step == 0.5 ? halves : quarters);
    };
    // The band's steps differ from its parent's: a member rounded by the wrong property shows.
    auto band = tree::Group::make (id::Channel1, {{id::Gain, stepped (0.5)}});
    auto group = tree::Group::make (id::Main,
                                    {
                                        {id::Gain, stepped (0.25)},
                                        {id::Threshold, stepped (0.25)},
                                        {id::Ratio, stepped (0.25)},
                                        {id::Makeup, stepped (0.25)},
                                        {id::Attack, dev::Value<int, false> ([] { return 0; }, [] (int) {})},
                                        {id::Active, dev::Value<bool, false> ([] { return false; }, [] (bool) {})},
                                        {id::Level, dev::Value<double, false> ([] { return 0.0; })},
                                    },
                                    {std::move (band)});

    auto object = parse (R"({"Gain": 0.3, "Threshold": true, "Ratio": "0.3", "Makeup": {"Gain": 0.3}, "Attack": 7.6,
        "Active": 0.3, "Level": 0.3, "Unknown": 0.3, "Channel1": {"Gain": 0.3}, "Channel2": {"Gain": 0.3}})");
    // Rounds the numbers inside the object in place, following the group's properties and child
    // groups by name.
    serialize::roundToStoredValues (*group, *object);

    const struct
    {
        std::vector<const char*> path;
        juce::var after;
    } members[] = {
        {{"Gain"}, 0.25},
        {{"Threshold"}, true},       // a switch's value is no number
        {{"Ratio"}, "0.3"},          // nor is a text
        {{"Makeup", "Gain"}, 0.3},   // an object where a property is
        {{"Attack"}, 7.6},           // the whole number's property converts it when it is written
        {{"Active"}, 0.3},           // and so does a switch
        {{"Level"}, 0.3},            // an adapter without steps
        {{"Unknown"}, 0.3},          // no property of the name
        {{"Channel1", "Gain"}, 0.5}, // the child group's own steps
        {{"Channel2", "Gain"}, 0.3}, // no group of the name
    };
    for (const auto& m : members)
    {
        // Walks the nested names; a name that is not there yields a void var, which fails the
        // comparison.
        juce::var value (object.get());
        for (const auto* name : m.path)
            value = value[name];
        // The type must match too, so the double 0.3 differs from the string "0.3", and 7.6 must
        // stay a double.
        EXPECT_TRUE (value.equalsWithSameType (m.after)) << m.path.back() << ": " << value.toString();
    }
}

TEST_F (Serialize, chunkWriterAppliesTenWritesPerTickAsABulkWrite)
{
    auto target = input1();
    for (int i = 1; i <= 25; ++i)
        data.chunkWriter->add ({target, id::Volume, i});
    // With 26 entries queued, one tick applies ten and leaves 16, starting at value 11. The
    // invalid entry is reached on the third tick and produces no write.
    data.chunkWriter->add ({juce::ValueTree(), id::Volume, 99}); // an invalid target is dropped

    std::vector<bool> bulkDuringWrites;
    // The true argument makes the Value update synchronously, so the listener sees the flag during
    // each write.
    auto volume = target.getPropertyAsValue (id::Volume, nullptr, true);
    struct Watch : juce::Value::Listener
    {
        std::function<void()> fn;
        void valueChanged (juce::Value&) override { fn(); }
    } watch;
    watch.fn = [&] { bulkDuringWrites.push_back (data.bulkWrite); };
    volume.addListener (&watch);

    // The first tick writes values 1 to 10, so the device ends at 10 and the flag is cleared
    // afterwards.
    data.update();
    EXPECT_EQ (memory.volume, 10);
    ASSERT_EQ (data.chunkWriter->size(), 16u);
    EXPECT_EQ (static_cast<int> (data.chunkWriter->writes.front().value), 11);
    EXPECT_FALSE (data.bulkWrite);

    data.update();
    data.update();
    EXPECT_EQ (memory.volume, 25);
    EXPECT_TRUE (data.chunkWriter->empty());
    // Exactly 25 notifications, all during a bulk write; the invalid entry caused none.
    EXPECT_EQ (bulkDuringWrites, std::vector<bool> (25, true));

    // With nothing queued the flag is left alone and the tick only pulls.
    data.bulkWrite = true;
    memory.volume = 3;
    data.update();
    EXPECT_TRUE (data.bulkWrite);
    EXPECT_EQ (static_cast<int> (target[id::Volume]), 3);
    volume.removeListener (&watch);
}

TEST_F (Serialize, scopedBulkWriteRestoresTheFlag)
{
    {
        tree::ScopedBulkWrite outer (data);
        {
            // On destruction, each scope restores the flag it found, so the inner one leaves it
            // true and only the outer one clears it.
            tree::ScopedBulkWrite inner (data);
            EXPECT_TRUE (data.bulkWrite);
        }
        EXPECT_TRUE (data.bulkWrite);
    }
    EXPECT_FALSE (data.bulkWrite);
}
