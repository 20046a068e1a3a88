/*
 * Drives PresetActions directly against a Kordan6 tree, with a temporary documents folder for the
 * preset files and RecordedDialogs receiving every question and message, so each test decides
 * whether and when a question is answered. The fixture moves the rig's tree into shared TreeData,
 * scopes a model to input 1's compressor and counts change notifications. The tests cover saving,
 * loading, overwriting, deleting, unreadable files and values held to ranges on load. They also
 * cover a whole-device preset checked after a device round trip, and answers that arrive after
 * their actions object has gone.
 */
#include "ui/editors/PresetActions.h"

#include "RecordedDialogs.h"
#include "app/AppTestSupport.h"
#include "tree/Kordan6Rig.h"

#include <gtest/gtest.h>

namespace sorvik::component
{
namespace
{
    using tree_testing::pathOf;

    class PresetSelectorActions : public ::testing::Test
    {
    protected:
        PresetSelectorActions()
        {
            // The rig's tree moves into the shared TreeData only after every member is built, so
            // model and actions already hold their references to data before a root is in it.
            data.root = std::move (rig.root);
            // Fills model.presetNames from the preset files already in the folder, before any test
            // saves.
            model.loadPresetNames();
            // Each notification adds one; the tests only check a lower bound, so an action may
            // notify more than once.
            actions.onChanged = [this] { ++changes; };
        }

        juce::Value& value (std::string_view path)
        {
            // Resolves the slash-separated path from the tree's root and returns the property's
            // own juce::Value, so assigning to the result writes into the tree.
            return tree::findProperty (data.root.get(), pathOf (path))->getValueObject();
        }
        // Reads the property through juce::var's conversion to double.
        double number (std::string_view path) { return static_cast<double> (value (path).getValue()); }

        juce::File fileOf (const juce::String& name) const
        {
            // Preset files are named <name>.compressor.preset, the suffix matching the
            // "compressor" scope the model is built with.
            return documents.folder().getChildFile ("SORVIK/KORDAN6/Presets/" + name + ".compressor.preset");
        }

