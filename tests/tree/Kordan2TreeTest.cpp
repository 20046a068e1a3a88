/*
 * Tests the Kordan2 tree through its fixture. The fixture places raw bytes in the interface (poke,
 * pokeSettings), runs a tick and pull (refresh), reads and sets properties (valueOf, set) and
 * reads the desired settings image (settingsField). Two tables drive the plain conversions:
 * readRows checks getters against raw settings or status fields, and writeRows checks what setters
 * leave in the desired image. Properties with their own conversions are named in specialProperties
 * and get separate tests below. The coverage test ties the tables and that set to the tree, so a
 * new property needs a row or a name in the set.
 */
#include "Kordan2Fixture.h"

#include <set>
#include <tuple>

using namespace tree_testing;
namespace id = sorvik::id;
using juce::Identifier;

namespace
{
/** Where a property's raw value lives: a settings field by name, or a status field by offset and width. */
struct Field
{
    // Settings field name for a settings row; status() leaves it empty, and the read test then
    // pokes the status message at statusOffset instead.
    std::string_view settings;
    // Offset and width matter only for status rows; settings rows keep these defaults.
    int statusOffset = -1;
    int statusBytes = 0;
};

// Builds a settings row's Field from its name alone.
Field settings (std::string_view name)
{
    return {name};
}

// Builds a status row's Field: no settings name, plus the byte offset and width to poke.
Field status (int offset, int bytes)
{
    return {{}, offset, bytes};
}

// Joins group and property as "Group/Name", the form the coverage test compares with
// specialProperties.
std::string nameOf (const Identifier& group, const Identifier& name)
{
    return (group.toString() + "/" + name.toString()).toStdString();
}

/** Reads: the raw field value and the value the property then holds. */
struct ReadRow
{
    Identifier group, name;
    Field where;
    // Raw integer placed in the field; for status rows it is written over statusBytes bytes.
    std::int64_t raw;
    // Compared by value and by type, so a row expecting 1.0 fails if the property returns true,
    // and 2 (int) differs from 2.0.
    juce::var reads;
};

/** Writes: the field's raw value before, the value written and the raw value the desired image then holds. */
struct WriteRow
{
    Identifier group, name;
    // Only a settings name: every write row targets a settings field, because setters edit the
    // desired settings image.
    std::string_view field;
    // Raw value poked before the write, so rows can show a write that clears a field (mute 1 to 0)
    // or is refused and leaves it (CustomButton 9 kept).
    std::int64_t before;
    juce::var written;
    // Raw value expected in the desired image after set; settingsField reads it back.
    std::int64_t stores;
};

// Short names for the groups in the tables.
const Identifier &mic = id::Microphone, &inst = id::Instrument, &loop = id::Loopback, &spk = id::Speaker,
                 &hp = id::Headphone, &mon = id::Monitor, &box = id::HardwareBox;

// Decibel fields hold 1/256 dB: mic gain 21760/256 reads 85.0, and -256 reads -1.0 unclamped.
// Levels clamp: 512 (2 dB) reads 0.0 and -17920 (-70 dB) reads -60.0. Balance is negated, so 768
// reads -3.0. Dim 7 reads 1.0 as a double, and flags read as bools.
const std::vector<ReadRow>& readRows()
{
    // Built once on first call; both the coverage test and the read test walk the same vector.
    static const std::vector<ReadRow> rows{
        {mic, id::Volume, settings ("mic/gain"), 21760, 85.0},
        {mic, id::Volume, settings ("mic/gain"), -256, -1.0}, // the getter sets no limit
        {mic, id::Level, status (0, 2), 512, 0.0},
        {mic, id::Level, status (0, 2), -17920, -60.0},
        {mic, id::Level, status (0, 2), -3200, -12.5},
        {mic, id::PhantomPower, settings ("mic/phantom_enabled"), 3, true},
        {mic, id::HighPassFilter, settings ("mic/hpf_enabled"), 1, true},
        {mic, id::ClipGain, settings ("mic/peakward_enabled"), 1, true},
        {mic, id::Mute, settings ("mic/mute"), 1, true},
        {mic, id::Gain, status (2, 1), 200, 200.0},
        {mic, id::Denoise, settings ("mic/expander_enabled"), 1, true},
        {mic, id::Compress, settings ("mic/compressor_enabled"), 1, true},
        {mic, id::AutoSetupProgress, status (36, 1), 77, 77.0},
        {inst, id::Volume, settings ("inst/gain"), 15360, 60.0},
        {inst, id::Level, status (9, 2), -3200, -12.5},
        {inst, id::HighPassFilter, settings ("inst/hpf_enabled"), 1, true},
        {inst, id::ClipGain, settings ("inst/peakward_enabled"), 1, true},
        {inst, id::Mute, settings ("inst/mute"), 1, true},
        {inst, id::Gain, status (11, 1), 255, 255.0},
        {inst, id::Denoise, settings ("inst/expander_enabled"), 1, true},
        {inst, id::Compress, settings ("inst/compressor_enabled"), 1, true},
        {inst, id::AutoSetupProgress, status (36, 1), 100, 100.0},
        {loop, id::LeftLevel, status (18, 2), -2560, -10.0},
        {loop, id::RightLevel, status (20, 2), -5120, -20.0},
        {loop, id::Mute, settings ("loopback/mute"), 1, true},
        {spk, id::Volume, settings ("speaker/volume"), -1664, -6.5},
        {spk, id::LeftLevel, status (22, 2), -768, -3.0},
        {spk, id::RightLevel, status (24, 2), -1024, -4.0},
        {spk, id::Mute, settings ("speaker/mute"), 1, true},
        {hp, id::Volume, settings ("headphone/volume"), -3840, -15.0},
        {hp, id::LeftLevel, status (26, 2), -1280, -5.0},
        {hp, id::RightLevel, status (28, 2), -1536, -6.0},
        {hp, id::Mute, settings ("headphone/mute"), 1, true},
        {mon, id::Balance, settings ("monitor/balance"), 768, -3.0},
        {mon, id::Dim, settings ("headphone/dim_enabled"), 7, 1.0},
        {mon, id::Mono, settings ("headphone/mono_switch_enabled"), 1, 1.0},
        {box, id::MasterSliderMap, settings ("general/native_vol_mapping"), 2, 2},
        {box, id::ExternalGainControl, settings ("general/gain_lock"), 1, true},
        {box, id::MixToSpeakers, settings ("speaker/source"), 1, 1},
        {box, id::HighImpedanceHeadphone, settings ("headphone/hi_mode_enabled"), 1, true},
        {box, id::HighVolumeSpeaker, settings ("speaker/hg_mode_enabled"), 1, true},
        {box, id::MobileStreaming, settings ("general/mic_inst_mix_enabled"), 1, true},
        {box, id::LEDBrightness, settings ("led/brightness"), 60, 60},
        {box, id::CustomButton, settings ("touch/custom_short"), 14, 14},
        {box, id::CustomButton, settings ("touch/custom_short"), 0xFF, 255}, // unknown bytes pass unchanged
    };
    return rows;
}

const std::vector<WriteRow>& writeRows()
{
    static const std::vector<WriteRow> rows{
        {mic, id::Volume, "mic/gain", 0, 12.7, 3251}, // truncated toward zero
        {mic, id::Volume, "mic/gain", 0, 90.0, 21760},
        {mic, id::Volume, "mic/gain", 256, -3.0, 0},
        {inst, id::Volume, "inst/gain", 0, 61.5, 15360},
        {inst, id::Volume, "inst/gain", 0, 1e300, 15360},
        {spk, id::Volume, "speaker/volume", -256, 2.0, 0},
        {spk, id::Volume, "speaker/volume", 0, -75.0, -15360},
        {spk, id::Volume, "speaker/volume", 0, -6.5, -1664},
        {hp, id::Volume, "headphone/volume", 0, -6.5, -1664},
        {hp, id::Volume, "headphone/volume", 0, -1e9, -15360},
        {mon, id::Balance, "monitor/balance", 0, 1.5, -384},
        {mon, id::Balance, "monitor/balance", 0, -1.5, 384},
        {mon, id::Balance, "monitor/balance", 0, 200.0, -32768}, // beyond ±128 dB: the field's limit, not a wrap
        {mon, id::Balance, "monitor/balance", 0, -200.0, 32767},
        {mon, id::Dim, "headphone/dim_enabled", 0, 0.5, 1},
        {mon, id::Dim, "headphone/dim_enabled", 1, 0.0, 0},
        {mon, id::Mono, "headphone/mono_switch_enabled", 0, 1.0, 1},
        {mic, id::PhantomPower, "mic/phantom_enabled", 0, true, 1},
        {mic, id::HighPassFilter, "mic/hpf_enabled", 0, true, 1},
        {mic, id::ClipGain, "mic/peakward_enabled", 0, true, 1},
        {mic, id::Mute, "mic/mute", 1, false, 0},
        {mic, id::Denoise, "mic/expander_enabled", 0, true, 1},
        {mic, id::Compress, "mic/compressor_enabled", 0, true, 1},
        {inst, id::HighPassFilter, "inst/hpf_enabled", 0, true, 1},
        {inst, id::ClipGain, "inst/peakward_enabled", 0, true, 1},
        {inst, id::Mute, "inst/mute", 0, true, 1},
        {inst, id::Denoise, "inst/expander_enabled", 0, true, 1},
        {inst, id::Compress, "inst/compressor_enabled", 0, true, 1},
        {loop, id::Mute, "loopback/mute", 0, true, 1},
        {spk, id::Mute, "speaker/mute", 0, true, 1},
        {hp, id::Mute, "headphone/mute", 0, true, 1},
        {box, id::ExternalGainControl, "general/gain_lock", 0, true, 1},
        {box, id::HighImpedanceHeadphone, "headphone/hi_mode_enabled", 0, true, 1},
        {box, id::HighVolumeSpeaker, "speaker/hg_mode_enabled", 0, true, 1},
        {box, id::MobileStreaming, "general/mic_inst_mix_enabled", 0, true, 1},
        {box, id::MasterSliderMap, "general/native_vol_mapping", 0, 2, 2},
        {box, id::MixToSpeakers, "speaker/source", 0, 1, 1},
        {box, id::CustomButton, "touch/custom_short", 0, 14, 14},
        {box, id::CustomButton, "touch/custom_short", 9, 300, 9}, // no byte holds 300: refused, not wrapped
        {box, id::LEDBrightness, "led/brightness", 0, 60, 60},
        {box, id::LEDBrightness, "led/brightness", 0, 150, 100},
        {box, id::LEDBrightness, "led/brightness", 0, 300, 100}, // clamped before any narrowing
        {box, id::LEDBrightness, "led/brightness", 50, -5, 0},
    };
    return rows;
}

/** Properties with conversions of their own, tested below the tables. */
const std::set<std::string> specialProperties{
    "Microphone/CleanPreampType",
    "Microphone/WarmPreampType",
    "Microphone/VividPreampType",
    "Instrument/CleanPreampType",
    "Instrument/WarmPreampType",
    "Instrument/VividPreampType",
    "Microphone/AutoSetupResult",
    "Instrument/AutoSetupResult",
    "Microphone/Clipping",
    "Instrument/Clipping",
    "Monitor/MonitorMicrophone",
    "Monitor/MonitorInstrument",
    "HardwareBox/Icons",
    "HardwareBox/Metering",
    "HardwareBox/Mute",
    "HardwareBox/Parameter",
    "HardwareBox/GainReduction",
    "HardwareBox/BufferSize",
    "HardwareBox/SampleRate",
    "Microphone/AutoGain",
    "Microphone/DenoiseMeasurement",
    "Microphone/AutoGainMicPlusInst",
    "Microphone/DenoiseMicPlusInst",
    "Instrument/AutoGain",
    "Instrument/DenoiseMeasurement",
    "HardwareBox/FactoryReset",
    "HardwareBox/ResetLedColors",
};
} // namespace

