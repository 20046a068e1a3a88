/*
 * Tests saving, loading and deleting presets as JSON files in a preset folder under a temporary
 * documents folder. A fake device provides a small tree of groups whose values live in a map. Each
 * write is logged together with whether the tree was in a bulk write at that moment. Each fixture
 * model is scoped to one tree path, a single compressor or the whole tree, and names its files by
 * its tag. The tests cover the exact file text, loading into another channel, saving over a name
 * in another letter case, failed saves, names that lead out of the folder, name length, and
 * malformed or oversized files.
 */
#include "TemporaryDocuments.h"

#include "tree/Identifiers.h"
#include "userdata/presets/PresetFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace sorvik::presets
{
namespace
{
    /** Device memory behind a small Kordan 6-like tree; records whether each write came in bulk. */
    struct FakeDevice
    {
        // This is the device memory, keyed by the strings given to rw and ro. Tests read it and
        // set it directly.
        std::map<std::string, juce::var> values;
        // Holds one entry per write: the key, and whether data->bulkWrite was set at the time.
        std::vector<std::pair<std::string, bool>> writes;
        // Must point at the tree data before any value is written, because the setter reads it;
        // the fixture sets it first.
        const tree::TreeData* data = nullptr;

        // Makes a value the tree can read and write. The initial value goes into the map, the
        // getter reads the map, and the setter updates the map and logs the write. The lambdas
        // capture this, so the device must outlive the tree.
        template <typename T>
        dev::Value<T, false> rw (const std::string& key, T initial)
        {
            values[key] = initial;
            return dev::Value<T, false> ([this, key] { return static_cast<T> (values[key]); },
                                         [this, key] (T v)
                                         {
                                             values[key] = v;
                                             writes.emplace_back (key, data->bulkWrite);
                                         });
        }

        // Makes a read-only value with no setter, so it never shows up in writes. The tests expect
        // such values to stay out of saved presets.
        template <typename T>
        dev::Value<T, false> ro (const std::string& key, T initial)
        {
            values[key] = initial;
            return dev::Value<T, false> ([this, key] { return static_cast<T> (values[key]); });
        }

        // Builds a compressor group whose keys carry the prefix at, so the compressors of the two
        // inputs keep separate memory.
        std::unique_ptr<tree::Group> compressor (const std::string& at)
        {
            return tree::Group::make (id::Compressor, {
                                                          {id::Active, rw (at + "Active", true)},
                                                          {id::Threshold, rw (at + "Threshold", -20.0)},
                                                          {id::Ratio, rw (at + "Ratio", 4.5)},
                                                          {id::Attack, rw (at + "Attack", 10)},
                                                          {id::Release, rw (at + "Release", 250)},
                                                          {id::Makeup, rw (at + "Makeup", 1.23456)},
                                                          {id::AutoMakeup, rw (at + "AutoMakeup", false)},
                                                          {id::Gain, ro (at + "Gain", -3.0)},
                                                          {id::InLevel, ro (at + "InLevel", -12.0)},
                                                      });
        }

        // Builds the tree: Main holds HardwareBox, Input1 and Input2. Input1 has a volume, a
        // compressor and an equalizer with one band; Input2 has a compressor only.
        std::unique_ptr<tree::Group> build()
        {
            auto band = tree::Group::make (id::Channel1, {
                                                             {id::Enabled, rw ("eq.1.Enabled", true)},
                                                             {id::Frequency, rw ("eq.1.Frequency", 120)},
                                                             {id::Gain, rw ("eq.1.Gain", -2.5)},
                                                         });
            auto equalizer =
                tree::Group::make (id::Equalizer, {{id::Active, rw ("eq.Active", false)}}, {std::move (band)});
            auto input1 = tree::Group::make (id::Input1, {{id::Volume, rw ("in1.Volume", -6.0)}},
                                             {compressor ("in1.comp."), std::move (equalizer)});
            auto input2 = tree::Group::make (id::Input2, {}, {compressor ("in2.comp.")});
            auto hardware = tree::Group::make (id::HardwareBox, {{id::SampleRate, rw ("SampleRate", 48000)}});
            return tree::Group::make (id::Main, {}, {std::move (hardware), std::move (input1), std::move (input2)});
        }
    };

    class PresetFiles : public ::testing::Test
    {
    protected:
        // Links the device to the tree data, then builds the tree into data.root.
        PresetFiles()
        {
            device.data = &data;
            data.root = device.build();
        }

        // Creates a model with the given file tag and tree scope, then lists the presets already
        // on disk. An empty scope stands for the whole tree.
        static PresetsModel modelFor (const char* tag, std::initializer_list<juce::Identifier> scope)
        {
            PresetsModel model ({tag, "", ref::Path (scope, false)});
            model.loadPresetNames();
            return model;
        }

        // This is the preset folder inside the temporary documents folder, where the models read
        // and write.
        juce::File folder() const { return documents.folder().getChildFile ("SORVIK/KORDAN6/Presets"); }

        // Declaration order matters here. documents is built first, so the models below list the
        // fresh folder. data is destroyed before device, whose map the values' lambdas use.
        test::TemporaryDocuments documents;
        FakeDevice device;
        tree::TreeData data;
        // Both models share the tag compressor but point at different inputs. So a preset saved
        // through one is found and loaded through the other.
        PresetsModel compressor1 = modelFor ("compressor", {id::Main, id::Input1, id::Compressor});
        PresetsModel compressor2 = modelFor ("compressor", {id::Main, id::Input2, id::Compressor});
        PresetsModel whole = modelFor ("main", {});
    };
} // namespace

TEST_F (PresetFiles, WritesAProcessorPresetAndLoadsItIntoAnotherChannel)
{
    ASSERT_TRUE (savePreset (compressor1, data, "Vocal").wasOk());
    // Saving lists the folder again, so the new name appears without a call to loadPresetNames.
    EXPECT_EQ (compressor1.presetNames, (std::vector<juce::String>{"Vocal"})) << "the folder is listed anew";

    juce::MemoryBlock bytes;
    ASSERT_TRUE (folder().getChildFile ("Vocal.compressor.preset").loadFileAsData (bytes));
    // The file has CRLF line ends, the name, version 2, the scope as the group's name, and a
    // payload of the writable values. Makeup is stored as 1.235 although the device holds 1.23456.
    // AutoMakeup, Gain and InLevel are absent.
    EXPECT_EQ (bytes.toString(), "{\r\n"
                                 "  \"name\": \"Vocal\",\r\n"
                                 "  \"presetVersion\": 2,\r\n"
                                 "  \"scope\": \"Compressor\",\r\n"
                                 "  \"payload\": {\r\n"
                                 "    \"Active\": true,\r\n"
                                 "    \"Threshold\": -20.0,\r\n"
                                 "    \"Ratio\": 4.5,\r\n"
                                 "    \"Attack\": 10,\r\n"
                                 "    \"Release\": 250,\r\n"
                                 "    \"Makeup\": 1.235\r\n"
                                 "  }\r\n"
                                 "}");

    // compressor2 lists the folder again so that it sees the file written through compressor1.
    compressor2.loadPresetNames();
    const auto result = loadPreset (compressor2, data, "Vocal");
    EXPECT_EQ (result.outcome, LoadResult::Outcome::loaded);
    EXPECT_EQ (static_cast<double> (device.values["in2.comp.Ratio"]), 4.5);
    EXPECT_DOUBLE_EQ (static_cast<double> (device.values["in2.comp.Makeup"]), 1.235);
    EXPECT_EQ (static_cast<double> (device.values["in1.comp.Makeup"]), 1.23456) << "the source channel is untouched";

    // Equal values are not written again; every write that happened came as one bulk write.
    std::vector<std::string> written;
    // Only Makeup differs between the inputs, 1.23456 against the loaded 1.235, so it must be the
    // single key written.
    for (const auto& [key, inBulk] : device.writes)
    {
        written.push_back (key);
        EXPECT_TRUE (inBulk) << key;
    }
    EXPECT_EQ (written, (std::vector<std::string>{"in2.comp.Makeup"}));
    // Bulk write is switched off again once loading returns.
    EXPECT_FALSE (data.bulkWrite);
}

TEST_F (PresetFiles, AWholeDevicePresetLeavesOutTheHardwareBoxAndTheScope)
{
    // A name beyond ASCII checks that both the file name and the name inside the file are stored
    // as UTF-8.
    const auto name = juce::String::fromUTF8 ("Bühne");
    ASSERT_TRUE (savePreset (whole, data, name).wasOk());
    const auto file = folder().getChildFile (name + ".main.preset");
    ASSERT_TRUE (file.existsAsFile());

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const auto text =
        juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), static_cast<int> (bytes.getSize()));
    EXPECT_TRUE (text.startsWith (juce::String::fromUTF8 ("{\r\n  \"name\": \"B\xc3\xbchne\",\r\n  "
                                                          "\"presetVersion\": 2,\r\n  \"payload\": {\r\n")))
        << "no byte-order mark, the name as UTF-8, no scope";
    // The whole-device preset leaves out the hardware group and the read-only values. AutoMakeup
    // is absent as well, as in the compressor preset.
    EXPECT_FALSE (text.contains ("HardwareBox"));
    EXPECT_FALSE (text.contains ("AutoMakeup"));
    EXPECT_FALSE (text.contains ("InLevel")) << "read-only values stay out";
    // Nested groups are written as nested objects, indented two spaces per level.
    EXPECT_TRUE (text.contains ("        \"Channel1\": {\r\n          \"Enabled\": true,"));
    EXPECT_TRUE (text.endsWith ("}"));

    // Device memory is changed and then pulled into the tree. Loading must then restore the saved
    // values -6.0 and 120.
    device.values["in1.Volume"] = 0.0;
    device.values["eq.1.Frequency"] = 1000;
    data.root->pullValues();
    ASSERT_EQ (loadPreset (whole, data, name).outcome, LoadResult::Outcome::loaded);
    EXPECT_EQ (static_cast<double> (device.values["in1.Volume"]), -6.0);
    EXPECT_EQ (static_cast<int> (device.values["eq.1.Frequency"]), 120);
}

