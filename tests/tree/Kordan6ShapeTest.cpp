/*
 * Checks the layout of the built tree and what building it does to the device. survey walks the
 * tree depth-first into a Census keyed by slash path, with the root as the empty string. It
 * records each group's properties and child groups in order and counts properties by kind and
 * value type. expectedShapes builds the map to compare against from shared name lists, one set
 * shared by Input1 and Input2 and another by the six channels. A third test builds a second tree
 * over the rig's device and compares every device image before and after.
 */
#include "Kordan6Fixture.h"

#include <map>

using namespace tree_testing;
using Names = std::vector<std::string>;

namespace
{
/** A group's own properties and its child groups, each in the order the tree keeps them. */
struct Shape
{
    Names properties;
    Names children;
};

const Names inputProperties{"Volume",
                            "Level",
                            "FaderMixA",
                            "FaderMixB",
                            "PhantomPower",
                            "HighPassFilter",
                            "PhaseFlip",
                            "StartGainCalibration",
                            "StartNoiseLevelCalibration",
                            "Clipping",
                            "CalibrationStatus",
                            "MixAMute",
                            "MixBMute",
                            "MixABLinked",
                            "Mute"};
const Names compressorProperties{"Active", "Threshold",  "Ratio", "Attack", "Release",
                                 "Makeup", "AutoMakeup", "Gain",  "InLevel"};
const Names expanderProperties{"Active", "Threshold", "Ratio", "Reduction", "Attack", "Release", "Gain", "InLevel"};
const Names bandProperties{"Enabled", "Frequency", "Type", "Gain", "Q"};
const Names channelProperties{"FaderMixA", "FaderMixB", "LeftLevel",   "RightLevel",
                              "MixAMute",  "MixBMute",  "MixABLinked", "DuckerActive"};
const Names duckerProperties{"Active", "Threshold", "GainReduction", "Attack",    "Release",
                             "Gain",   "InLevel",   "DuckerButtons", "LeftLevel", "RightLevel"};
const Names busProperties{"Volume", "Enabled", "InLevel", "Gain"};
const Names loopbackProperties{"Source", "Volume", "LeftLevel", "RightLevel"};
const Names hardwareOutputProperties{"Source", "Volume", "LeftLevel", "RightLevel", "Mute"};

std::map<std::string, Shape> expectedShapes()
{
    std::map<std::string, Shape> shapes{
        {"",
         {{"Input12StereoLinked"},
          {"Input1", "Input2", "AuxIn", "MobileIn", "Out12", "Out34", "Out56", "Out78", "MixerA", "MixerB", "Loopback",
           "Loopback2", "Loopback3", "Speakers", "Headphone1", "Headphone2", "MobileOut", "HardwareBox"}}},
        {"MixerA", {busProperties, {}}},
        {"MixerB", {busProperties, {}}},
        {"HardwareBox",
         {{"SampleRate", "BufferSize", "MasterSliderMap", "LEDBrightness", "MobileStatus", "Input12Source",
           "MobileStreamingMode"},
          {}}},
    };
    // Both inputs get the same layout of eight groups: the input, its three processors and the
    // four bands under Equalizer.
    for (const std::string input : {"Input1", "Input2"})
    {
        shapes[input] = {inputProperties, {"Compressor", "Expander", "Equalizer"}};
        shapes[input + "/Compressor"] = {compressorProperties, {}};
        shapes[input + "/Expander"] = {expanderProperties, {}};
        shapes[input + "/Equalizer"] = {{"Active", "Gain", "InLevel", "OutLevel"},
                                        {"Channel1", "Channel2", "Channel3", "Channel4"}};
        for (const std::string band : {"Channel1", "Channel2", "Channel3", "Channel4"})
            shapes[input + "/Equalizer/" + band] = {bandProperties, {}};
    }
    for (const std::string channel : {"AuxIn", "MobileIn", "Out12", "Out34", "Out56", "Out78"})
    {
        auto properties = channelProperties;
        // Only AuxIn has Connected, inserted at index 4 so that it follows RightLevel and comes
        // before MixAMute.
        if (channel == "AuxIn")
            properties.insert (properties.begin() + 4, "Connected");
        shapes[channel] = {properties, {"Ducker"}};
        shapes[channel + "/Ducker"] = {duckerProperties, {}};
    }
    for (const std::string loopback : {"Loopback", "Loopback2", "Loopback3"})
        shapes[loopback] = {loopbackProperties, {}};
    for (const std::string output : {"Speakers", "Headphone1", "Headphone2", "MobileOut"})
        shapes[output] = {hardwareOutputProperties, {}};
    return shapes;
}

// Totals gathered across the whole walk: actions, readOnly and readWrite split the properties
// between them, and uncheckedReadWrite is a subset of readWrite.
struct Census
{
    std::map<std::string, Shape> shapes;
    int readWrite = 0, readOnly = 0, actions = 0, uncheckedReadWrite = 0;
    int doubles = 0, bools = 0, ints = 0;
};

void survey (const sorvik::tree::Group& group, const std::string& path, Census& c)
{
    // operator[] creates the entry before any item is looked at, so a group with no items still
    // counts among the shapes.
    auto& shape = c.shapes[path];
    for (int n = 0; n < group.getNumSubItems(); ++n)
    {
        auto* item = group.getSubItem (n);
        const auto name = item->Id().toString().toStdString();
        // Groups are recursed into at once, so the map fills depth-first; a child's path is its
        // bare name at the root, and otherwise the parent's path plus "/" and the name.
        if (auto* child = dynamic_cast<sorvik::tree::Group*> (item))
        {
            shape.children.push_back (name);
            survey (*child, path.empty() ? name : path + "/" + name, c);
            continue;
        }
        // Within a group, every property must come before the first child group.
        EXPECT_TRUE (shape.children.empty()) << path << ": property " << name << " after a child group";
        shape.properties.push_back (name);

        // An item that is neither a Group nor a Property makes this reference cast throw
        // std::bad_cast.
        auto& p = dynamic_cast<sorvik::tree::Property&> (*item);
        const auto value = p.getStoredValue();
        // A void stored value marks an action and is tested before the read-only check, so an
        // action never counts as read-only or read-write.
        if (value.isVoid())
            ++c.actions;
        else if (p.isReadOnly())
            ++c.readOnly;
        else
            ++c.readWrite, c.uncheckedReadWrite += p.isCheckable() ? 0 : 1;
        // Void values match none of these, so the three type counts add up to the properties minus
        // the actions.
        c.doubles += value.isDouble() ? 1 : 0;
        c.bools += value.isBool() ? 1 : 0;
        c.ints += value.isInt() ? 1 : 0;
    }
}
} // namespace