// Checks the group order and the property count of each group, then sorts every property into one
// of three kinds.
TEST_F (Kordan2Tree, shapeOfTheTree)
{
    struct Expected
    {
        Identifier group;
        int properties;
    };
    // In the order the root is expected to hold them; the counts add up to 68, the same as 44 + 16
    // + 8 below.
    const Expected groups[] = {{id::Microphone, 19}, {id::Instrument, 16}, {id::Loopback, 3},    {id::Speaker, 4},
                               {id::Headphone, 4},   {id::Monitor, 5},     {id::HardwareBox, 17}};

    EXPECT_EQ (root->Id(), id::Main);
    // A fatal check, so the loop below never indexes past the seven entries of groups.
    ASSERT_EQ (root->getNumSubItems(), 7);
    int readWrite = 0, readOnly = 0, actions = 0;
    for (int g = 0; g < 7; ++g)
    {
        // ASSERT_NE below ends the test if a direct child of the root is not a Group.
        auto* group = dynamic_cast<sorvik::tree::Group*> (root->getSubItem (g));
        ASSERT_NE (group, nullptr);
        EXPECT_EQ (group->Id(), groups[g].group);
        EXPECT_EQ (group->getNumSubItems(), groups[g].properties) << group->Id().toString();
        for (int i = 0; i < group->getNumSubItems(); ++i)
        {
            auto* p = dynamic_cast<sorvik::tree::Property*> (group->getSubItem (i));
            ASSERT_NE (p, nullptr);
            // Read-only comes first; a writable property with a void stored value counts as an
            // action, and the rest are read-write.
            if (p->isReadOnly())
                ++readOnly;
            else if (p->getStoredValue().isVoid())
                ++actions;
            else
                ++readWrite;
        }
    }
    // Totals across all groups, so moving a property between kinds is caught even when the group
    // counts still match.
    EXPECT_EQ (readWrite, 44);
    EXPECT_EQ (readOnly, 16);
    EXPECT_EQ (actions, 8);
}

