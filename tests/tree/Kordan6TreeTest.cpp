/*
 * Drives edits and interface changes through the rig and checks what reaches the fake interface
 * and what the tree shows. Each test pokes bytes into the interface memory, runs refresh or a bare
 * tick and sets properties by path. It then peeks at the interface, the device's desired images or
 * the endpoint's write log. Covered are clip counters, calibration commands carried by the DSP
 * event, automatic compressor make-up, the mix bus volume tied to the maximizer flag, sample rate
 * and buffer size, and edits whose writes fail. Most 16-bit levels are raw 1/256 dB, so -256 reads
 * as -1 dB.
 */
#include "Kordan6Fixture.h"

#include "tree/Serialize.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>

using namespace tree_testing;

namespace
{
/** The offsets in which two images differ. */
std::vector<std::size_t> differences (const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    // Compares only up to the shorter image and returns offsets in ascending order, which
    // std::includes below relies on.
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (a[i] != b[i])
            out.push_back (i);
    return out;
}
} // namespace

TEST_F (Kordan6Tree, clippingShowsForOnePeriodAfterTheCounterMoved)
{
    // Input1's clip counter is the 4 bytes at levels offset 132 and Input2's those at 136; each
    // pass also pokes the other input's counter.
    for (const auto& [input, offset, other] : {std::tuple{"Input1/Clipping", 132, 136}, {"Input2/Clipping", 136, 132}})
    {
        const auto clipping = [&, path = input] { return static_cast<bool> (valueOf (path)); };
        const auto counter = [&, at = offset] (std::int64_t n)
        { poke (Msg::levels, static_cast<std::size_t> (at), 4, n); };

        // Two refreshes: the first may still see a change from the counter's earlier value (77 in
        // the second pass, left there by the first pass), and the second sees 5 unchanged.
        counter (5);
        refresh();
        refresh();
        EXPECT_FALSE (clipping()) << input;
        counter (6);
        refresh();
        // A counter that differs from the previous period's shows as clipping for that one period.
        EXPECT_TRUE (clipping()) << input;
        refresh();
        EXPECT_FALSE (clipping()) << input << ": the same count twice";
        counter (0); // down, or wrapped around
        refresh();
        EXPECT_TRUE (clipping()) << input;
        // 0xFFFFFFFF differs from 0, so it shows again: any change counts, not only a rise.
        counter (0xFFFFFFFF);
        refresh();
        EXPECT_TRUE (clipping()) << input;

        // Settles the new count so that a change now could only come from the other counter.
        refresh();
        poke (Msg::levels, static_cast<std::size_t> (other), 4, 77); // the other input's counter
        refresh();
        EXPECT_FALSE (clipping()) << input;
        EXPECT_TRUE (property (input).isReadOnly());
    }
}

TEST_F (Kordan6Tree, calibrationCommandsAreSentOnceAndCleared)
{
    // Each action writes its code, 1 for gain and 2 for noise level, into its input's byte of the
    // event: byte 0 for Input1, byte 1 for Input2.
    const std::tuple<const char*, std::size_t, std::uint8_t> actions[] = {
        {"Input1/StartGainCalibration", 0, 1},
        {"Input1/StartNoiseLevelCalibration", 0, 2},
        {"Input2/StartGainCalibration", 1, 1},
        {"Input2/StartNoiseLevelCalibration", 1, 2},
    };
    for (const auto& [path, byte, code] : actions)
    {
        // Any written value starts the action: true, false and 0 alike.
        for (const juce::var& written : {juce::var (true), juce::var (false), juce::var (0)})
        {
            root->pullValues(); // puts the void value back, so the same write runs the action again
            set (path, written);
            auto expected = std::vector<std::uint8_t> (pendingEvent().size(), 0);
            expected[byte] = code;
            EXPECT_EQ (pendingEvent(), expected) << path << " written with " << written.toString();

            // Clears the write log, so writes() below counts only what this refresh sent.
            endpoint.takeLog();
            refresh();
            const auto sent = endpoint.writes (eventRequest);
            ASSERT_EQ (sent.size(), 1u) << path;
            EXPECT_EQ (sent[0].data, expected) << path;
            EXPECT_EQ (pendingEvent(), std::vector<std::uint8_t> (expected.size(), 0)) << path;
            refresh();
            // The log was not taken again, so a count still at 1 means the second refresh sent no
            // event.
            EXPECT_EQ (endpoint.writes (eventRequest).size(), 1u) << path << ": nothing pending, nothing sent";
        }
    }

    // The later command for an input replaces the earlier; both inputs travel in one message.
    set ("Input1/StartGainCalibration", 1);
    set ("Input1/StartNoiseLevelCalibration", 1);
    set ("Input2/StartGainCalibration", 1);
    endpoint.takeLog();
    refresh();
    auto sent = endpoint.writes (eventRequest);
    ASSERT_EQ (sent.size(), 1u);
    // Byte 0 holds 2, the noise-level code set after the gain code, and byte 1 holds Input2's gain
    // code.
    EXPECT_EQ (sent[0].data[0], 2);
    EXPECT_EQ (sent[0].data[1], 1);

    // A command whose send failed stays pending for the next tick.
    root->pullValues();
    set ("Input2/StartNoiseLevelCalibration", 1);
    // With the event's send failing, tick throws; the command stays pending and the next refresh
    // sends Input2's noise-level code 2.
    endpoint.failWhen = [] (const SRK::SetupPacket& s) { return s.value == eventRequest; };
    EXPECT_ANY_THROW (device.tick (true));
    endpoint.failWhen = nullptr;
    endpoint.takeLog();
    refresh();
    sent = endpoint.writes (eventRequest);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].data[1], 2);
}