TEST_F (PresetFiles, SavingOverANameReplacesItsFileWhateverTheLetterCase)
{
    // An existing file whose name differs only in letter case, and which is longer than the new
    // content, so any leftover tail would show.
    test::writeText (folder().getChildFile ("Vocals.compressor.preset"),
                     "old and longer than the new file will be .....");
    compressor1.loadPresetNames();

    ASSERT_TRUE (savePreset (compressor1, data, "vocals").wasOk());
    // Only the new spelling is listed, so the old file was replaced rather than kept beside it.
    EXPECT_EQ (compressor1.presetNames, (std::vector<juce::String>{"vocals"}));
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1)
        << "no second file and no temporary file left behind";

    // A second save overwrites the file of the same name, and the file still starts as valid
    // preset text.
    ASSERT_TRUE (savePreset (compressor1, data, "vocals").wasOk());
    EXPECT_TRUE (folder().getChildFile ("vocals.compressor.preset").loadFileAsString().startsWith ("{\r\n"));
}

TEST_F (PresetFiles, AFailedSaveLeavesEverythingAsItWas)
{
    // A folder in the way that holds something cannot be replaced by the file.
    test::writeText (folder().getChildFile ("Vocal.compressor.preset/inside"), "x");
    // An unrelated preset that the failed save must leave alone.
    test::writeText (folder().getChildFile ("Other.compressor.preset"), "keep");
    compressor1.loadPresetNames();
    const auto namesBefore = compressor1.presetNames;

    const auto result = savePreset (compressor1, data, "Vocal");
    // A failure while writing gives only the generic message.
    EXPECT_EQ (result.getErrorMessage(), "Saving preset failed.");
    EXPECT_TRUE (folder().getChildFile ("Vocal.compressor.preset").isDirectory());
    EXPECT_EQ (folder().getChildFile ("Other.compressor.preset").loadFileAsString(), "keep");
    EXPECT_EQ (compressor1.presetNames, namesBefore);
    // The folder still holds just the blocking folder and the other file, so no temporary file
    // remains.
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);

    // A scope that names a group missing from the tree also fails with the generic message.
    PresetsModel missingGroup ({"compressor", "", ref::Path ({id::Main, id::Input1, id::Expander}, false)});
    EXPECT_EQ (savePreset (missingGroup, data, "Vocal").getErrorMessage(), "Saving preset failed.");
}