TEST_F (Kordan2Tree, everyPropertyIsCoveredByTheTablesOrItsOwnTest)
{
    // Starts from the specially tested names; the sets collapse duplicates, so a property with
    // several table rows counts once.
    std::set<std::string> covered = specialProperties;
    for (const auto& r : readRows())
        covered.insert (nameOf (r.group, r.name));
    for (const auto& r : writeRows())
        covered.insert (nameOf (r.group, r.name));

    std::set<std::string> all;
    for (int g = 0; g < root->getNumSubItems(); ++g)
    {
        auto* group = dynamic_cast<sorvik::tree::Group*> (root->getSubItem (g));
        for (int i = 0; i < group->getNumSubItems(); ++i)
            all.insert (nameOf (group->Id(), group->getSubItem (i)->Id()));
    }
    // Set equality fails both ways: a tree property with no row or special entry, and a listed
    // name the tree lacks.
    EXPECT_EQ (all, covered);
}

// For each read row, places the raw value in a cleared interface, pulls, and compares the
// property's value and type.
TEST_F (Kordan2Tree, gettersConvertTheCurrentImage)
{
    for (const auto& row : readRows())
    {
        // Resets the interface so bytes poked for an earlier row cannot affect this row's read.
        clearInterface();
        if (! row.where.settings.empty())
            pokeSettings (row.where.settings, row.raw);
        else
            poke (statusRequest, static_cast<std::size_t> (row.where.statusOffset),
                  static_cast<std::size_t> (row.where.statusBytes), row.raw);
        // The pull after the tick is what lets valueOf see the poked value.
        refresh();

        const auto value = valueOf (row.group, row.name);
        EXPECT_TRUE (value == row.reads && value.hasSameTypeAs (row.reads))
            << nameOf (row.group, row.name) << " read " << value.toString() << " from raw " << row.raw;
    }
}

