#include "update/Relaunch.h"
#include "UpdateTestSupport.h"
#include "helpers/OwnFolder.h"
#include "helpers/Patience.h"

namespace
{
using namespace sorvik::update;

TEST (Relaunch, startsTheProgramWithItsArgumentsAsTheyAreAndNoShell)
{
    const sorvik::test::OwnFolder folder{"tonvane-relaunch"};
    // A shell would split this at the space, run the part after ";" and expand "$HOME".
    const auto name = folder.getFile().getChildFile ("relaunch marker; touch injected $HOME 'q'");
    ASSERT_TRUE (startDetached ("/usr/bin/touch", {name.getFullPathName().toStdString()}).started());
    EXPECT_TRUE (sorvik::test::pumpUntil ([&] { return name.existsAsFile(); }));
    EXPECT_EQ (sorvik::test::fileNames (folder.getFile()).size(), 1);

    EXPECT_FALSE (startDetached ("relative/program", {}));
}
} // namespace

namespace
{
TEST (Relaunch, theNewProcessGetsThisEnvironmentWithTheGivenEntriesInPlaceOfTheirOwn)
{
    juce::TemporaryFile seen;
    ::setenv ("TONVANE_TEST_RELAUNCH_KEPT", "kept", 1);
    ::setenv ("TONVANE_TEST_RELAUNCH_REPLACED", "kordan6@2.2.4", 1);
    ASSERT_TRUE (startDetached (
        "/bin/sh", {"-c", "env > \"$0.part\" && mv \"$0.part\" \"$0\"", seen.getFile().getFullPathName().toStdString()},
        {"TONVANE_TEST_RELAUNCH_REPLACED=kordan6@2.4.0"}));
    ::unsetenv ("TONVANE_TEST_RELAUNCH_KEPT");
    ::unsetenv ("TONVANE_TEST_RELAUNCH_REPLACED");

    // Written aside and moved into place: the file appears whole, however large the environment.
    juce::StringArray entries;
    EXPECT_TRUE (sorvik::test::pumpUntil (
        [&]
        {
            entries = juce::StringArray::fromLines (seen.getFile().loadFileAsString());
            return entries.contains ("TONVANE_TEST_RELAUNCH_KEPT=kept");
        }));
    EXPECT_TRUE (entries.contains ("TONVANE_TEST_RELAUNCH_REPLACED=kordan6@2.4.0"));
    EXPECT_FALSE (entries.contains ("TONVANE_TEST_RELAUNCH_REPLACED=kordan6@2.2.4"));
}
} // namespace

namespace
{
TEST (Relaunch, aProgramThatCannotStartIsReportedWithWhyAndTheCommandThatStartsItByHand)
{
    const sorvik::test::OwnFolder folder{"tonvane-relaunch"};
    const auto notExecutable = folder.getFile().getChildFile ("Tonvane");
    notExecutable.replaceWithText ("#!/bin/sh\n");
    ASSERT_TRUE (notExecutable.setExecutePermission (false));
    const auto spaced = folder.getFile().getChildFile ("Tonvane 5.2.2");
    const auto removed = folder.getFile().getChildFile ("removed").getFullPathName().toStdString();
    // One argument longer than the system takes (128 KiB at most for each).
    const juce::String overlong = juce::String::repeatedString ("x", 200'000);

    const struct
    {
        const char* what;
        std::string program;
        juce::String argument;
        int error;
    } cases[] = {
        {"a file that is not there", removed, sorvik::co::k_relaunchMarker, ENOENT},
        {"a file that is not executable", notExecutable.getFullPathName().toStdString(), sorvik::co::k_relaunchMarker,
         EACCES},
        {"a file in a folder with a space, not executable", spaced.getFullPathName().toStdString(),
         sorvik::co::k_relaunchMarker, EACCES},
        {"arguments too long", "/bin/true", overlong, E2BIG},
    };
    spaced.replaceWithText ("#!/bin/sh\n");
    for (const auto& c : cases)
    {
        const auto relaunch = relaunchProgram (c.argument, c.program);
        EXPECT_FALSE (relaunch.started()) << c.what;
        EXPECT_EQ (relaunch.outcome.error, c.error) << c.what << ": " << relaunch.reason();
        EXPECT_EQ (relaunch.reason(), juce::String (std::strerror (c.error))) << c.what;
        // What a user types in a terminal: a shell reads the path back as it is.
        juce::ChildProcess shell;
        ASSERT_TRUE (shell.start (juce::StringArray{"/bin/sh", "-c", "printf %s " + relaunch.command}));
        EXPECT_EQ (shell.readAllProcessOutput(), juce::String (c.program)) << c.what << ": " << relaunch.command;
    }
}
} // namespace

namespace
{
TEST (Relaunch, aNewProgramThatEndsBeforeItSaysItRunsIsReportedWithHowItEnded)
{
    const sorvik::test::OwnFolder folder{"tonvane-relaunch"};
    const auto script = [&] (const char* name, const juce::String& text)
    {
        const auto file = folder.getFile().getChildFile (name);
        file.replaceWithText ("#!/bin/sh\n" + text + "\n", false, false, "\n");
        file.setExecutePermission (true);
        return file.getFullPathName().toStdString();
    };
    // A library replaced by a broken one meanwhile (an upgrade): the loader fails once the exec is done.
    const auto libraries = folder.getFile().getChildFile ("libraries");
    libraries.createDirectory();
    libraries.getChildFile ("libc.so.6").create();
    const auto wide = sorvik::test::patience; // however busy the machine

    const struct
    {
        const char* what;
        std::string program;
        std::vector<std::string> environment;
        std::chrono::milliseconds deadline;
        const char* reason; // empty: it counts as started
    } cases[] = {
        {"a library that its loader cannot load",
         "/bin/true",
         {"LD_LIBRARY_PATH=" + libraries.getFullPathName().toStdString()},
         wide,
         "it ended at once, exit 127"},
        {"a program that crashes at once", // and leaves no core dump behind
         script ("crashes", "ulimit -c 0; kill -SEGV $$"),
         {},
         wide,
         "it ended at once, signal 11"},
        {"a program that ends at once, however well", "/bin/true", {}, wide, "it ended at once, exit 0"},
        // Without the lock folder it is told of, it says that it runs and ends at once.
        {"the program, which says that it runs", TONVANE_RELAUNCH_PROBE, {}, wide, ""},
        {"a program that runs on but never says so (an earlier version)",
         script ("silent", "while [ -d '" + folder.getFile().getFullPathName() + "' ]; do sleep 0.05; done"),
         {},
         std::chrono::milliseconds (300),
         ""},
    };
    for (const auto& c : cases)
    {
        const Relaunch relaunch{
            startDetached (c.program, {sorvik::co::k_relaunchMarker.toStdString()}, c.environment, c.deadline), {}};
        EXPECT_EQ (relaunch.started(), *c.reason == '\0') << c.what << ": " << relaunch.reason();
        EXPECT_EQ (relaunch.reason(), juce::String (c.reason)) << c.what;
    }
    folder.getFile().deleteRecursively(); // the silent one ends too
}
} // namespace