TEST_F (Kordan6Tree, groupsAndPropertiesInTheirOrder)
{
    Census c;
    EXPECT_EQ (root->Id(), sorvik::id::Main);
    survey (*root, "", c);

    const auto expected = expectedShapes();
    // 39 groups: the root, MixerA, MixerB and HardwareBox (4), eight under each input (16), six
    // channels each with a Ducker (12), three loopbacks and four outputs.
    EXPECT_EQ (c.shapes.size(), 39u);
    for (const auto& [path, shape] : expected)
    {
        // ASSERT stops the test here, so the lookups below never insert a missing path into
        // c.shapes.
        ASSERT_TRUE (c.shapes.count (path)) << path;
        EXPECT_EQ (c.shapes[path].properties, shape.properties) << path;
        EXPECT_EQ (c.shapes[path].children, shape.children) << path;
    }
    EXPECT_EQ (c.shapes.size(), expected.size());

    // 269 properties: 16 on the root, the mixers and HardwareBox, 56 per input (112), 49 on the
    // channels plus 60 in their duckers, 12 on loopbacks and 20 on outputs.
    EXPECT_EQ (c.readWrite + c.readOnly + c.actions, 269);
    EXPECT_EQ (c.readWrite, 191);
    EXPECT_EQ (c.readOnly, 74);
    // The four actions are the two calibration starts of each input; 135 + 71 + 59 = 265 leaves
    // exactly those four without a type.
    EXPECT_EQ (c.actions, 4);
    EXPECT_EQ (c.uncheckedReadWrite, 2); // the two automatic make-up switches
    EXPECT_EQ (c.doubles, 135);
    EXPECT_EQ (c.bools, 71);
    EXPECT_EQ (c.ints, 32 + 27); // integers and enumerations
}