TEST_F (Kordan6Tree, automaticMakeupFromThresholdAndRatio)
{
    struct Case
    {
        std::int16_t threshold, ratio, makeup; // raw, in 1/256
    };
    const Case cases[] = {
        {-5120, 1024, 2304},                     // −20 dB, 4:1: 9 dB
        {-10240, 2048, 7424},                    // −40 dB, 8:1: 29 dB
        {-6400, 768, 2730},                      // −25 dB, 3:1: 10.666 dB
        {-7680, 640, 3072},                      // −30 dB, 2.5:1: 12 dB
        {-25600, 5120, 15360},                   // −100 dB, 20:1: limited to 60 dB
        {-32768, 32767, 15360}, {-2560, 512, 0}, // −10 dB, 2:1
        {-1536, 1024, 0},                        // −6 dB: no make-up
        {-1280, 1024, 0},                        // above −6 dB
        {-5120, 256, 0},                         // ratios of 1 or less
        {-5120, 128, 0},        {-5120, 0, 0},   {-5120, -1024, 0},
    };
    for (std::size_t i = 0; i < 2; ++i)
    {
        const auto group = std::string (i == 0 ? "Input1" : "Input2") + "/Compressor/";
        // Each compressor record holds the ratio at +0, the threshold at +2 and the make-up at +4;
        // Input1's record starts at processor offset 128 and Input2's at 142, and otherMakeup is
        // the other input's make-up.
        const auto record = 128 + 14 * i;
        const auto otherMakeup = 128 + 14 * (1 - i) + 4;
        EXPECT_FALSE (static_cast<bool> (valueOf (group + "AutoMakeup"))) << "off on a fresh device";

        for (const auto& c : cases)
        {
            // Each case starts with the switch off and ticked through, so that switching it on
            // below is a change.
            set (group + "AutoMakeup", false);
            device.tick (true);
            poke (Msg::processor, record + 2, 2, c.threshold);
            poke (Msg::processor, record, 2, c.ratio);
            // Both make-ups start at 100, a value no case expects, so an untouched field stands
            // out.
            poke (Msg::processor, record + 4, 2, 100);
            poke (Msg::processor, otherMakeup, 2, 100);
            refresh();
            endpoint.takeLog();

            // Switching it on alone is enough: the next tick sends the make-up.
            set (group + "AutoMakeup", true);
            // The make-up lands in the desired image as soon as the switch is set, before any
            // tick.
            EXPECT_EQ (static_cast<std::int16_t> (desiredField (Msg::processor, record + 4, 2)), c.makeup)
                << group << c.threshold << " " << c.ratio;
            refresh();
            EXPECT_EQ (static_cast<std::int16_t> (peek (Msg::processor, record + 4, 2)), c.makeup);
            // One processor write after takeLog carries the make-up.
            EXPECT_EQ (endpoint.writes (request (Msg::processor)).size(), 1u);
            // Makeup reads back as raw / 256, so 2304 shows as 9.0.
            EXPECT_EQ (static_cast<double> (valueOf (group + "Makeup")), c.makeup / 256.0);
            EXPECT_EQ (peek (Msg::processor, otherMakeup, 2), 100) << "the other input is left alone";
            EXPECT_TRUE (static_cast<bool> (valueOf (group + "AutoMakeup")));
        }
        set (group + "AutoMakeup", false);
    }
}

