#include "TemporaryDocuments.h"

#include "tree/Kordan6Rig.h"
#include "tree/kordan6/Kordan6Fields.h"
#include "userdata/presets/PresetFile.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

namespace sorvik::presets
{
namespace
{
    using tree_testing::Msg;
    using tree_testing::pathOf;
    namespace fields = tree::kordan6;

    /** A field the interface holds when the preset is saved, and the value it holds before the preset is loaded. */
    struct Held
    {
        const char* what;
        Msg msg;
        SRK::FieldInfo field;
        std::int64_t raw;
        std::int64_t meanwhile;
    };

    /** A Kordan 6 over the fake interface, its tree in the tree data a page holds, and a documents folder. */
    class PresetRoundTrip : public ::testing::Test
    {
    protected:
        PresetRoundTrip() { data.root = std::move (rig.root); }

        /** One period of the device thread, then the pull of the surface's timer. */
        void refresh()
        {
            rig.device.readLevels();
            rig.device.tick (true);
            data.root->pullValues();
        }

        void place (const Held& h, std::int64_t raw) { rig.poke (h.msg, h.field.offset, h.field.size, raw); }

        std::array<std::vector<std::uint8_t>, 3> interfaceMemory()
        {
            std::lock_guard lock (rig.endpoint.mutex);
            const auto of = [this] (Msg m) { return rig.endpoint.memoryFor (tree_testing::Kordan6Rig::request (m)); };
            return {of (Msg::settings), of (Msg::mixer), of (Msg::processor)};
        }

        /**
            Saves the preset of what the interface holds, lets the interface hold other values, loads the preset and
            saves it again: the interface holds what it held when the preset was saved, every field alike, and the
            file is written as it was.
        */
        void expectRoundTrip (PresetsModel& model, std::initializer_list<Held> held)
        {
            // First every value as the controls leave it: the fake interface starts with fields no control sets
            // (a band at 0 Hz), which any load holds to the controls' ranges.
            ASSERT_TRUE (savePreset (model, data, "Steps").wasOk());
            ASSERT_EQ (loadPreset (model, data, "Steps").outcome, LoadResult::Outcome::loaded);
            refresh();

            for (const auto& h : held)
                place (h, h.raw);
            refresh();
            const auto before = interfaceMemory();
            ASSERT_TRUE (savePreset (model, data, "Steps").wasOk());
            const auto file = model.buildFilePath ("Steps", false);
            const auto saved = file.loadFileAsString();

            for (const auto& h : held)
                place (h, h.meanwhile);
            refresh();
            ASSERT_NE (interfaceMemory(), before);

            ASSERT_EQ (loadPreset (model, data, "Steps").outcome, LoadResult::Outcome::loaded);
            refresh();
            for (const auto& h : held)
            {
                const auto bits = rig.peek (h.msg, h.field.offset, h.field.size);
                EXPECT_EQ (h.field.size == 2 ? static_cast<std::int16_t> (bits) : bits, h.raw) << h.what;
            }
            EXPECT_EQ (interfaceMemory(), before) << "no other field moved";

            ASSERT_TRUE (savePreset (model, data, "Steps").wasOk());
            EXPECT_EQ (file.loadFileAsString(), saved);
        }