        // Members are built in declaration order, and actions comes last because it binds
        // references to model, data and dialogs at construction.
        test::TemporaryDocuments documents;
        tree_testing::Kordan6Rig rig;
        tree::TreeData data;
        // The model covers input 1's compressor subtree only, which is why loading one of its
        // presets leaves input 2 untouched.
        presets::PresetsModel model{{"compressor", "", pathOf ("Input1/Compressor")}};
        test::RecordedDialogs dialogs;
        PresetActions actions{model, data, dialogs};
        int changes = 0;
    };
} // namespace

TEST_F (PresetSelectorActions, SavesListsAndLoadsPresetsOfItsProcessor)
{
    value ("Input1/Compressor/Threshold") = -24.0;
    // Recorded before any preset is touched, so the later load can be shown to leave input 2
    // alone.
    const auto otherChannel = number ("Input2/Compressor/Threshold");
    EXPECT_FALSE (actions.saveAs ("   ")) << "blanks are no name";
    EXPECT_TRUE (actions.saveAs ("  Vocal "));
    EXPECT_EQ (actions.currentName(), "Vocal") << "the typed name, trimmed";
    EXPECT_TRUE (fileOf ("Vocal").existsAsFile());
    EXPECT_EQ (model.presetNames, (std::vector<juce::String>{"Vocal"}));
    EXPECT_TRUE (dialogs.questions.empty()) << "a new name is saved without asking";

    value ("Input1/Compressor/Threshold") = -40.0;
    // Saving under a second name makes Drums current, so the next load really switches back to
    // Vocal.
    actions.saveAs ("Drums");
    actions.load ("Vocal");
    EXPECT_EQ (actions.currentName(), "Vocal");
    EXPECT_EQ (number ("Input1/Compressor/Threshold"), -24.0);
    EXPECT_EQ (number ("Input2/Compressor/Threshold"), otherChannel) << "the other input keeps its compressor";

    value ("Input1/Compressor/Threshold") = -12.0;
    actions.saveCurrent();
    EXPECT_TRUE (dialogs.questions.empty()) << "\"Save\" rewrites the current preset without asking";
    // Loading Drums in between ensures the -12 read afterwards comes from Vocal's file, not from a
    // value left in the tree.
    actions.load ("Drums");
    actions.load ("Vocal");
    EXPECT_EQ (number ("Input1/Compressor/Threshold"), -12.0);
    EXPECT_TRUE (dialogs.told.isEmpty());
    // Six actions succeed here: two saves under new names, one "Save" and three loads.
    EXPECT_GE (changes, 6);
}

TEST_F (PresetSelectorActions, ATypedNameThatExistsInAnyLetterCaseIsOverwrittenOnlyOnYes)
{
    actions.saveAs ("Vocal");
    const auto before = fileOf ("Vocal").loadFileAsString();
    // The tree now differs from the saved Vocal, so any early write would show up as a change
    // against before.
    value ("Input1/Compressor/Threshold") = -33.0;

    // Names are matched regardless of letter case, so VOCAL finds Vocal and a question is asked
    // instead of a write.
    actions.saveAs ("VOCAL");
    auto question = dialogs.answer();
    EXPECT_EQ (question.title, "Overwrite preset?");
    EXPECT_EQ (question.message, "A preset with the same name already exists.\nDo you want to overwrite it?");
    EXPECT_EQ (question.confirm, "Yes");
    EXPECT_EQ (question.cancel, "No");
    EXPECT_EQ (fileOf ("Vocal").loadFileAsString(), before) << "nothing is written while the question is open";
    EXPECT_EQ (actions.currentName(), "Vocal");

    // "No" is simply never calling back; "Yes" writes under the name as typed.
    question.onConfirm();
    // Confirming saves under the typed spelling, and the list holds VOCAL in place of Vocal rather
    // than both.
    EXPECT_EQ (actions.currentName(), "VOCAL");
    EXPECT_EQ (model.presetNames, (std::vector<juce::String>{"VOCAL"}));
    EXPECT_TRUE (fileOf ("VOCAL").loadFileAsString().contains ("-33.0"));
}

TEST_F (PresetSelectorActions, DeletingAsksFirstAndOnlyYesRemovesTheFile)
{
    actions.deleteCurrent();
    EXPECT_TRUE (dialogs.questions.empty()) << "nothing to delete without a current preset";

    actions.saveAs ("Vocal");
    actions.deleteCurrent();
    auto question = dialogs.answer();
    EXPECT_EQ (question.title, "Delete preset?");
    EXPECT_TRUE (question.message.contains ("\"Vocal\""));
    EXPECT_EQ (question.confirm, "Yes") << "the same answers as the overwrite question";
    EXPECT_EQ (question.cancel, "No");
    EXPECT_TRUE (fileOf ("Vocal").existsAsFile()) << "choosing \"Delete\" alone removes nothing";
    EXPECT_EQ (actions.currentName(), "Vocal");

    question.onConfirm();
    EXPECT_FALSE (fileOf ("Vocal").existsAsFile());
    EXPECT_TRUE (actions.currentName().isEmpty());
    EXPECT_TRUE (model.presetNames.empty());

    actions.saveCurrent();
    EXPECT_FALSE (fileOf ("Vocal").existsAsFile()) << "\"Save\" does nothing without a current preset";

    // A file that vanished before the answer came is told, not silently ignored.
    actions.saveAs ("Gone");
    actions.deleteCurrent();
    question = dialogs.answer();
    // The file goes after the question is open but before the answer, so the deletion itself fails
    // and tell receives the failure message.
    fileOf ("Gone").deleteFile();
    question.onConfirm();
    EXPECT_EQ (dialogs.told, juce::StringArray ("Deleting preset failed."));
}

TEST_F (PresetSelectorActions, APresetThatCannotBeReadIsSilentAndNeverBecomesCurrentSoSaveCannotOverwriteIt)
{
    actions.saveAs ("Good");
    struct Case
    {
        const char* name;
        const char* text;
    };
    // A truncated JSON object and an empty file, neither of which parses as a preset.
    const Case cases[] = {
        {"Corrupt", R"({"presetVersion":2,"payload":{"Threshold":-36)"},
        {"Empty", ""},
    };
    for (const auto& c : cases)
    {
        test::writeText (fileOf (c.name), c.text);
        // Cleared on each pass so a message left over from one case cannot decide the other.
        dialogs.told.clear();
        // Set before loading, so an applied payload would show as a changed threshold.
        value ("Input1/Compressor/Threshold") = -20.0;

        actions.load (c.name);
        EXPECT_TRUE (dialogs.told.isEmpty()) << c.name << ": " << dialogs.told.joinIntoString (" | ");
        EXPECT_EQ (actions.currentName(), "Good") << c.name;
        EXPECT_EQ (number ("Input1/Compressor/Threshold"), -20.0) << c.name << ": nothing was loaded";

        // "Save" writes to the current preset, Good, so the unreadable file keeps its exact text.
        actions.saveCurrent();
        EXPECT_EQ (fileOf (c.name).loadFileAsString(), c.text) << c.name << " is left as it was";
    }
}

TEST_F (PresetSelectorActions, LoadedValuesAreHeldToTheControlsRangesBeforeTheyReachTheInterface)
{
    // A later version than the program writes is read as its own, and held as firmly.
    for (const auto* version : {"2", "3", "17.5"})
    {
        SCOPED_TRACE (version);
        // Gives the files Wild 2, Wild 3 and Wild 17.5.
        const auto name = juce::String ("Wild ") + version;
        test::writeText (fileOf (name), juce::String (R"({"presetVersion":)") + version +
                                            R"(,"scope":"Compressor","payload":{
            "Active": true, "Threshold": 200, "Ratio": "strong", "Attack": 1e9, "Release": 12.7, "Makeup": -5}})");
        // The ratio gets a known value so the refused text "strong" can be seen to leave it
        // unchanged.
        value ("Input1/Compressor/Ratio") = 4.0;
        value ("Input1/Compressor/Threshold") = -20.0;