// For each write row, establishes the before value as the current image, sets the property, and
// checks the desired settings field.
TEST_F (Kordan2Tree, settersWriteTheDesiredImage)
{
    for (const auto& row : writeRows())
    {
        device.tick (true); // sends what the row before edited
        clearInterface();
        // Poked and refreshed before the set, so the desired image starts from the before value
        // rather than whatever the previous row left.
        pokeSettings (row.field, row.before);
        refresh();

        set (row.group, row.name, row.written);
        EXPECT_EQ (settingsField (row.field), row.stores)
            << nameOf (row.group, row.name) << " written with " << row.written.toString();
    }
}

// The three preamp properties of each group read one style byte as a one-of-three choice, and
// setting one of them rewrites that byte.
TEST_F (Kordan2Tree, preampTypesActAsOneChoiceOverTheStyleByte)
{
    for (const auto& [group, field] :
         {std::pair{id::Microphone, "mic/preamp_style"}, {id::Instrument, "inst/preamp_style"}})
    {
        // Style 0, 1 and 2 select clean, warm and vivid in turn; style 5 matches none, so all
        // three read false.
        const std::tuple<int, bool, bool, bool> reads[] = {
            {0, true, false, false}, {1, false, true, false}, {2, false, false, true}, {5, false, false, false}};
        for (const auto& [style, clean, warm, vivid] : reads)
        {
            pokeSettings (field, style);
            refresh();
            EXPECT_EQ (static_cast<bool> (valueOf (group, id::CleanPreampType)), clean) << field << style;
            EXPECT_EQ (static_cast<bool> (valueOf (group, id::WarmPreampType)), warm) << field << style;
            EXPECT_EQ (static_cast<bool> (valueOf (group, id::VividPreampType)), vivid) << field << style;
        }

        // Starts from warm (1) so the first set below can show that switching off the selected
        // style writes nothing.
        pokeSettings (field, 1);
        refresh();
        set (group, id::WarmPreampType, false); // switching the selected style off writes nothing
        EXPECT_EQ (settingsField (field), 1);
        // Turning a style on writes its index: vivid stores 2, then clean stores 0.
        set (group, id::VividPreampType, true);
        EXPECT_EQ (settingsField (field), 2);
        set (group, id::CleanPreampType, true);
        EXPECT_EQ (settingsField (field), 0);

        refresh(); // the next tick sends the choice and the pull shows it
        EXPECT_TRUE (static_cast<bool> (valueOf (group, id::CleanPreampType)));
        EXPECT_FALSE (static_cast<bool> (valueOf (group, id::WarmPreampType)));
        EXPECT_FALSE (static_cast<bool> (valueOf (group, id::VividPreampType)));
    }
}