        test::TemporaryDocuments documents;
        tree_testing::Kordan6Rig rig;
        tree::TreeData data;
    };
} // namespace

// The raw values are chosen so that their three decimals lie below them in size (180/256 = 0.703125 is written
// 0.703), where a setter's truncation would store the step below.
TEST_F (PresetRoundTrip, AWholeDevicePresetGivesTheInterfaceWhatItHeldWhenSavedAndSavesAgainAsItWas)
{
    using enum Msg;
    PresetsModel whole ({"main", "", {}});
    expectRoundTrip (
        whole, {
                   {"input 1 gain 12.027", settings, fields::settingsField ("gen/in_volumes/0"), 3079, 0},
                   {"input 2 to mix B -10.027", mixer, fields::mixerField ("MIXB_faders/1"), -2567, -1280},
                   {"aux to mix A 3.027", mixer, fields::mixerField ("MIXA_faders/2"), 775, 0},
                   {"speakers -20.027", settings, fields::settingsField ("gen/out_volumes/0"), -5127, -2560},
                   {"headphones 1 -80.027, below the fader's floor", settings,
                    fields::settingsField ("gen/out_volumes/1"), -20487, 0},
                   {"compressor threshold -20.027", processor, fields::processorField ("ctweak/0/thrdb"), -5127, -2560},
                   {"compressor ratio 4.027", processor, fields::processorField ("ctweak/0/ratio"), 1031, 512},
                   {"expander reduction 10.027, kept as its magnitude", processor,
                    fields::processorField ("etweak/1/max_attenuation_db"), 2567, 0},
                   {"Out 1/2 ducker's reduction 10.027, kept negated", processor,
                    fields::processorField ("dtweak/2/max_attenuation_db"), -2567, -512},
                   {"a band's Q 0.703", processor, fields::processorField ("eqtweak/0/eq/0/Q"), 180, 256},
                   {"a band's Q at its handle's lowest, 0.1 truncated", processor,
                    fields::processorField ("eqtweak/0/eq/1/Q"), 25, 256},
                   {"mix A's target, which no preset holds", processor, fields::processorField ("mixA_mtweak/targetdb"),
                    -256, -256},
                   {"mix A's volume 0.021, 11/512 below the target", processor,
                    fields::processorField ("mixA_mtweak/thrdb"), -256 - 11, -256 - 2560},
                   {"mix A's maximizer", settings, fields::settingsField ("dsp/mixA_maximizer"), 1, 0},
                   {"Out 3/4's ducker, switched by the strip's DuckerActive and by the ducker's Active", settings,
                    fields::settingsField ("dsp/ducker/3"), 1, 0},
               });
}

// A bus's volume switches its maximizer as it is loaded; the switch the preset holds after it equals what it showed
// before the load.
TEST_F (PresetRoundTrip, AWholeDevicePresetGivesEachMaximizerBackAsSavedWhateverTheVolumeBeforeIt)
{
    using enum Msg;
    PresetsModel whole ({"main", "", {}});
    const auto field = [] (const char* name) { return fields::processorField (name); };
    const auto maximizer = [] (const char* name) { return fields::settingsField (name); };
    expectRoundTrip (
        whole, {
                   {"mix A's target", processor, field ("mixA_mtweak/targetdb"), -256, -256},
                   {"mix A's volume 5, after 3.5", processor, field ("mixA_mtweak/thrdb"), -256 - 2560, -256 - 1792},
                   {"mix A's maximizer off, as before", settings, maximizer ("dsp/mixA_maximizer"), 0, 0},
                   {"mix B's target", processor, field ("mixB_mtweak/targetdb"), -256, -256},
                   {"mix B's volume 0, after 3.5", processor, field ("mixB_mtweak/thrdb"), -256, -256 - 1792},
                   {"mix B's maximizer on, as before", settings, maximizer ("dsp/mixB_maximizer"), 1, 1},
               });
}

TEST_F (PresetRoundTrip, AnEqualiserPresetGivesTheInterfaceWhatItHeldWhenSavedAndSavesAgainAsItWas)
{
    using enum Msg;
    const auto band = [] (int b, const char* name)
    { return fields::processorField (fields::indexed ("eqtweak/1/eq", b, name)); };
    PresetsModel equalizer ({"equalizer", "", pathOf ("Input2/Equalizer")});
    expectRoundTrip (equalizer, {
                                    {"gain -3.027", processor, fields::processorField ("eqtweak/1/gain"), -775, 0},
                                    {"band 1 Q 0.703", processor, band (0, "Q"), 180, 256},
                                    {"band 2 Q at the handle's lowest", processor, band (1, "Q"), 25, 2560},
                                    {"band 3 gain 4.027", processor, band (2, "gain_db"), 1031, 0},
                                    {"band 4 gain -0.027", processor, band (3, "gain_db"), -7, 0},
                                    {"band 4 frequency", processor, band (3, "freq_hz"), 1000, 2000},
                                });
}
} // namespace sorvik::presets