        actions.load (name);
        EXPECT_EQ (actions.currentName(), name);
        // Each field is held to its control's range: 200 gives -1.0 for Threshold, 1e9 gives 300
        // for Attack, 12.7 rises to 50 for Release and -5 to 0 for Makeup.
        EXPECT_EQ (number ("Input1/Compressor/Threshold"), -1.0);
        EXPECT_EQ (number ("Input1/Compressor/Ratio"), 4.0) << "a text is refused";
        EXPECT_EQ (number ("Input1/Compressor/Attack"), 300.0);
        EXPECT_EQ (number ("Input1/Compressor/Release"), 50.0);
        EXPECT_EQ (number ("Input1/Compressor/Makeup"), 0.0);

        // What the device is sent: the threshold field holds the value x 256 as a signed 16-bit number.
        rig.device.tick (true);
        // Read back after a device tick, -1.0 survives the encoding: -1 × 256 is -256, whereas 200
        // × 256 would be 51200, beyond the signed 16-bit maximum of 32767.
        data.root->pullValues();
        EXPECT_EQ (number ("Input1/Compressor/Threshold"), -1.0);
    }
}

TEST_F (PresetSelectorActions, AWholeDevicePresetReachesTheInterfaceNeverLouderThanSavedNorThanThePagesControlsOffer)
{
    // Empty scope and path: this model covers the tree from its root, and its files end in
    // .main.preset.
    presets::PresetsModel wholeDevice{{"main", {}, {}}};
    PresetActions mainActions{wholeDevice, data, dialogs};
    const auto file = documents.folder().getChildFile ("SORVIK/KORDAN6/Presets/Loud.main.preset");
    // Each row's before is written into the tree and sent to the device; after is what the tree
    // holds once the preset is loaded, sent and read back.
    struct Held
    {
        const char* path;
        juce::var before;
        double after; // as the interface then reports it
    };
    const Held held[] = {
        {"Input1/Volume", 20.0, 72.0},                // 500 dB
        {"Input2/Volume", 20.0, -30.0},               // -30 dB: below the knob's floor, as it was saved
        {"Input2/FaderMixA", -10.0, 0.0},             // 40 dB
        {"AuxIn/FaderMixB", -10.0, 12.0},             // 99 dB
        {"MobileIn/FaderMixA", -10.0, -128.0},        // -128 dB: the field's lowest
        {"Out78/FaderMixA", -10.0, -10.0},            // -1000 dB: no field holds it
        {"MixerA/Volume", 5.0, 5.0},                  // 50: the mix keeps its volume
        {"MixerB/Volume", 3.0, 3.0},                  // -1
        {"Speakers/Volume", -20.0, 0.0},              // 30 dB
        {"Headphone1/Volume", -20.0, -80.0},          // -80 dB, as the computer's volume control can set it
        {"Headphone2/Volume", -20.0, -20.0},          // -300 dB
        {"Speakers/Source", 0, 0.0},                  // 42: no source
        {"Headphone1/Source", 0, 3.0},                // 3: Input 2
        {"Input1/Compressor/Threshold", -20.0, -1.0}, // 12 dB
    };
    for (const auto* version : {"2", "3"})
    {
        SCOPED_TRACE (version);
        test::writeText (file, juce::String (R"({"presetVersion":)") + version + R"(,"payload":{
            "Input1": {"Volume": 500, "Compressor": {"Threshold": 12}}, "Input2": {"Volume": -30, "FaderMixA": 40},
            "AuxIn": {"FaderMixB": 99}, "MobileIn": {"FaderMixA": -128}, "Out78": {"FaderMixA": -1000},
            "MixerA": {"Volume": 50}, "MixerB": {"Volume": -1}, "Speakers": {"Volume": 30, "Source": 42},
            "Headphone1": {"Volume": -80, "Source": 3}, "Headphone2": {"Volume": -300}}})");
        // Starting values go to the device and back first, so each version's pass begins from the
        // same device state.
        for (const auto& h : held)
            value (h.path) = h.before;
        rig.device.tick (true);
        data.root->pullValues();

        mainActions.load ("Loud");
        EXPECT_EQ (mainActions.currentName(), "Loud");
        // Checked after a device round trip, so the test covers what was sent, not only what the
        // load put in the tree.
        rig.device.tick (true);
        data.root->pullValues();
        for (const auto& h : held)
            EXPECT_EQ (number (h.path), h.after) << h.path;
    }
}

TEST_F (PresetSelectorActions, AnAnswerThatComesAfterTheSelectorIsGoneDoesNothing)
{
    actions.saveAs ("Vocal");
    // Outlives other and receives the confirm callback of the question other asks.
    std::function<void()> late;
    {
        PresetActions other (model, data, dialogs);
        // other must have a current preset of its own, since deleteCurrent does nothing without
        // one.
        other.load ("Vocal");
        other.deleteCurrent();
        // The callback is taken while other still exists; the closing brace then destroys other.
        late = dialogs.answer().onConfirm;
    }
    late();
    EXPECT_TRUE (fileOf ("Vocal").existsAsFile());
}
} // namespace sorvik::component