// Two monitor flags read one source byte, and toggling either never leaves both inputs off.
TEST_F (Kordan2Tree, monitorSourcesNeverSwitchBothInputsOff)
{
    struct Case
    {
        int source;
        bool microphone, instrument;
        Identifier toggled;
        bool to;
        int stores;
    };
    // Source 0 means instrument only, 1 microphone only, 2 both, and 9 neither. From 0, switching
    // the instrument off stores 1, handing over to the microphone instead of clearing both. From
    // 9, turning either on stores 2.
    const Case cases[] = {
        {0, false, true, id::MonitorMicrophone, true, 2},  {0, false, true, id::MonitorInstrument, false, 1},
        {1, true, false, id::MonitorMicrophone, false, 0}, {1, true, false, id::MonitorInstrument, true, 2},
        {2, true, true, id::MonitorMicrophone, false, 0},  {2, true, true, id::MonitorInstrument, false, 1},
        {9, false, false, id::MonitorMicrophone, true, 2}, {9, false, false, id::MonitorInstrument, true, 2},
    };
    for (const auto& c : cases)
    {
        device.tick (true); // sends the case before's edit
        pokeSettings ("monitor/direct_source", c.source);
        refresh();
        EXPECT_EQ (static_cast<bool> (valueOf (id::Monitor, id::MonitorMicrophone)), c.microphone) << c.source;
        EXPECT_EQ (static_cast<bool> (valueOf (id::Monitor, id::MonitorInstrument)), c.instrument) << c.source;

        set (id::Monitor, c.toggled, c.to);
        // Checked in the desired image right after the set; the next case's tick then sends it.
        EXPECT_EQ (settingsField ("monitor/direct_source"), c.stores) << c.source << " " << c.toggled.toString();
    }
}