TEST_F (Kordan6Tree, automaticMakeupFollowsEveryProcessorEdit)
{
    // Input1's make-up field at processor offset 132: the record at 128, plus 4.
    const auto makeupAtInterface = [this] { return static_cast<std::int16_t> (peek (Msg::processor, 132, 2)); };
    poke (Msg::processor, 130, 2, -5120); // −20 dB
    poke (Msg::processor, 128, 2, 1024);  // 4:1
    refresh();
    set ("Input1/Compressor/AutoMakeup", true);
    refresh();
    EXPECT_EQ (makeupAtInterface(), 2304);

    // A new threshold and its make-up go out in the same write.
    endpoint.takeLog();
    set ("Input1/Compressor/Threshold", -40.0);
    refresh();
    // Exactly one processor write after takeLog, holding both the threshold at 130 and the make-up
    // at 132.
    const auto sent = endpoint.writes (request (Msg::processor));
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (static_cast<std::int16_t> (bitsOf (sent[0].data.data(), 130, 2)), -10240);
    EXPECT_EQ (static_cast<std::int16_t> (bitsOf (sent[0].data.data(), 132, 2)), 6144); // 24 dB

    // A make-up written by hand gives way to the computed one; the switch stays on.
    set ("Input1/Compressor/Makeup", 3.0);
    refresh();
    // The hand-written 3.0 would be 768; the computed 6144 wins while the switch stays on.
    EXPECT_EQ (makeupAtInterface(), 6144);
    EXPECT_EQ (static_cast<double> (valueOf ("Input1/Compressor/Makeup")), 24.0);
    EXPECT_TRUE (static_cast<bool> (valueOf ("Input1/Compressor/AutoMakeup")));

    // Off: the last make-up stays until Makeup is written.
    set ("Input1/Compressor/AutoMakeup", false);
    set ("Input1/Compressor/Threshold", -20.0);
    refresh();
    EXPECT_EQ (makeupAtInterface(), 6144);
    set ("Input1/Compressor/Makeup", 3.0);
    refresh();
    // 3.0 dB is 768 in 1/256, written now that the switch is off.
    EXPECT_EQ (makeupAtInterface(), 768);
    // Offset 146 is Input2's make-up (142 + 4), which nothing here touches.
    EXPECT_EQ (peek (Msg::processor, 146, 2), 0) << "input 2's make-up";
}