TEST_F (PresetFiles, NamesThatLeadOutOfTheFolderAreRefused)
{
    // A file one level above the preset folder, which an escaping name would reach.
    const auto outside = documents.folder().getChildFile ("SORVIK/KORDAN6/Victim.compressor.preset");
    test::writeText (outside, "precious");

    // The cases are relative climbs, an absolute path, and a climb hidden behind a subfolder name.
    for (auto name : {"../Victim", "../../SORVIK/KORDAN6/Victim", "/tmp/Victim", "Sub/../../Victim"})
    {
        const auto saved = savePreset (compressor1, data, name);
        EXPECT_TRUE (saved.failed()) << name;
        // Unlike a failed write, a refused name gets a message of its own.
        EXPECT_NE (saved.getErrorMessage(), "Saving preset failed.") << "the user is told what is wrong: " << name;
        EXPECT_TRUE (deletePreset (compressor1, name).failed()) << name;
        // A refused load must not become the model's current preset.
        EXPECT_FALSE (loadPreset (compressor1, data, name).becomesCurrent()) << name;
    }
    EXPECT_EQ (outside.loadFileAsString(), "precious");
    // The refusal comes before the preset folder would be created, so that folder still does not
    // exist.
    EXPECT_FALSE (folder().exists());
}

TEST_F (PresetFiles, ANameIsUsedAsItComesWhateverDotsAndBlanksItHolds)
{
    const struct
    {
        const char* name;
        const char* file;
    } cases[] = {
        {"Take..2", "Take..2.compressor.preset"},
        {"..", "...compressor.preset"},
        {".", "..compressor.preset"},
        {"   ", "   .compressor.preset"},
        {" Vocal ", " Vocal .compressor.preset"},
        {"a\\b", "a\\b.compressor.preset"},
        {"tab\there", "tab\there.compressor.preset"},
    };
    // Each name becomes the file name as it comes, followed by .compressor.preset. So "." and ".."
    // give files whose names start with two or three dots, not the current or the parent folder.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_EQ (savePreset (compressor1, data, c.name).getErrorMessage(), "");
        const auto file = folder().getChildFile (c.file);
        EXPECT_TRUE (file.existsAsFile());
        // The file lies directly in the preset folder, so a backslash is no separator here.
        EXPECT_EQ (file.getParentDirectory(), folder());
        EXPECT_NE (std::find (compressor1.presetNames.begin(), compressor1.presetNames.end(), c.name),
                   compressor1.presetNames.end())
            << "listed under its name";
        EXPECT_EQ (loadPreset (compressor1, data, c.name).outcome, LoadResult::Outcome::loaded);
        ASSERT_TRUE (deletePreset (compressor1, c.name).wasOk());
        EXPECT_FALSE (file.exists());
    }
    // Nothing was created beside the preset folder.
    EXPECT_EQ (
        documents.folder().getChildFile ("SORVIK/KORDAN6").getNumberOfChildFiles (juce::File::findFilesAndDirectories),
        1)
        << "nothing beside the preset folder";
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "no temporary file left";
}