// Each LED colour joins three settings bytes, first byte highest: 0x12, 0x34, 0x56 read 0x123456.
TEST_F (Kordan2Tree, ledColoursJoinThreeBytes)
{
    const std::pair<Identifier, std::string> colours[] = {{id::Icons, "icons"},
                                                          {id::Metering, "metering"},
                                                          {id::Mute, "mute"},
                                                          {id::Parameter, "values"},
                                                          {id::GainReduction, "gr"}};
    for (const auto& [name, key] : colours)
    {
        // Builds the field names "led/color/<key>/0" to "/2" for the colour being tested.
        const auto byte = [prefix = "led/color/" + key + "/"] (int i) { return prefix + std::to_string (i); };
        clearInterface();
        pokeSettings (byte (0), 0x12);
        pokeSettings (byte (1), 0x34);
        pokeSettings (byte (2), 0x56);
        refresh();
        EXPECT_EQ (static_cast<int> (valueOf (id::HardwareBox, name)), 0x123456) << key;

        // Only the low 24 bits are stored: 0x7F654321 writes 0x65, 0x43, 0x21 and drops 0x7F.
        set (id::HardwareBox, name, static_cast<int> (0x7F654321));
        EXPECT_EQ (settingsField (byte (0)), 0x65) << key;
        EXPECT_EQ (settingsField (byte (1)), 0x43) << key;
        EXPECT_EQ (settingsField (byte (2)), 0x21) << key;
    }
}

// Both groups derive their auto-setup result from the single status byte at offset 35.
TEST_F (Kordan2Tree, autoSetupResultFromTheStatusBits)
{
    // From the table: 0x40 set gives 0 (also with 0x20, as 0x60); 0x20 alone gives 2; neither bit
    // gives 1, even with every other bit set (0x9F).
    const std::pair<int, int> cases[] = {{0x60, 0}, {0x40, 0}, {0x20, 2}, {0x00, 1}, {0x9F, 1}};
    for (const auto& [bits, result] : cases)
    {
        poke (statusRequest, 35, 1, bits);
        refresh();
        EXPECT_EQ (static_cast<int> (valueOf (id::Microphone, id::AutoSetupResult)), result) << bits;
        EXPECT_EQ (static_cast<int> (valueOf (id::Instrument, id::AutoSetupResult)), result) << bits;
    }
}

// Clipping reads true only when the two-byte counter at 46 (microphone) or 48 (instrument) differs
// between the last two pulls.
TEST_F (Kordan2Tree, clippingWhenTheCounterMovedBetweenTwoReads)
{
    for (const auto& [group, offset] : {std::pair{id::Microphone, 46}, {id::Instrument, 48}})
    {
        const auto clipping = [&, group = group] { return static_cast<bool> (valueOf (group, id::Clipping)); };
        // Two refreshes at 7 make both remembered reads equal, so clipping starts false.
        poke (statusRequest, offset, 2, 7);
        refresh();
        refresh();
        EXPECT_FALSE (clipping());
        // The counter moves from 7 to 8, so clipping is true for one pull, then false once 8 has
        // been read twice.
        poke (statusRequest, offset, 2, 8);
        refresh();
        EXPECT_TRUE (clipping());
        refresh();
        EXPECT_FALSE (clipping());
        poke (statusRequest, offset, 2, 0xFFFF);
        refresh();
        refresh();
        poke (statusRequest, offset, 2, 0); // wrap-around counts too
        refresh();
        EXPECT_TRUE (clipping());
    }
}

