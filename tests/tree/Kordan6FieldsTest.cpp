/*
 * Tests the Kordan6 tree through a table of conversions and a table of field locations. Each Kind
 * gives a conversion's byte width, raw-to-value read probes and value-to-raw write probes; a Kind
 * with no writes is read-only. rows() maps every plain property path to a message, a byte offset
 * and a Kind. The tests check that rows and kordan6SpecialProperties match the tree exactly, that
 * getters convert and detect change, that setters change only their bytes, how nearestStored
 * rounds, and that writes to read-only properties reach no image.
 */
#include "Kordan6Fixture.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>

using namespace tree_testing;

namespace
{
// For write probes showing that non-finite values leave the field as it was.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

/** The raw value placed in the interface, and what the property then reads. */
struct ReadProbe
{
    std::int64_t raw;
    // Checked by value and type, so reading 1 where true is expected fails.
    juce::var reads;
};

/** The field's raw value before, the value written, and the bits the desired image then holds (none: left alone). */
struct WriteProbe
{
    std::int64_t before;
    juce::var written;
    // Empty when the write is refused: the expected image is then the before image, unchanged.
    std::optional<std::int64_t> stores;
};

/** One conversion: its field width and its probes both ways; a kind without writes is read-only. */
struct Kind
{
    const char* name;
    // Number of bytes poked for reads and compared for writes, stored low byte first.
    std::size_t width;
    std::vector<ReadProbe> reads;
    // Decibel reads raw/256 (-1536 reads -6.0). Writes truncate toward zero: 1.999 × 256 = 511.7
    // stores 511, and 0.7 stores 179. 1e6 holds at 32767, but nan, ±inf and ±1e300 leave the
    // before value 77 as it was.
    std::vector<WriteProbe> writes;
};

// clang-format off
const Kind decibel{"decibel", 2,
    {{-1536, -6.0}, {256, 1.0}, {32767, 127.99609375}, {-32768, -128.0}},
    {{0, -6.5, -1664}, {0, 1.999, 511}, {0, -1.999, -511}, {77, -0.001, 0}, {0, 0.7, 179},
     {0, 128.0, 32767}, {0, -130.0, -32768}, {0, 1e6, 32767}, // the field's ends, never a wrap
     {77, nan, {}}, {77, inf, {}}, {77, -inf, {}}, {77, 1e300, {}}, {77, -1e300, {}}}};
// Stores the negation of raw/256: 2560 reads -10.0, and writing 0.5 stores -128; 200 holds at
// -32768.
const Kind negatedDecibel{"negated decibel", 2,
    {{2560, -10.0}, {-7680, 30.0}, {-32768, 128.0}},
    {{0, 10.0, -2560}, {0, 0.5, -128}, {0, -1.0, 256}, {77, 0.001, 0},
     {0, 200.0, -32768}, {0, -200.0, 32767}, {77, nan, {}}, {77, 1e300, {}}}};
// Reads signed raw/256 but stores only the magnitude: -12.5 and 12.5 both store 3200.
const Kind magnitude{"magnitude", 2,
    {{3200, 12.5}, {-512, -2.0}},
    {{0, -12.5, 3200}, {0, 12.5, 3200}, {0, 200.0, 32767}, {77, -inf, {}}, {77, nan, {}}}};
// Read-only and unclamped: the full 16-bit range reads from -128.0 to 127.99609375.
const Kind processorMeter{"processor meter", 2,
    {{512, 2.0}, {-7680, -30.0}, {32767, 127.99609375}, {-32768, -128.0}}, {}};
// Read-only and clamped to -60 … 0: 512 (2 dB) reads 0.0, and -16000 (-62.5 dB) reads -60.0.
const Kind meter{"meter", 2,
    {{512, 0.0}, {-3840, -15.0}, {-15360, -60.0}, {-16000, -60.0}, {-32768, -60.0}}, {}};
// Reads true for 1 to 0x7F and false for 0 or any byte with the top bit set, such as 0x80 and
// 0xFF.
const Kind flag{"flag", 1,
    {{1, true}, {0x7F, true}, {0, false}, {0x80, false}, {0xFF, false}},
    {{0, true, 1}, {5, false, 0}}};
// Same reads as flag, but with no writes, so the property is read-only.
const Kind statusFlag{"status flag", 1, flag.reads, {}};
// Any non-zero byte reads true, including 0x80, and writing false over 0x80 stores 0.
const Kind bandSwitch{"non-zero flag", 1,
    {{1, true}, {0x80, true}, {0xFF, true}, {0, false}},
    {{0, true, 1}, {0x80, false, 0}}};
// Reads true when the byte is 0; writing true stores 0.
const Kind invertedFlag{"inverted flag", 1,
    {{0, true}, {1, false}, {0xFF, false}},
    {{1, true, 0}, {0, false, 1}}};
// Unsigned 16-bit: 0xFFFF reads 65535, and writes clamp to 0 … 65535 (70000 stores 65535, -1
// stores 0).
const Kind integer16{"16-bit integer", 2,
    {{440, 440}, {0xFFFF, 65535}},
    {{0, 440, 440}, {0, 70000, 65535}, {5, -1, 0}}};
// Writes clamp to one byte: 300 stores 255, and -1 stores 0.
const Kind integer8{"8-bit integer", 1,
    {{200, 200}, {0xFF, 255}},
    {{0, 44, 44}, {0, 300, 255}, {5, -1, 0}}};
// Unlike integer8, values outside 0 … 255 are refused and leave 9 in place.
const Kind enumeration{"enumeration", 1,
    {{2, 2}, {0xFF, 255}},
    {{0, 4, 4}, {0, 255, 255}, {9, 300, {}}, {9, -1, {}}}};
// The byte reads as signed (0xFF is -1, 0x80 is -128); writing -1 stores 0xFF, while 128 and 256
// are refused.
const Kind signedEnumeration{"signed enumeration", 1,
    {{5, 5}, {0xFF, -1}, {0x80, -128}},
    {{0, 1, 1}, {0, -1, 0xFF}, {9, 128, {}}, {9, 256, {}}}};
// Read-only byte returned unchanged.
const Kind statusEnumeration{"status enumeration", 1, {{241, 241}, {1, 1}, {0xFF, 255}}, {}};

/** A value given, and the value nearest to it that the field stores, as the property reads it. */
struct NearestProbe
{
    juce::var given;
    // The nearest step of the field, rounded rather than truncated: 0.703 × 256 = 179.97 goes to
    // 180/256 = 0.703125. Values beyond the field's range (-128.001, 200, 1e300) and bools come
    // back as given, and magnitude returns a negative value as given.
    juce::var stored;
};

/** The kinds that store steps: 180/256 and -5127/256 are written down to three decimals as 0.703 and -20.027. */
const std::map<const Kind*, std::vector<NearestProbe>> nearestOf{
    // Beyond the field the setter holds a value to its end.
    {&decibel, {{0.703, 0.703125}, {-20.027, -20.02734375}, {-3, -3}, {0.001, 0.0}, {127.996, 127.99609375},
                {-128.0, -128.0}, {-128.001, -128.001}, {200.0, 200.0}, {1e300, 1e300}, {true, true}}},
    {&negatedDecibel, {{0.703, 0.703125}, {-10.027, -10.02734375}, {128.0, 128.0}, {-127.996, -127.99609375},
                       {-127.997, -127.997}, {130.0, 130.0}, {true, true}}},
    // A value below 0 the field holds only as its magnitude: it is left to the setter.
    {&magnitude, {{10.027, 10.02734375}, {0.0, 0.0}, {-10.027, -10.027}, {true, true}}},
};
// clang-format on

/** Where a property lives: its message, the byte it starts at, and its kind. */
struct Row
{
    // Slash-joined path, compared with the paths collectPaths gathers from the tree.
    std::string path;
    Msg msg;
    // First byte of the field; a Kind's width bytes starting here are poked and compared.
    std::size_t offset;
    const Kind* kind;
};

/** Every property with a field of its own, placed by the byte layouts of the messages. */
const std::vector<Row>& rows()
{
    // Built once by the lambda; the tests share one vector.
    static const std::vector<Row> table = []
    {
        using enum Msg;
        std::vector<Row> r{{"Input12StereoLinked", mixer, 64, &flag}};

        // Input i's fields sit at a per-input stride: Volume at 15 + 2i is 15 for Input1 and 17
        // for Input2.
        for (std::size_t i = 0; i < 2; ++i)
        {
            const std::string in = i == 0 ? "Input1/" : "Input2/";
            const std::vector<Row> input{
                {in + "Volume", settings, 15 + 2 * i, &decibel},
                {in + "Level", levels, 88 + 2 * i, &meter},
                {in + "FaderMixA", mixer, 0 + 2 * i, &decibel},
                {in + "FaderMixB", mixer, 14 + 2 * i, &decibel},
                {in + "PhantomPower", settings, 36 + i, &flag},
                {in + "HighPassFilter", settings, 39 + i, &flag},
                {in + "PhaseFlip", settings, 41 + i, &flag},
                {in + "CalibrationStatus", status, 13 + i, &statusEnumeration},
                {in + "MixAMute", mixer, 43 + i, &flag},
                {in + "MixBMute", mixer, 50 + i, &flag},
                {in + "MixABLinked", mixer, 57 + i, &invertedFlag},
                {in + "Mute", settings, 29 + i, &flag},

                {in + "Compressor/Active", settings, 45 + i, &flag},
                {in + "Compressor/Threshold", processor, 130 + 14 * i, &decibel},
                {in + "Compressor/Ratio", processor, 128 + 14 * i, &decibel},
                {in + "Compressor/Attack", processor, 134 + 14 * i, &integer16},
                {in + "Compressor/Release", processor, 136 + 14 * i, &integer16},
                {in + "Compressor/Makeup", processor, 132 + 14 * i, &decibel},
                {in + "Compressor/Gain", levels, 42 + 4 * i, &processorMeter},
                {in + "Compressor/InLevel", levels, 40 + 4 * i, &processorMeter},

                {in + "Expander/Active", settings, 43 + i, &flag},
                {in + "Expander/Threshold", processor, 70 + 16 * i, &decibel},
                {in + "Expander/Ratio", processor, 68 + 16 * i, &integer8},
                {in + "Expander/Reduction", processor, 74 + 16 * i, &magnitude},
                {in + "Expander/Attack", processor, 76 + 16 * i, &integer16},
                {in + "Expander/Release", processor, 78 + 16 * i, &integer16},
                {in + "Expander/Gain", levels, 34 + 4 * i, &processorMeter},
                {in + "Expander/InLevel", levels, 32 + 4 * i, &processorMeter},

                {in + "Equalizer/Active", settings, 49 + i, &flag},
                {in + "Equalizer/Gain", processor, 32 + 34 * i, &decibel},
                {in + "Equalizer/InLevel", levels, 80 + 4 * i, &processorMeter},
                {in + "Equalizer/OutLevel", levels, 82 + 4 * i, &processorMeter},
            };
            r.insert (r.end(), input.begin(), input.end());

            // Each input has four 8-byte EQ band records in the processor message, starting at
            // 34i. For example, Input2 band 3 starts at 34 + 16 = 50, with type at +1, frequency
            // at +2, gain at +4 and Q at +6. Equalizer/Gain at 32 + 34i follows the four bands.
            for (std::size_t b = 0; b < 4; ++b)
            {
                const auto band = in + "Equalizer/Channel" + std::to_string (b + 1) + "/";
                const auto at = 34 * i + 8 * b;
                r.insert (r.end(), {{band + "Enabled", processor, at, &bandSwitch},
                                    {band + "Frequency", processor, at + 2, &integer16},
                                    {band + "Type", processor, at + 1, &enumeration},
                                    {band + "Gain", processor, at + 4, &decibel},
                                    {band + "Q", processor, at + 6, &decibel}});
            }
        }

        struct Channel
        {
            std::string name;
            std::size_t faderA, faderB, muteA, muteB, unlinked, leftMeter;
        };
        // Offsets listed per channel; Out78's offsets do not follow the stride of the other five
        // channels.
        const Channel channels[] = {
            {"AuxIn", 4, 18, 45, 52, 59, 92},   {"MobileIn", 6, 20, 46, 53, 60, 96}, {"Out12", 8, 22, 47, 54, 61, 112},
            {"Out34", 10, 24, 48, 55, 62, 116}, {"Out56", 12, 26, 49, 56, 63, 120},  {"Out78", 28, 39, 30, 41, 42, 124},
        };
        for (std::size_t d = 0; d < 6; ++d)
        {
            const auto& c = channels[d];
            const auto channel = c.name + "/";
            const auto ducker = c.name + "/Ducker/";
            // Each channel's ducker record is 9 bytes from 182: Out12 (d = 2) starts at 200, with
            // buttons at +0, threshold at +1, gain reduction at +3, attack at +5 and release at
            // +7.
            const auto record = 182 + 9 * d;
            // DuckerActive and Ducker/Active share settings byte 51 + d, and the ducker meters
            // share the channel's meter offsets, so two paths check the same field.
            r.insert (r.end(), {{channel + "FaderMixA", mixer, c.faderA, &decibel},
                                {channel + "FaderMixB", mixer, c.faderB, &decibel},
                                {channel + "LeftLevel", levels, c.leftMeter, &meter},
                                {channel + "RightLevel", levels, c.leftMeter + 2, &meter},
                                {channel + "MixAMute", mixer, c.muteA, &flag},
                                {channel + "MixBMute", mixer, c.muteB, &flag},
                                {channel + "MixABLinked", mixer, c.unlinked, &invertedFlag},
                                {channel + "DuckerActive", settings, 51 + d, &flag},

                                {ducker + "Active", settings, 51 + d, &flag},
                                {ducker + "Threshold", processor, record + 1, &decibel},
                                {ducker + "GainReduction", processor, record + 3,
                                 c.name == "Out12" ? &negatedDecibel : &decibel},
                                {ducker + "Attack", processor, record + 5, &integer16},
                                {ducker + "Release", processor, record + 7, &integer16},
                                {ducker + "Gain", levels, 50 + 4 * d, &processorMeter},
                                {ducker + "InLevel", levels, 48 + 4 * d, &processorMeter},
                                {ducker + "DuckerButtons", processor, record, &enumeration},
                                {ducker + "LeftLevel", levels, c.leftMeter, &meter},
                                {ducker + "RightLevel", levels, c.leftMeter + 2, &meter}});
        }
        // Status byte 0, read-only through statusFlag.
        r.push_back ({"AuxIn/Connected", status, 0, &statusFlag});

        r.insert (r.end(), {{"MixerA/Enabled", settings, 58, &flag},
                            {"MixerA/InLevel", levels, 72, &meter},
                            {"MixerA/Gain", levels, 74, &meter},
                            {"MixerB/Enabled", settings, 59, &flag},
                            {"MixerB/InLevel", levels, 76, &meter},
                            {"MixerB/Gain", levels, 78, &meter}});

        struct Output
        {
            std::string name;
            std::size_t source, volume, leftMeter;
            // Empty for the loopbacks, which then get no Mute row.
            std::optional<std::size_t> mute;
        };
        const Output outputs[] = {
            {"Loopback", 36, 23, 100, {}}, {"Loopback2", 37, 64, 140, {}}, {"Loopback3", 38, 66, 144, {}},
            {"Speakers", 31, 0, 12, 10},   {"Headphone1", 32, 2, 16, 11},  {"Headphone2", 34, 6, 24, 13},
            {"MobileOut", 35, 8, 28, 14},
        };
        for (const auto& o : outputs)
        {
            r.insert (r.end(), {{o.name + "/Source", mixer, o.source, &signedEnumeration},
                                {o.name + "/Volume", settings, o.volume, &decibel},
                                {o.name + "/LeftLevel", levels, o.leftMeter, &meter},
                                {o.name + "/RightLevel", levels, o.leftMeter + 2, &meter}});
            // Only outputs with a mute byte add a Mute row, so the loopbacks have four rows each.
            if (o.mute)
                r.push_back ({o.name + "/Mute", settings, *o.mute, &flag});
        }

        r.insert (r.end(), {{"HardwareBox/MasterSliderMap", settings, 38, &enumeration},
                            {"HardwareBox/LEDBrightness", settings, 60, &enumeration},
                            {"HardwareBox/MobileStatus", status, 6, &statusEnumeration},
                            {"HardwareBox/Input12Source", mixer, 67, &signedEnumeration},
                            {"HardwareBox/MobileStreamingMode", mixer, 66, &flag}});
        return r;
    }();
    return table;
}

/** Properties with conversions of their own, tested in the tree's other tests. */
const std::set<std::string> kordan6SpecialProperties{
    "Input1/StartGainCalibration",
    "Input1/StartNoiseLevelCalibration",
    "Input1/Clipping",
    "Input2/StartGainCalibration",
    "Input2/StartNoiseLevelCalibration",
    "Input2/Clipping",
    "Input1/Compressor/AutoMakeup",
    "Input2/Compressor/AutoMakeup",
    "MixerA/Volume",
    "MixerB/Volume",
    "HardwareBox/SampleRate",
    "HardwareBox/BufferSize",
};

// Walks the groups recursively and inserts only leaf paths; the empty top-level prefix keeps a
// leading slash off the path.
void collectPaths (const sorvik::tree::Group& group, const std::string& prefix, std::multiset<std::string>& out)
{
    for (int n = 0; n < group.getNumSubItems(); ++n)
    {
        auto* item = group.getSubItem (n);
        const auto path = (prefix.empty() ? "" : prefix + "/") + item->Id().toString().toStdString();
        if (auto* child = dynamic_cast<sorvik::tree::Group*> (item))
            collectPaths (*child, path, out);
        else
            out.insert (path);
    }
}

// Path, kind and offset for failure messages, so a failing probe names the row it came from.
std::string describe (const Row& row)
{
    return row.path + " (" + row.kind->name + " at " + std::to_string (row.offset) + ")";
}
} // namespace