TEST_F (PresetFiles, TheLongestNameAFileCanHoldIsSavedAndALongerOneFailsWhenWritten)
{
    // A file name may take 255 bytes on the file systems Linux runs on. The file is written beside its target first,
    // under a name of its own that must fit too.
    for (auto* model : {&compressor1, &whole})
    {
        // The loop runs once with a one-byte letter and once with a two-byte letter, so the limit
        // is met in bytes.
        for (auto* letter : {"x", "\xc3\xa4"})
        {
            const auto unit = juce::String::fromUTF8 (letter);
            juce::String longest;
            // Grows the name while the name plus its suffix fits in 255 bytes. With the 18-byte
            // suffix .compressor.preset, that is 237 letters of x or 118 of the two-byte letter.
            while ((longest + unit + model->fileSuffix()).getNumBytesAsUTF8() <= 255)
                longest << unit;
            SCOPED_TRACE (model->fileTag + " " + juce::String (longest.length()));
            // Saving the longest name succeeds, and this requires the temporary name written
            // beside the file to fit as well.
            EXPECT_EQ (savePreset (*model, data, longest).getErrorMessage(), "");
            EXPECT_TRUE (model->buildFilePath (longest, false).existsAsFile());

            const auto namesBefore = model->presetNames;
            // One letter more is too long. The write fails with the generic message, and the list
            // of names is unchanged.
            EXPECT_EQ (savePreset (*model, data, longest + unit).getErrorMessage(), "Saving preset failed.");
            EXPECT_EQ (model->presetNames, namesBefore);
        }
    }
    // Four files remain: one x name and one two-byte name for each of the two models.
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 4) << "no temporary file left";
}