TEST_F (Kordan6Tree, mixBusVolumePlacesTheMaximizerThresholdBelowItsTarget)
{
    // Mix A's maximizer threshold and target are 2-byte processor fields at 157 and 159, and its
    // maximizer flag is settings byte 58.
    constexpr std::size_t threshold = 157, target = 159, maximizer = 58;
    // The volume reads as (target - threshold) / 512, kept within 0 to 10: a threshold of -2816
    // under the target -256 gives 2560 / 512 = 5.0, -257 gives 1/512, and -6656 gives 12.5, shown
    // as 10.
    const std::pair<std::int64_t, double> reads[] = {{-2816, 5.0}, {-257, 0.001953125}, {-256, 0.0},
                                                     {0, 0.0},     {-5376, 10.0},       {-6656, 10.0}};
    for (const auto& [raw, volume] : reads)
    {
        poke (Msg::processor, target, 2, -256);
        poke (Msg::processor, threshold, 2, raw);
        refresh();
        EXPECT_EQ (static_cast<double> (valueOf ("MixerA/Volume")), volume) << raw;
    }

    struct Write
    {
        double volume;
        std::optional<std::int16_t> threshold; // none: nothing written
        std::uint8_t maximizer;
    };
    // A volume v sets the threshold to the target minus v * 512 with the fraction dropped: 0.3
    // gives 153.6, so -256 - 153 = -409. The flag turns on for any volume above 0, even 0.001,
    // whose threshold equals the target. Volumes outside 0 to 10, NaN and infinity change nothing.
    const Write writes[] = {
        {5.0, -2816, 1},        {10.0, -5376, 1},
        {0.0, -256, 0},         {-0.0, -256, 0},
        {0.3, -409, 1},         {0.001, -256, 1},
        {10.0000001, {}, 5},    {-0.5, {}, 5},
        {std::nan (""), {}, 5}, {std::numeric_limits<double>::infinity(), {}, 5},
    };
    for (const auto& w : writes)
    {
        // Each write starts from a ticked device with a threshold of -1000 and a flag of 5, values
        // no accepted write produces, so an untouched field keeps them.
        device.tick (true);
        poke (Msg::processor, target, 2, -256);
        poke (Msg::processor, threshold, 2, -1000);
        poke (Msg::settings, maximizer, 1, 5);
        refresh();
        const auto settingsBefore = desired (Msg::settings);
        const auto processorBefore = desired (Msg::processor);

        set ("MixerA/Volume", w.volume);
        EXPECT_EQ (static_cast<std::int16_t> (desiredField (Msg::processor, threshold, 2)),
                   w.threshold.value_or (-1000))
            << w.volume;
        EXPECT_EQ (desiredField (Msg::settings, maximizer, 1), w.maximizer) << w.volume;
        const auto touchedProcessor =
            w.threshold ? std::vector<std::size_t>{threshold, threshold + 1} : std::vector<std::size_t>{};
        const auto processorChanged = differences (processorBefore, desired (Msg::processor));
        // The processor image may change only in the threshold's two bytes, and the settings image
        // in at most one byte, the flag.
        EXPECT_TRUE (std::includes (touchedProcessor.begin(), touchedProcessor.end(), processorChanged.begin(),
                                    processorChanged.end()))
            << w.volume;
        EXPECT_LE (differences (settingsBefore, desired (Msg::settings)).size(), 1u) << w.volume;
    }

    // After the tick the volume reads back in whole steps of the threshold.
    set ("MixerA/Volume", 0.3);
    refresh();
    // 0.3 was stored as 153 steps, so it reads back as 153 / 512 = 0.298828125.
    EXPECT_EQ (static_cast<double> (valueOf ("MixerA/Volume")), 0.298828125);

    // A threshold below the field's range stays at its end.
    device.tick (true);
    poke (Msg::processor, target, 2, -32000);
    refresh();
    // 10.0 asks for -32000 - 5120 = -37120, below the 16-bit range, so the threshold is held at
    // -32768.
    set ("MixerA/Volume", 10.0);
    EXPECT_EQ (static_cast<std::int16_t> (desiredField (Msg::processor, threshold, 2)), -32768);
}

TEST_F (Kordan6Tree, mixBusVolumeAndMaximizerSwitchShareTheFlag)
{
    poke (Msg::processor, 172, 2, -256);  // Mix B target
    poke (Msg::processor, 170, 2, -1792); // 3.0
    refresh();
    // Mix B's threshold and target sit at processor offsets 170 and 172: (-256 + 1792) / 512 =
    // 3.0, while its flag, settings byte 59, is still 0.
    ASSERT_EQ (static_cast<double> (valueOf ("MixerB/Volume")), 3.0);
    ASSERT_FALSE (static_cast<bool> (valueOf ("MixerB/Enabled")));

    const auto settingsBefore = desired (Msg::settings);
    const auto processorBefore = desired (Msg::processor);
    set ("MixerB/Volume", 3.0); // what the device holds: handed to no setter
    EXPECT_EQ (desired (Msg::settings), settingsBefore);
    set ("MixerB/Volume", 3.001); // the same threshold, and the maximizer on
    // 3.001 * 512 = 1536.512 keeps the threshold 1536 steps under the target, so only flag byte 59
    // changes.
    EXPECT_EQ (differences (settingsBefore, desired (Msg::settings)), std::vector<std::size_t>{59});
    EXPECT_EQ (desired (Msg::processor), processorBefore);

    refresh();
    EXPECT_TRUE (static_cast<bool> (valueOf ("MixerB/Enabled")));
    EXPECT_TRUE (property ("MixerB/Enabled").isValueChanged());
    EXPECT_FALSE (property ("MixerB/Volume").isValueChanged()) << "the flag is no part of the volume";

    set ("MixerB/Enabled", false);
    refresh();
    EXPECT_FALSE (static_cast<bool> (valueOf ("MixerB/Enabled")));
    // Turning the flag off leaves the threshold alone, so the volume still reads 3.0.
    EXPECT_EQ (static_cast<double> (valueOf ("MixerB/Volume")), 3.0);
    EXPECT_EQ (peek (Msg::settings, 58, 1), 0) << "Mix A's maximizer";

    poke (Msg::processor, 172, 2, 0); // a target that moves changes the volume
    refresh();
    // With the target at 0 the volume reads (0 + 1792) / 512 = 3.5.
    EXPECT_TRUE (property ("MixerB/Volume").isValueChanged());
}