// Setting the buffer size stores it in the device's desired image and in the persistent settings
// field, but refuses sizes the interface does not offer.
TEST_F (Kordan2Tree, bufferSizeTakesOnlyTheInterfaceSizesJudgedByTheLow16Bits)
{
    set (id::HardwareBox, id::BufferSize, 256);
    EXPECT_EQ (device.bufferSize.get (SRK::Image::desired), 256u);
    EXPECT_EQ (settingsField ("gui_persistent/buffer_size"), 256);

    // Each refused value leaves both copies at 256; 4096 and -256 (low 16 bits 0xFF00) are out,
    // and so is 0.
    for (const int refused : {100, 4096, -256, 0})
    {
        set (id::HardwareBox, id::BufferSize, refused);
        EXPECT_EQ (device.bufferSize.get (SRK::Image::desired), 256u) << refused;
        EXPECT_EQ (settingsField ("gui_persistent/buffer_size"), 256) << refused;
    }

    // 0x10040 has the low 16 bits of 64: taken whole, and the settings keep 64.
    set (id::HardwareBox, id::BufferSize, 0x10040);
    EXPECT_EQ (device.bufferSize.get (SRK::Image::desired), 0x10040u);
    EXPECT_EQ (settingsField ("gui_persistent/buffer_size"), 64);

    // A round trip through the interface: after a tick and pull the property reads the size it was
    // set to.
    set (id::HardwareBox, id::BufferSize, 256);
    refresh();
    EXPECT_EQ (static_cast<int> (valueOf (id::HardwareBox, id::BufferSize)), 256);
}

// Sample rate starts at 48000 from the fixture, and the setter stores any int without checking it.
TEST_F (Kordan2Tree, sampleRateTakesAnyValueAsItIs)
{
    EXPECT_EQ (static_cast<int> (valueOf (id::HardwareBox, id::SampleRate)), 48000);

    // A rate the interface does not offer, none at all, a negative one: stored all the same.
    for (const int rate : {44100, 12345, 0, -44100, 0x1000000})
    {
        set (id::HardwareBox, id::SampleRate, rate);
        // Compared after the same cast, so -44100 is expected as 2^32 - 44100 in the desired
        // image.
        EXPECT_EQ (device.sampleRate.get (SRK::Image::desired), static_cast<std::uint32_t> (rate)) << rate;
    }

    // After a tick, the endpoint holds the rate and the pull reads it back.
    set (id::HardwareBox, id::SampleRate, 96000);
    refresh();
    EXPECT_EQ (endpoint.sampleRate, 96000u);
    EXPECT_EQ (static_cast<int> (valueOf (id::HardwareBox, id::SampleRate)), 96000);
}

// Each action posts a command code into one pending slot, replacing the last; a tick sends only
// the pending code once and clears it.
TEST_F (Kordan2Tree, actionsPostTheirCommandsAndTheTickSendsTheLastOnce)
{
    const std::tuple<Identifier, Identifier, std::uint16_t> actions[] = {
        {id::Microphone, id::AutoGain, 1},
        {id::Instrument, id::AutoGain, 2},
        {id::Microphone, id::AutoGainMicPlusInst, 3},
        {id::Microphone, id::DenoiseMeasurement, 6},
        {id::Instrument, id::DenoiseMeasurement, 7},
        {id::Microphone, id::DenoiseMicPlusInst, 8},
        {id::HardwareBox, id::ResetLedColors, 0x0103},
        {id::HardwareBox, id::FactoryReset, 0x0106},
    };
    for (const auto& [group, name, code] : actions)
    {
        set (group, name, 0);
        // Pending after each set, so the final pending code is 0x0106, from FactoryReset.
        EXPECT_EQ (pendingCommand(), code) << nameOf (group, name);
    }

    // Clears earlier traffic so only this tick's trigger writes are counted.
    endpoint.takeLog();
    refresh();
    const auto sent = endpoint.writes (triggersRequest);
    ASSERT_EQ (sent.size(), 1u);
    // The code goes low byte first: data[0] | data[1] << 8 rebuilds 0x0106.
    EXPECT_EQ (sent[0].data[0] | sent[0].data[1] << 8, 0x0106);
    EXPECT_EQ (pendingCommand(), 0);

    // No new command is pending, so a second tick adds no trigger write and the log stays at one.
    refresh();
    EXPECT_EQ (endpoint.writes (triggersRequest).size(), 1u);
}

