/*
 * Tests PresetsModel inside a temporary documents folder. It covers where a scope tag's preset
 * files are placed and how they are named, which names buildFilePath refuses, which files
 * loadPresetNames lists and in what order, and how getPresetsAsEnumItems numbers the items it
 * hands out. Each model is built from a tag, an optional subfolder and a tree path. The listing
 * test shows that a model on another path with the same tag sees the same files.
 */
#include "TemporaryDocuments.h"

#include "tree/Identifiers.h"
#include "userdata/presets/PresetsModel.h"

#include <gtest/gtest.h>

#include <dirent.h>

namespace sorvik::presets
{
namespace
{
    // The tree path is fixed at Main/Input1/Compressor, not relative; the tag, not the path, gives
    // the file suffix, as the expected file names show.
    PresetsModel model (const char* tag, const char* subfolder = "")
    {
        return PresetsModel ({tag, subfolder, ref::Path ({id::Main, id::Input1, id::Compressor}, false)});
    }

    // Takes a copy, so the caller's order is untouched; used where listing order is not what is
    // being checked.
    std::vector<juce::String> sorted (std::vector<juce::String> names)
    {
        std::sort (names.begin(), names.end());
        return names;
    }
} // namespace

TEST (PresetsModel, PlacesEveryPresetDirectlyInTheSharedFolder)
{
    test::TemporaryDocuments documents;
    const auto folder = documents.folder().getChildFile ("SORVIK/KORDAN6/Presets");
    auto compressor = model ("compressor");

    // Passing false only computes the folder; the exists check below holds that nothing was made.
    EXPECT_EQ (compressor.getPresetsDirectory (false), folder);
    // A file is named from the name, the tag and .preset, so Vocal with tag compressor gives
    // Vocal.compressor.preset.
    EXPECT_EQ (compressor.buildFilePath ("Vocal", false), folder.getChildFile ("Vocal.compressor.preset"));
    EXPECT_FALSE (folder.exists()) << "asking without create creates nothing";

    // Passing true creates the folder, as the directory check right after requires.
    EXPECT_EQ (model ("main").buildFilePath ("Show", true), folder.getChildFile ("Show.main.preset"));
    EXPECT_TRUE (folder.isDirectory());
    // A subfolder sits between the shared folder and the file name.
    EXPECT_EQ (model ("compressor", "Live").buildFilePath ("Vocal", false),
               folder.getChildFile ("Live/Vocal.compressor.preset"));

    // The framework would read a leading "~" as somebody's home folder.
    EXPECT_EQ (compressor.buildFilePath ("~root", false).getParentDirectory(), folder);
    // A name given as UTF-8 bytes keeps those bytes in the file name.
    EXPECT_EQ (compressor.buildFilePath (juce::String::fromUTF8 ("Stimme \xc3\xa4"), false).getFileName(),
               juce::String::fromUTF8 ("Stimme \xc3\xa4.compressor.preset"));

    // The name is used as it comes: its file is the name and the suffix, in the folder.
    const auto tooLong = juce::String::repeatedString ("x", 300); // its file cannot be written, but it names one
    // None of these is refused: each name, dots, blanks, empty, backslash, tilde and line break
    // included, is kept whole in a file directly in the folder, so the empty name gives
    // .compressor.preset.
    for (auto name : {juce::String (".."), juce::String ("."), juce::String ("Take..2"), juce::String ("   "),
                      juce::String(), juce::String ("a\\b"), juce::String ("~"), juce::String ("a\nb"), tooLong})
    {
        const auto file = compressor.buildFilePath (name, false);
        EXPECT_EQ (file.getFileName(), name + ".compressor.preset") << name;
        EXPECT_EQ (file.getParentDirectory(), folder) << name;
    }
}

TEST (PresetsModel, RefusedNamesGiveNoFileAndCreateNothing)
{
    test::TemporaryDocuments documents;
    auto compressor = model ("compressor");
    // A name that would climb out of the folder, reach into a subfolder or start at the root gives
    // a default File even with create true, and nothing is created under the documents folder.
    for (auto name : {"../../Vocal", "Sub/Vocal", "/etc/Vocal", "../"})
        EXPECT_EQ (compressor.buildFilePath (name, true), juce::File()) << name;
    EXPECT_FALSE (documents.folder().getChildFile ("SORVIK").exists());
}

TEST (PresetsModel, ListsTheScopesFilesOnly)
{
    test::TemporaryDocuments documents;
    auto compressor = model ("compressor");
    // Loading before the folder exists must leave the names empty, not fail.
    compressor.loadPresetNames();
    EXPECT_TRUE (compressor.presetNames.empty()) << "a missing folder lists nothing";

    const auto folder = compressor.getPresetsDirectory (true);
    // The files mix this tag's presets with another tag, a wrongly cased tag, a backup suffix, a
    // file in a subfolder, and names made only of dots or blanks.
    for (auto name :
         {"Vocal.compressor.preset", "My.Vocal.compressor.preset", ".Vocal.compressor.preset", "Vocal.expander.preset",
          "Vocal.compressor.preset.bak", "Sub/Deep.compressor.preset", "Vocal.Compressor.preset", ".compressor.preset",
          "a..b.compressor.preset", "...compressor.preset", "..compressor.preset", "   .compressor.preset"})
        test::writeText (folder.getChildFile (name), "{}");
    // A directory that carries a preset file's name must not be listed.
    folder.getChildFile ("Guitar.compressor.preset").createDirectory();

    compressor.loadPresetNames();
    // Only regular files directly in the folder and ending exactly in .compressor.preset are
    // listed. Each name is what stands before that suffix, so ...compressor.preset gives .. while
    // the bare .compressor.preset, whose name would be empty, is left out.
    EXPECT_EQ (sorted (compressor.presetNames), sorted ({".Vocal", "My.Vocal", "Vocal", "a..b", "..", ".", "   "}))
        << "every name a file holds before the suffix, dots and blanks too";

    // Same tag on another input: the list depends on the tag and the folder, not on the tree path.
    auto otherChannel = PresetsModel ({"compressor", "", ref::Path ({id::Main, id::Input2, id::Compressor}, false)});
    otherChannel.loadPresetNames();
    EXPECT_EQ (sorted (otherChannel.presetNames), sorted (compressor.presetNames));
}

TEST (PresetsModel, ListsTheNamesInTheOrderTheFolderListsItsFiles)
{
    test::TemporaryDocuments documents;
    auto compressor = model ("compressor");
    const auto folder = compressor.getPresetsDirectory (true);
    for (auto name : {"Amp", "bass", "Take 2", "Take 10", "Vocal", "Choir", "drums", "Keys", "Lead", "Pad"})
        test::writeText (folder.getChildFile (juce::String (name) + ".compressor.preset"), "{}");

    // The order the system's directory listing gives, unsorted.
    std::vector<juce::String> listed;
    // Reads the folder through the system's own calls, keeping each preset's name in the order the
    // entries arrive.
    if (auto* dir = ::opendir (folder.getFullPathName().toRawUTF8()))
    {
        while (const auto* entry = ::readdir (dir))
            if (const juce::String file (entry->d_name); file.endsWith (".compressor.preset"))
                listed.push_back (file.dropLastCharacters (juce::String (".compressor.preset").length()));
        ::closedir (dir);
    }
    // If the system already returns sorted order, a match could not tell keeping the order from
    // sorting, so the test skips.
    if (listed == sorted (listed))
        GTEST_SKIP() << "this folder lists its files sorted, so the order tells nothing";

    compressor.loadPresetNames();
    // Compared unsorted, so the model must keep the folder's order.
    EXPECT_EQ (compressor.presetNames, listed);
}

TEST (PresetsModel, HandsOutFreshItemValuesThatWrapBeforeTheLimit)
{
    auto compressor = model ("compressor");
    // With no names the list is empty and the counter stays at its start value, 10.
    EXPECT_TRUE (compressor.getPresetsAsEnumItems().empty());
    EXPECT_EQ (compressor.nextItemId, 10);

    // Each call numbers its items from the counter onward and advances it, so three names get 10
    // to 12 and the next call 13 to 15; values from one call are not reused by the next.
    compressor.presetNames = {"A", "B", "C"};
    auto first = compressor.getPresetsAsEnumItems();
    auto second = compressor.getPresetsAsEnumItems();
    ASSERT_EQ (first.size(), 3u);
    EXPECT_EQ (first[0].value, 10);
    EXPECT_EQ (first[2].text, "C");
    EXPECT_EQ (second[0].value, 13);
    EXPECT_EQ (second[2].value, 15);

    compressor.presetNames = {"A", "B"};
    // Set just below the wrap point: two names take 2147483630 and 2147483631, and the counter
    // then starts over at 10.
    compressor.nextItemId = 2147483630;
    auto wrapped = compressor.getPresetsAsEnumItems();
    EXPECT_EQ (wrapped[0].value, 2147483630);
    EXPECT_EQ (wrapped[1].value, 2147483631);
    EXPECT_EQ (compressor.nextItemId, 10);
}
} // namespace sorvik::presets