TEST_F (Kordan6Tree, aPayloadLeavesTheMaximizerAsItHoldsItWhicheverWayItsVolumeSwitchedIt)
{
    // Mix A's volume reads 3.5 over its target of -1 dB before each load.
    constexpr std::size_t threshold = 157, target = 159, maximizer = 58;
    // atFive places the threshold 5.0 * 512 under the -1 dB target and atThreeAndAHalf 3.5 * 512
    // under it, while atZero sits on the target.
    constexpr std::int64_t atFive = -256 - 2560, atThreeAndAHalf = -256 - 1792, atZero = -256;
    struct Load
    {
        const char* what;
        const char* members;
        int maximizerBefore;
        std::int64_t thresholdAfter;
        int maximizerAfter;
    };
    // The rows show the rule: an Enabled given as a bool sets the flag wherever it stands in the
    // payload; without one, or with text, the volume switches the flag, on above 0 and off at 0.
    const Load loads[] = {
        {"the volume switches it on, the preset holds it off", R"("Volume": 5.0, "Enabled": false)", 0, atFive, 0},
        {"the volume switches it off, the preset holds it on", R"("Volume": 0.0, "Enabled": true)", 1, atZero, 1},
        {"held before the volume, as a version-1 file may", R"("Enabled": false, "Volume": 5.0)", 0, atFive, 0},
        {"changed, before the volume", R"("Enabled": true, "Volume": 0.0)", 0, atZero, 1},
        {"changed, after the volume", R"("Volume": 5.0, "Enabled": true)", 0, atFive, 1},
        {"not held: the volume alone switches it, as the knob does", R"("Volume": 5.0)", 0, atFive, 1},
        {"not held: the volume 0 alone switches it off", R"("Volume": 0.0)", 1, atZero, 0},
        {"held as text, which no switch takes", R"("Volume": 5.0, "Enabled": "off")", 0, atFive, 1},
        {"held with the volume as the interface holds them", R"("Volume": 3.5, "Enabled": false)", 0, atThreeAndAHalf,
         0},
    };
    for (const auto& l : loads)
    {
        // Each load starts from a volume of 3.5 and the row's flag, both read back before the
        // payload goes in.
        poke (Msg::processor, target, 2, -256);
        poke (Msg::processor, threshold, 2, atThreeAndAHalf);
        poke (Msg::settings, maximizer, 1, l.maximizerBefore);
        refresh();
        ASSERT_EQ (static_cast<double> (valueOf ("MixerA/Volume")), 3.5);
        const auto settings = [this] { return endpoint.memoryFor (request (Msg::settings)); };
        // The expected settings are the interface's current bytes with only the flag byte
        // replaced.
        auto settingsExpected = settings();
        settingsExpected[maximizer] = static_cast<std::uint8_t> (l.maximizerAfter);
        endpoint.takeLog();

        auto payload = juce::JSON::parse ("{\"MixerA\": {" + juce::String (l.members) + "}}");
        // The payload goes into the ValueTree, not through set, and reaches the interface with the
        // refresh after it.
        serialize::writeDynamicObjectValuesIntoValueTree (root->getTree(), *payload.getDynamicObject());
        refresh();

        EXPECT_EQ (static_cast<std::int16_t> (peek (Msg::processor, threshold, 2)), l.thresholdAfter) << l.what;
        EXPECT_EQ (peek (Msg::settings, maximizer, 1), l.maximizerAfter) << l.what;
        EXPECT_EQ (settings(), settingsExpected) << l.what << ": no other setting moved";
        // A settings or processor write is expected only when its field changed; in the last row
        // nothing changes and nothing is written.
        EXPECT_EQ (endpoint.writes (request (Msg::settings)).empty(), l.maximizerAfter == l.maximizerBefore)
            << l.what << ": the settings are written only for a maximizer that changed";
        EXPECT_EQ (endpoint.writes (request (Msg::processor)).empty(), l.thresholdAfter == atThreeAndAHalf) << l.what;
        EXPECT_EQ (static_cast<bool> (valueOf ("MixerA/Enabled")), l.maximizerAfter != 0) << l.what;
    }
}