TEST_F (Kordan6Tree, everyPropertyHasAFieldRowOrATestOfItsOwn)
{
    // Multisets, so a path duplicated in the rows or in the tree shows up as a count mismatch.
    std::multiset<std::string> listed (kordan6SpecialProperties.begin(), kordan6SpecialProperties.end());
    for (const auto& row : rows())
        listed.insert (row.path);

    std::multiset<std::string> inTree;
    collectPaths (*root, "", inTree);
    EXPECT_EQ (inTree, listed);
}

// A row is read-only when its Kind has no writes; such properties must report read-only and not
// checkable.
TEST_F (Kordan6Tree, gettersConvertTheirFieldOfTheCurrentImage)
{
    for (const auto& row : rows())
    {
        auto& p = property (row.path);
        const bool readOnly = row.kind->writes.empty();
        EXPECT_EQ (p.isReadOnly(), readOnly) << describe (row);
        EXPECT_EQ (p.isCheckable(), ! readOnly) << describe (row);

        for (const auto& probe : row.kind->reads)
        {
            // Clearing and refreshing first makes the previous read a zero field, so the change
            // test compares zero with probe.raw.
            clearInterface();
            refresh();
            poke (row.msg, row.offset, row.kind->width, probe.raw);
            refresh();
            const auto value = valueOf (row.path);
            EXPECT_TRUE (value == probe.reads && value.hasSameTypeAs (probe.reads))
                << describe (row) << " read " << value.toString() << " from raw " << probe.raw;
            if (readOnly)
                continue;

            // The change test compares the field between the last two reads.
            EXPECT_EQ (p.isValueChanged(), probe.raw != 0) << describe (row) << " raw " << probe.raw;
            // The same raw value is now read twice, so no change remains.
            refresh();
            EXPECT_FALSE (p.isValueChanged()) << describe (row) << " raw " << probe.raw;
        }
    }
}

