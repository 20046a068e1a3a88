// The real program over settings files that once kept it from ever starting again: a name
// that looked like XML, kept as markup by an earlier version, on which the framework's
// reader crashed or looped at every start, and a file nested 300,000 deep.
#include "Program.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>

namespace sorvik::desktop
{
namespace
{
    // Wraps the given VALUE lines, each already indented and ended by a newline, in the XML header
    // and the PROPERTIES root that a settings file has.
    std::string settingsFileWith (const std::string& values)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n" + values + "</PROPERTIES>\n";
    }

    // Counts matches that may overlap, because each search resumes one character after the last
    // match; for example, "aa" is found twice in "aaa".
    int occurrences (const std::string& text, const std::string& part)
    {
        int n = 0;
        for (auto at = text.find (part); at != std::string::npos; at = text.find (part, at + 1))
            ++n;
        return n;
    }
} // namespace

TEST (DesktopSettings, theProgramStartsOverEverySettingsFileAndSetsADamagedOneAsideOnce)
{
    // The header, the root and an open VALUE, followed by 300,000 `<x>` tags (900,000 characters)
    // that are never closed.
    std::string deep = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"a\">";
    for (int i = 0; i < 300'000; ++i)
        deep += "<x>";
    // In each case, setAside says whether the first start must move the file to ".damaged" and
    // leave it there.
    const struct
    {
        const char* what;
        std::string file;
        bool setAside;
    } cases[] = {
        {"a name held as text and elements",
         settingsFileWith ("  <VALUE name=\"ChannelNames.Main.Input1.Name\"><x>t<y><z/></y></x></VALUE>\n"), true},
        {"a name held as an instruction and text",
         settingsFileWith ("  <VALUE name=\"ChannelNames.Main.Input1.Name\"><x><?p?>t</x></VALUE>\n"), true},
        {"elements nested 300,000 deep", deep, true},
        {"a name holding half a surrogate pair, as an earlier version wrote it",
         settingsFileWith ("  <VALUE name=\"ChannelNames.Main.Input1.Name\" val=\"&#55356;Vox\"/>\n"
                           "  <VALUE name=\"general.onboardingDidNotRunYet\" val=\"0\"/>\n"),
         false},
        {"the same names as the program writes them",
         settingsFileWith (
             "  <VALUE name=\"ChannelNames.Main.Input1.Name\" val=\"&lt;x&gt;t&lt;y&gt;&lt;z/&gt;&lt;/y&gt;"
             "&lt;/x&gt;\"/>\n  <VALUE name=\"ChannelNames.Main.Input2.Name\" val=\"&lt;x&gt;&lt;?p?&gt;t"
             "&lt;/x&gt;\"/>\n  <VALUE name=\"general.onboardingDidNotRunYet\" val=\"0\"/>\n"),
         false},
    };

    Desktop desktop ({});
    // Each case gets its own numbered user folder (user1 to user5), so no case starts over a file
    // that an earlier case wrote.
    int user = 0;
    for (const auto& c : cases)
    {
        UserFolders folders (desktop.folder() + "/user" + std::to_string (++user));
        const auto settings =
            juce::File (folders.home).getChildFile ("Documents/SORVIK/TONVANE/SORVIK TONVANE.settings");
        ASSERT_TRUE (settings.replaceWithData (c.file.data(), c.file.size())) << c.what;
        const auto aside = settings.getSiblingFile ("SORVIK TONVANE.settings.damaged");

        // Twice: the first start sets a damaged file aside, the next one reads what the first wrote.
        for (int start = 0; start < 2; ++start)
        {
            Tonvane program (desktop, folders, "kordan2");
            const auto main = program.mainWindow();
            ASSERT_NE (main, 0u) << c.what << ", start " << start << ": " << program.log();
            // The program is closed as a user closes it and must exit with 0, so that it writes
            // its settings for the second start to read.
            desktop.requestClose (main);
            EXPECT_EQ (program.process().waitForExit (patience), 0) << c.what << ", start " << start;

            const auto log = program.log();
            EXPECT_EQ (aside.existsAsFile(), c.setAside) << c.what << ", start " << start;
            // Only the first start may name the damaged file in its log, and only once; the second
            // start reads the file the first one wrote, which is not damaged.
            EXPECT_EQ (occurrences (log, "SORVIK TONVANE.settings.damaged"), c.setAside && start == 0 ? 1 : 0)
                << c.what << ", start " << start << ": " << log;
        }
        // A damaged file must be kept byte for byte. Otherwise, up to 200 characters from the
        // first VALUE line onward must still appear unchanged in the file after both starts.
        if (c.setAside)
            EXPECT_EQ (aside.loadFileAsString().toStdString(), c.file) << c.what << ": kept as it was";
        else
            EXPECT_NE (settings.loadFileAsString().toStdString().find (c.file.substr (c.file.find ("  <VALUE"), 200)),
                       std::string::npos)
                << c.what << ": the names are still there as they were";
    }
}
} // namespace sorvik::desktop