TEST_F (Kordan6Tree, hardwareBoxSampleRateAndBufferSize)
{
    // The rig's fresh device reads 48000.
    EXPECT_EQ (static_cast<int> (valueOf ("HardwareBox/SampleRate")), 48000);
    // Any rate is stored as it is, in the desired rate's 32 bits; the interface judges it.
    for (const int rate : {12345, 0, -44100, 0x1000000})
    {
        set ("HardwareBox/SampleRate", rate);
        // -44100 is stored as its 32-bit two's complement, 4294923196.
        EXPECT_EQ (device.sampleRate.get (SRK::Image::desired), static_cast<std::uint32_t> (rate)) << rate;
    }
    set ("HardwareBox/SampleRate", 96000);
    EXPECT_EQ (device.sampleRate.get (SRK::Image::desired), 96000u);

    root->pullValues();
    // After pullValues the property shows the pending 96000, not the rate the interface still
    // holds.
    EXPECT_EQ (static_cast<int> (valueOf ("HardwareBox/SampleRate")), 96000) << "the chosen rate while it waits";

    set ("HardwareBox/BufferSize", 256);
    EXPECT_EQ (device.bufferSize.get (SRK::Image::desired), 256u);
    // The buffer size also lands in the settings image, in 2 bytes at offset 61.
    EXPECT_EQ (desiredField (Msg::settings, 61, 2), 256);
    for (const int refused : {100, 0, -1, 4096})
    {
        set ("HardwareBox/BufferSize", refused);
        EXPECT_EQ (device.bufferSize.get (SRK::Image::desired), 256u) << refused;
        EXPECT_EQ (desiredField (Msg::settings, 61, 2), 256) << refused;
    }
    // Only the low 16 bits are judged: 65568 is taken whole, and the settings keep 32.
    set ("HardwareBox/BufferSize", 65568);
    EXPECT_EQ (device.bufferSize.get (SRK::Image::desired), 65568u);
    // 65568 is 0x10020: its low 16 bits, 32, are what is judged and what goes into the settings
    // field.
    EXPECT_EQ (desiredField (Msg::settings, 61, 2), 32);

    set ("HardwareBox/BufferSize", 256);
    refresh();
    // After one tick the interface holds the chosen rate and buffer size, and the property shows
    // that rate.
    EXPECT_EQ (endpoint.sampleRate, 96000u);
    EXPECT_EQ (static_cast<int> (valueOf ("HardwareBox/SampleRate")), 96000);
    EXPECT_EQ (peek (Msg::settings, 61, 2), 256);
}

TEST_F (Kordan6Tree, anEditReachesTheInterfaceWithTheNextTick)
{
    // Mixer offset 14 is Input1/FaderMixB at -1 dB; its neighbour at 16 holds -2 dB.
    poke (Msg::mixer, 14, 2, -256);
    poke (Msg::mixer, 16, 2, -512);
    refresh();

    set ("Input1/FaderMixB", -6.5);
    set ("Input2/Volume", 35.5);
    root->pullValues();
    EXPECT_EQ (static_cast<double> (valueOf ("Input1/FaderMixB")), -6.5)
        << "the written value, not the one it replaced, while it waits for the tick";

    refresh();
    // -6.5 dB is -1664 in 1/256 and 35.5 is 9088; the neighbouring 2-byte fields keep their
    // values.
    EXPECT_EQ (static_cast<std::int16_t> (peek (Msg::mixer, 14, 2)), -1664);
    EXPECT_EQ (static_cast<std::int16_t> (peek (Msg::mixer, 16, 2)), -512);
    EXPECT_EQ (peek (Msg::settings, 17, 2), 9088);
    EXPECT_EQ (peek (Msg::settings, 15, 2), 0);
    EXPECT_EQ (peek (Msg::settings, 19, 2), 0);
    EXPECT_EQ (static_cast<double> (valueOf ("Input1/FaderMixB")), -6.5);
    EXPECT_EQ (static_cast<double> (valueOf ("Input2/Volume")), 35.5);
}