TEST_F (Kordan6Tree, valueTreesMirrorTheGroups)
{
    // The ValueTree mirrors the group: one property on Main and 18 children, with HardwareBox last
    // at index 17 as in the group order.
    const auto tree = root->getTree();
    EXPECT_EQ (tree.getType(), sorvik::id::Main);
    ASSERT_EQ (tree.getNumProperties(), 1);
    EXPECT_EQ (tree.getPropertyName (0), sorvik::id::Input12StereoLinked);
    ASSERT_EQ (tree.getNumChildren(), 18);
    EXPECT_EQ (tree.getChild (17).getType(), sorvik::id::HardwareBox);

    // Like-named groups are told apart by path.
    auto* first = sorvik::tree::findGroup (root.get(), pathOf ("Input1/Compressor"));
    auto* second = sorvik::tree::findGroup (root.get(), pathOf ("Input2/Compressor"));
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_NE (first, second);
    // Child 0 of Main is Input1, so this ties the first Compressor group to its own place in the
    // ValueTree.
    EXPECT_EQ (first->getTree(), tree.getChild (0).getChildWithName (sorvik::id::Compressor));
    // Loopbacks have no Mute, unlike the hardware outputs, so this path finds nothing.
    EXPECT_EQ (sorvik::tree::findProperty (root.get(), pathOf ("Loopback2/Mute")), nullptr);
}

TEST_F (Kordan6Tree, buildingReadsTheDeviceAndWritesNothing)
{
    // Gathers every image the device keeps: current, previous and desired images of the three
    // writable messages and of sample rate and buffer size, current and previous levels, current
    // status and the pending DSP event.
    const auto snapshot = [this]
    {
        std::vector<std::vector<std::uint32_t>> images;
        const auto add = [&images] (const auto& msg) { images.emplace_back (msg.data(), msg.data() + msg.size()); };
        for (auto which : {SRK::Image::current, SRK::Image::previous, SRK::Image::desired})
        {
            add (device.settings.copy (which));
            add (device.mixer.copy (which));
            add (device.processor.copy (which));
            images.push_back ({device.sampleRate.get (which), device.bufferSize.get (which)});
        }
        for (auto which : {SRK::Image::current, SRK::Image::previous})
            add (device.levels.copy (which));
        add (device.status.copy (SRK::Image::current));
        add (device.dspEvent.copy());
        return images;
    };

    poke (Msg::processor, 130, 2, -5120); // compressor 1 threshold −20 dB
    // Mixer byte 64 set to 1 turns Input12StereoLinked on, and -2560 at levels offset 88 is
    // Input1/Level at -10 dB, as the reads below check.
    poke (Msg::mixer, 64, 1, 1);
    poke (Msg::levels, 88, 2, -2560);
    refresh();
    const auto before = snapshot();
    // A second tree over the same device; the snapshot must not move while it is built.
    const auto second = sorvik::tree::buildKordan6Tree (&device);
    EXPECT_EQ (snapshot(), before);

    // The first values are the device's.
    const auto read = [&second] (std::string_view path)
    { return sorvik::tree::findProperty (second.get(), pathOf (path))->getStoredValue(); };
    EXPECT_EQ (static_cast<double> (read ("Input1/Compressor/Threshold")), -20.0);
    EXPECT_TRUE (static_cast<bool> (read ("Input12StereoLinked")));
    EXPECT_EQ (static_cast<double> (read ("Input1/Level")), -10.0);
    EXPECT_FALSE (static_cast<bool> (read ("Input1/Compressor/AutoMakeup")));
}