TEST_F (PresetFiles, DeletesOnlyAnExistingPresetFile)
{
    ASSERT_TRUE (savePreset (compressor1, data, "Vocal").wasOk());
    ASSERT_TRUE (deletePreset (compressor1, "Vocal").wasOk());
    EXPECT_TRUE (compressor1.presetNames.empty());
    // Deleting a name that has no file fails with a message of its own.
    EXPECT_EQ (deletePreset (compressor1, "Vocal").getErrorMessage(), "Deleting preset failed.");

    // A non-empty folder that carries a preset's file name is not deleted.
    test::writeText (folder().getChildFile ("Dir.compressor.preset/inside"), "x");
    EXPECT_TRUE (deletePreset (compressor1, "Dir").failed());
    EXPECT_TRUE (folder().getChildFile ("Dir.compressor.preset").isDirectory());
}

TEST_F (PresetFiles, LoadingTellsWhatBecameOfTheFile)
{
    using Outcome = LoadResult::Outcome;
    struct Case
    {
        const char* what;
        const char* file; // null: no file at all
        Outcome outcome;
        // A value of -20 means the load left the threshold as the loop had set it.
        double threshold; // of input 1's compressor afterwards
    };
    // Version 1 uses the old dotted keys such as compressor.threshold, while every other version
    // uses the group's own names. A missing version, 1 and 1.5 read as version 1; 0, 2.5, 3, 1e300
    // and a string read as version 2. An out-of-range threshold is held at -1, and a string in
    // place of a number is skipped while the outcome is still loaded.
    const Case cases[] = {
        {"version 1 without a version", R"({"name":"x","payload":{"compressor.threshold":-31.5}})", Outcome::loaded,
         -31.5},
        {"version 1 by number", R"({"presetVersion":1,"payload":{"compressor.threshold":-32}})", Outcome::loaded, -32},
        {"a later version reads like 2", R"({"presetVersion":3,"payload":{"Threshold":-33}})", Outcome::loaded, -33},
        {"version 2.5 reads like 2", R"({"presetVersion":2.5,"payload":{"Threshold":-33}})", Outcome::loaded, -33},
        {"a version far out of range reads like 2", R"({"presetVersion":1e300,"payload":{"Threshold":-33}})",
         Outcome::loaded, -33},
        {"a version below 1 reads like 2", R"({"presetVersion":0,"payload":{"Threshold":-33}})", Outcome::loaded, -33},
        {"a later version is held to the range", R"({"presetVersion":3,"payload":{"Threshold":200}})", Outcome::loaded,
         -1},
        {"a later version's old keys are no version 1's",
         R"({"presetVersion":3,"payload":{"compressor.threshold":-34}})", Outcome::loaded, -20},
        {"version 1 as a fraction", R"({"presetVersion":1.5,"payload":{"compressor.threshold":-32}})", Outcome::loaded,
         -32},
        {"a version that is no number reads like 2", R"({"presetVersion":"x","payload":{"Threshold":-33}})",
         Outcome::loaded, -33},
        {"a threshold no control offers is held to the range", R"({"presetVersion":2,"payload":{"Threshold":200}})",
         Outcome::loaded, -1},
        {"version 2 ignores old keys", R"({"presetVersion":2,"payload":{"compressor.threshold":-34}})", Outcome::loaded,
         -20},
        {"no payload", R"({"presetVersion":2,"name":"x"})", Outcome::nothingLoaded, -20},
        {"a payload that is no object", R"({"presetVersion":2,"payload":5})", Outcome::nothingLoaded, -20},
        {"a string where a number goes", R"({"presetVersion":2,"payload":{"Threshold":"-35"}})", Outcome::loaded, -20},
        {"broken JSON", R"({"presetVersion":2,"payload":{"Threshold":-36)", Outcome::unreadable, -20},
        {"not an object", "[1, 2]", Outcome::unreadable, -20},
        {"an empty file", "", Outcome::unreadable, -20},
        {"a missing file", nullptr, Outcome::unreadable, -20},
    };
    // Hostile files: nested deeper than any preset (the parser would recurse until the stack ends), or far more
    // text than any preset holds.
    std::string deepObjects;
    // Each of the five thousand objects opens inside the payload of the one before.
    for (int i = 0; i < 5000; ++i)
        deepObjects += R"({"payload":)";
    deepObjects += "{}" + std::string (5000, '}');
    const auto deepArrays = std::string (100000, '[') + std::string (100000, ']');
    // 2 << 20 adds 2 MiB of spaces after a valid preset, so the file is refused as a whole even
    // though its start is valid.
    const auto huge = R"({"presetVersion":2,"payload":{"Threshold":-37}})" + std::string (2 << 20, ' ');
    // Names the framework keeps in a pool where each new one moves all after it: 108 objects of 1,024 new names in
    // 1 MiB held the message thread for ten seconds; 5,000 in 60 KB are still more than any preset holds.
    const auto manyNames = [] (int objects, int members)
    {
        // Builds a valid preset whose payload holds objects extra objects, each with members
        // members named by object and member index. Every name is therefore new: for example,
        // manyNames (2, 2) adds o0 with 0-0 and 0-1, and o1 with 1-0 and 1-1.
        std::string preset = R"({"presetVersion":2,"payload":{"Threshold":-41)";
        for (int o = 0; o < objects; ++o)
        {
            preset += ",\"o" + std::to_string (o) + "\":{";
            for (int m = 0; m < members; ++m)
                preset += (m == 0 ? "\"" : ",\"") + std::to_string (o) + "-" + std::to_string (m) + "\":0";
            preset += "}";
        }
        return preset + "}}";
    };
    // Counting presetVersion, payload, Threshold, the objects and their members, the second text
    // holds 5,003 members in all and is refused. The third holds 4,095 members and loads.
    const auto namesInAMegabyte = manyNames (108, 1024), fiveThousandNames = manyNames (5, 999),
               fourThousandNames = manyNames (4, 1022);
    // The framework's parser reads strings in single quotes too: closing brackets inside one must not count.
    const auto behindSingleQuotes = R"({"presetVersion":2,"payload":{"Threshold":-38},"x":')" +
                                    std::string (100000, ']') + "', \"y\":" + deepArrays + "}";
    const Case hostile[] = {
        {"objects nested five thousand deep", deepObjects.c_str(), Outcome::unreadable, -20},
        {"arrays nested a hundred thousand deep", deepArrays.c_str(), Outcome::unreadable, -20},
        {"megabytes of text", huge.c_str(), Outcome::unreadable, -20},
        {"a megabyte of new names", namesInAMegabyte.c_str(), Outcome::unreadable, -20},
        {"more names than any preset holds", fiveThousandNames.c_str(), Outcome::unreadable, -20},
        {"as many names as a preset may hold", fourThousandNames.c_str(), Outcome::loaded, -41},
        {"a number of more digits than 64 bits hold",
         R"({"presetVersion":2,"payload":{"Threshold":44444444444444444444444}})", Outcome::unreadable, -20},
        {"deep nesting behind a string in single quotes", behindSingleQuotes.c_str(), Outcome::unreadable, -20},
        {"closing brackets inside a string in single quotes",
         R"({"presetVersion":2,"payload":{"Threshold":-39},"note":'}]]'})", Outcome::loaded, -39},
        // The framework's text reader looked at the byte after a byte-order mark even when there was none.
        {"a byte-order mark alone", "\xef\xbb\xbf", Outcome::unreadable, -20},
        {"a byte-order mark before the text", "\xef\xbb\xbf{\"presetVersion\":2,\"payload\":{\"Threshold\":-40}}",
         Outcome::loaded, -40},
    };

    const auto file = folder().getChildFile ("P.compressor.preset");
    folder().createDirectory();
    std::vector<Case> all (std::begin (cases), std::end (cases));
    all.insert (all.end(), std::begin (hostile), std::end (hostile));
    for (const auto& c : all)
    {
        // Each case starts from -20 in device memory, pulled into the tree, so a case that loads
        // nothing still shows -20 afterwards.
        device.values["in1.comp.Threshold"] = -20.0;
        data.root->pullValues();
        // The file is deleted first, so the missing-file case really has no file.
        file.deleteFile();
        if (c.file != nullptr)
        {
            ASSERT_TRUE (file.replaceWithData (c.file, std::strlen (c.file))) << c.what;
        }

        const auto result = loadPreset (compressor1, data, "P");
        EXPECT_EQ (result.outcome, c.outcome) << c.what;
        // A preset becomes current unless it is unreadable, even when nothing was loaded from it.
        EXPECT_EQ (result.becomesCurrent(), c.outcome != Outcome::unreadable) << c.what;
        EXPECT_EQ (static_cast<double> (device.values["in1.comp.Threshold"]), c.threshold) << c.what;
        // Bulk write is never left on, whatever the outcome.
        EXPECT_FALSE (data.bulkWrite) << c.what;
    }
}
} // namespace sorvik::presets