TEST_F (Kordan6Tree, aValueTheProgramWritesForItselfShowsWhatTheInterfaceHoldsUntilAWriteCarriesIt)
{
    // A measurement's set-up: the gain it starts from, while the interface answers nothing.
    const auto gain = SRK::findField (K6::SettingsMessage::fields(), "gen/in_volumes/0");
    poke (Msg::settings, gain.offset, 2, 10 * 256);
    refresh();
    // Every transfer fails from here on, so each tick below throws.
    endpoint.failWhen = [] (const SRK::SetupPacket&) { return true; };
    {
        // The set inside this scope runs under a ScopedProgramEdits with a fresh EditOwner; unlike
        // the surface edits of the next tests, it survives the failed ticks and goes once writes
        // work.
        const SRK::ScopedProgramEdits setUp (SRK::EditOwner::make());
        set ("Input1/Volume", 20.0);
    }
    for (int period = 0; period < 3; ++period)
    {
        EXPECT_ANY_THROW (device.tick (true));
        root->pullValues();
        EXPECT_EQ (static_cast<double> (valueOf ("Input1/Volume")), 10.0) << "what the interface holds meanwhile";
    }

    endpoint.failWhen = nullptr;
    refresh();
    refresh();
    EXPECT_EQ (static_cast<std::int16_t> (peek (Msg::settings, gain.offset, 2)), 20 * 256) << "the value still went";
    EXPECT_EQ (static_cast<double> (valueOf ("Input1/Volume")), 20.0);
}