// An edit and a value already in the interface both survive the tick that sends the settings
// message.
TEST_F (Kordan2Tree, anEditReachesTheInterfaceWithTheNextTick)
{
    pokeSettings ("speaker/volume", -2560);
    // Writes 10 × 256 = 2560 into the desired mic gain, which the peek below finds at offset 0.
    set (id::Microphone, id::Volume, 10.0);
    refresh();

    EXPECT_EQ (endpoint.peek<std::int16_t> (settingsRequest, 0), 2560);
    // The speaker volume poked into the interface is still there after the send, so the setter's
    // edit did not overwrite unrelated fields.
    EXPECT_EQ (endpoint.peek<std::int16_t> (settingsRequest, field ("speaker/volume").offset), -2560);
    EXPECT_EQ (static_cast<double> (valueOf (id::Microphone, id::Volume)), 10.0);
    EXPECT_EQ (static_cast<double> (valueOf (id::Speaker, id::Volume)), -10.0);
}

// When a tick fails, pending edits are dropped rather than retried: the pull shows what the
// interface holds, and an edit goes out only after it is made again.
TEST_F (Kordan2Tree, editsOfATickThatFailedShowWhatTheInterfaceHoldsAndGoOnlyWhenMadeAgain)
{
    const auto shown = [this]
    {
        return std::tuple{static_cast<bool> (valueOf (id::Microphone, id::PhantomPower)),
                          static_cast<int> (valueOf (id::HardwareBox, id::Icons)),
                          static_cast<int> (valueOf (id::HardwareBox, id::SampleRate))};
    };
    // Values the fixture's interface holds before any edit: phantom off, icons colour 0, 48000 Hz.
    const std::tuple held{false, 0, 48000};
    refresh();
    ASSERT_EQ (shown(), held);

    // The settings write fails; the sample rate, set after it, never comes to be written.
    endpoint.failWhen = [] (const SRK::SetupPacket& s) { return ! s.isDeviceToHost() && s.value == settingsRequest; };
    set (id::Microphone, id::PhantomPower, true);
    set (id::HardwareBox, id::Icons, 0x123456);
    set (id::HardwareBox, id::SampleRate, 96000);
    root->pullValues();
    // Before the tick, the pull shows the pending choices rather than the interface's values.
    EXPECT_EQ (shown(), std::tuple (true, 0x123456, 96000)) << "the choices while their writes wait";
    // The failure reaches the caller of tick as an exception.
    EXPECT_ANY_THROW (device.tick (true));
    root->pullValues();
    EXPECT_EQ (shown(), held) << "what the interface holds";
    // Later ticks find nothing pending, so nothing is written and nothing throws.
    for (int period = 0; period < 3; ++period)
    {
        EXPECT_NO_THROW (device.tick (true)) << "nothing is left to write";
        root->pullValues();
        EXPECT_EQ (shown(), held);
    }

    // A colour picked again (its three bytes in one step) shows until the next tick has failed to carry it too.
    set (id::HardwareBox, id::Icons, 0x654321);
    root->pullValues();
    EXPECT_EQ (static_cast<int> (valueOf (id::HardwareBox, id::Icons)), 0x654321);
    EXPECT_ANY_THROW (device.tick (true));
    root->pullValues();
    EXPECT_EQ (shown(), held);

    // The interface takes writes again: none of the edits goes by itself.
    endpoint.failWhen = nullptr;
    // Writes work again, yet the interface is unchanged: none of the dropped edits was kept for
    // later.
    refresh();
    EXPECT_EQ (endpoint.peek<std::uint8_t> (settingsRequest, field ("mic/phantom_enabled").offset), 0);
    EXPECT_EQ (endpoint.peek<std::uint8_t> (settingsRequest, field ("led/color/icons/0").offset), 0);
    EXPECT_EQ (endpoint.sampleRate, 48000u);
    EXPECT_EQ (shown(), held);

    set (id::Microphone, id::PhantomPower, true);
    set (id::HardwareBox, id::Icons, 0x654321);
    set (id::HardwareBox, id::SampleRate, 96000);
    refresh();
    EXPECT_EQ (endpoint.peek<std::uint8_t> (settingsRequest, field ("mic/phantom_enabled").offset), 1);
    // 0x65 is the first and highest byte of 0x654321, as in the LED colour test.
    EXPECT_EQ (endpoint.peek<std::uint8_t> (settingsRequest, field ("led/color/icons/0").offset), 0x65);
    EXPECT_EQ (endpoint.sampleRate, 96000u);
    EXPECT_EQ (shown(), std::tuple (true, 0x654321, 96000));
}