TEST_F (Kordan6Tree, settersWriteOnlyTheirFieldOfTheDesiredImage)
{
    for (const auto& row : rows())
    {
        for (const auto& probe : row.kind->writes)
        {
            // Sends the previous probe's edit before the interface is cleared for this probe.
            device.tick (true); // sends what the probe before edited
            clearInterface();
            poke (row.msg, row.offset, row.kind->width, probe.before);
            refresh();

            // Copy of the desired message with the expected bytes spliced in low byte first: -1664
            // (0xF980) becomes 0x80 at offset and 0xF9 at offset + 1.
            auto expected = desired (row.msg);
            if (probe.stores)
                for (std::size_t i = 0; i < row.kind->width; ++i)
                    expected[row.offset + i] = static_cast<std::uint8_t> (*probe.stores >> (8 * i));

            set (row.path, probe.written);
            // The whole message is compared, so a setter touching any other byte fails.
            EXPECT_EQ (desired (row.msg), expected) << describe (row) << " written with " << probe.written.toString();
        }
    }
}

TEST_F (Kordan6Tree, aNumberIsTakenToTheNearestValueItsPropertyStoresAndReadsBack)
{
    const auto check = [this] (const std::string& path, const NearestProbe& probe)
    {
        // nearestStored has to match the expected value and its type.
        const auto nearest = property (path).nearestStored (probe.given);
        EXPECT_TRUE (nearest.hasSameTypeAs (probe.stored) && nearest == probe.stored)
            << path << ": " << probe.given.toString() << " gave " << nearest.toString();
        // Bools, and values that came back unchanged, need no round trip through the interface.
        if (nearest.isBool() || static_cast<double> (nearest) == static_cast<double> (probe.given))
            return;
        // A number moved onto a step is one the interface stores and the property reads as it is.
        set (path, nearest);
        refresh();
        EXPECT_EQ (static_cast<double> (valueOf (path)), static_cast<double> (nearest)) << path;
    };

    // Every other kind, switches, whole numbers and meters included, gives back what it is given.
    const std::vector<NearestProbe> asGiven{{0.703, 0.703}, {12.7, 12.7}, {-3, -3}, {true, true}};
    for (const auto& row : rows())
    {
        // Looked up by Kind address, so only decibel, negatedDecibel and magnitude rows use step
        // probes.
        const auto steps = nearestOf.find (row.kind);
        for (const auto& probe : steps != nearestOf.end() ? steps->second : asGiven)
            check (row.path, probe);
    }

    // A mix's volume in 1/512 from its first step to 10: a volume below the first step puts the maximizer on at the
    // target, and one outside 0 … 10 is ignored.
    const NearestProbe busVolume[] = {
        {0.021, 0.021484375}, {0.002, 0.001953125}, {9.999, 9.998046875}, {5, 5},   {10.0, 10.0}, {0.001, 0.001},
        {0.0, 0.0},           {10.0004, 10.0004},   {-0.0004, -0.0004},   {50, 50}, {true, true}};
    // Bus volume steps are 1/512: 0.021 × 512 = 10.75 goes to 11/512 = 0.021484375, and 9.999 goes
    // to 5119/512. 0.001, 10.0004, -0.0004 and 50 come back as given.
    for (const auto* path : {"MixerA/Volume", "MixerB/Volume"})
        for (const auto& probe : busVolume)
            check (path, probe);
}

TEST_F (Kordan6Tree, writesToReadOnlyPropertiesReachNoImage)
{
    for (const auto& row : rows())
    {
        if (! row.kind->writes.empty())
            continue;
        // Snapshots of the three messages the rows write to, taken before the write.
        const auto before = std::vector{desired (Msg::settings), desired (Msg::mixer), desired (Msg::processor)};
        // Sets a value chosen to differ from the reads the check below expects after the pull.
        set (row.path, 12);
        EXPECT_EQ ((std::vector{desired (Msg::settings), desired (Msg::mixer), desired (Msg::processor)}), before)
            << describe (row);
        root->pullValues();
        EXPECT_NE (valueOf (row.path), juce::var (12)) << describe (row) << ": the pull shows the device again";
    }
}