TEST_F (Kordan6Tree, aValueShowsWhatTheInterfaceHoldsOnceItsWriteFailedAndWhatItAnswersOnceMadeAgain)
{
    // Matches only host-to-device mixer transfers, so reads still go through.
    const auto mixerWrites = [] (const SRK::SetupPacket& s)
    { return ! s.isDeviceToHost() && s.value == request (Msg::mixer); };
    const struct
    {
        const char* what;
        bool refusing; // the interface keeps its own value
        double answered;
    } cases[] = {
        {"taken", false, -6.5},
        {"refused", true, -1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        poke (Msg::mixer, 14, 2, -256); // Input1/FaderMixB, -1 dB
        refresh();
        ASSERT_EQ (static_cast<double> (valueOf ("Input1/FaderMixB")), -1.0);
        std::vector<std::uint8_t> before;
        // In the refusing case every mixer write is undone by writing back the bytes in before,
        // which are captured further down, just before the edit is made again.
        if (c.refusing)
            endpoint.onWrite = [&] (std::uint16_t request, std::vector<std::uint8_t>& stored)
            {
                if (request == Kordan6Rig::request (Msg::mixer))
                    stored = before;
            };

        endpoint.failWhen = mixerWrites;
        set ("Input1/FaderMixB", -6.5);
        root->pullValues();
        EXPECT_EQ (static_cast<double> (valueOf ("Input1/FaderMixB")), -6.5) << "the choice while its write waits";
        device.readLevels();
        // The mixer write fails, so the tick throws and the edit is dropped.
        EXPECT_ANY_THROW (device.tick (true));
        root->pullValues();
        EXPECT_EQ (static_cast<double> (valueOf ("Input1/FaderMixB")), -1.0)
            << "what the interface holds, never the choice its write failed to bring";
        for (int period = 0; period < 3; ++period)
        {
            EXPECT_NO_THROW (device.tick (true)) << "nothing is left to write";
            root->pullValues();
            EXPECT_EQ (static_cast<double> (valueOf ("Input1/FaderMixB")), -1.0);
        }
        EXPECT_EQ (static_cast<std::int16_t> (peek (Msg::mixer, 14, 2)), -256);

        // The edit is over: once the interface takes writes again, nothing goes by itself.
        endpoint.failWhen = nullptr;
        refresh();
        EXPECT_EQ (static_cast<std::int16_t> (peek (Msg::mixer, 14, 2)), -256);
        EXPECT_EQ (static_cast<double> (valueOf ("Input1/FaderMixB")), -1.0);

        // Made again, the write goes out, and what the interface answers then is shown.
        {
            std::lock_guard lock (endpoint.mutex);
            // Captured under the mutex, as the rig's own accesses are; in the refusing case these
            // bytes are written back over each mixer write.
            before = endpoint.memoryFor (request (Msg::mixer));
        }
        set ("Input1/FaderMixB", -6.5);
        refresh();
        refresh();
        // Taken shows -6.5; refused shows -1.0, the value the restored bytes hold.
        EXPECT_EQ (static_cast<double> (valueOf ("Input1/FaderMixB")), c.answered);
        endpoint.onWrite = nullptr;
    }
}

TEST_F (Kordan6Tree, editsATickFailedBeforeShowWhatTheInterfaceHoldsAndGoOnlyWhenMadeAgain)
{
    // A tick stops at its first failure: whatever it would have written after goes with no write.
    const struct
    {
        const char* what;
        std::function<bool (const SRK::SetupPacket&)> fails;
        bool everyTickFails; // else only those with an edit of the settings
    } failures[] = {
        {"the settings write",
         [] (const SRK::SetupPacket& s) { return ! s.isDeviceToHost() && s.value == request (Msg::settings); }, false},
        {"the status read",
         [] (const SRK::SetupPacket& s) { return s.isDeviceToHost() && s.value == request (Msg::status); }, true},
    };
    for (const auto& f : failures)
    {
        SCOPED_TRACE (f.what);
        poke (Msg::settings, 36, 1, 0); // 48V of input 1 off
        poke (Msg::mixer, 14, 2, -256); // Input1/FaderMixB, -1 dB
        // The fake endpoint's own rate, which SampleRate reads back.
        endpoint.sampleRate = 48000;
        refresh();
        const auto shown = [this]
        {
            return std::tuple{static_cast<bool> (valueOf ("Input1/PhantomPower")),
                              static_cast<double> (valueOf ("Input1/FaderMixB")),
                              static_cast<int> (valueOf ("HardwareBox/SampleRate"))};
        };
        // chosen holds the three edits, and held what the interface keeps throughout.
        const std::tuple chosen{true, -6.5, 96000};
        const std::tuple held{false, -1.0, 48000};
        ASSERT_EQ (shown(), held);

        endpoint.failWhen = f.fails;
        set ("Input1/PhantomPower", true);
        set ("Input1/FaderMixB", -6.5);
        set ("HardwareBox/SampleRate", 96000);
        root->pullValues();
        EXPECT_EQ (shown(), chosen) << "the choices while their writes wait";
        for (int period = 0; period < 3; ++period)
        {
            device.readLevels();
            // After the first failed tick no edit is left, so under the settings failure the later
            // ticks have nothing to write and pass; the status read still fails each time.
            if (period == 0 || f.everyTickFails)
                EXPECT_ANY_THROW (device.tick (true));
            else
                EXPECT_NO_THROW (device.tick (true)) << "nothing is left to write";
            root->pullValues();
            EXPECT_EQ (shown(), held) << "what the interface holds";
        }

        // Made again, an edit shows until the next tick has failed to carry it too.
        set ("Input1/PhantomPower", true);
        root->pullValues();
        EXPECT_TRUE (static_cast<bool> (valueOf ("Input1/PhantomPower")));
        // This tick fails in both cases and drops the repeated edit too.
        EXPECT_ANY_THROW (device.tick (true));
        root->pullValues();
        EXPECT_EQ (shown(), held);

        // The edits are over: the first tick that goes through carries none of them.
        endpoint.failWhen = nullptr;
        refresh();
        // None of the three reached the interface: phantom power off, the fader at -256 and the
        // rate at 48000.
        EXPECT_EQ (peek (Msg::settings, 36, 1), 0);
        EXPECT_EQ (static_cast<std::int16_t> (peek (Msg::mixer, 14, 2)), -256);
        EXPECT_EQ (endpoint.sampleRate, 48000u);
        EXPECT_EQ (shown(), held);

        set ("Input1/PhantomPower", true);
        set ("Input1/FaderMixB", -6.5);
        set ("HardwareBox/SampleRate", 96000);
        refresh();
        // Made again with writes working, all three arrive with one refresh: phantom power 1, the
        // fader at -1664 (-6.5 dB) and the rate at 96000.
        EXPECT_EQ (peek (Msg::settings, 36, 1), 1);
        EXPECT_EQ (static_cast<std::int16_t> (peek (Msg::mixer, 14, 2)), -1664);
        EXPECT_EQ (endpoint.sampleRate, 96000u);
        EXPECT_EQ (shown(), chosen);
    }
}
