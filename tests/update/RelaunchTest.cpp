#include "update/Relaunch.h"
#include "UpdateTestSupport.h"

namespace
{
using namespace sorvik::update;

TEST (Relaunch, startsTheProgramWithItsArgumentsAsTheyAreAndNoShell)
{
    juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    // A shell would split this at the space, run the part after ";" and expand "$HOME".
    const auto name = folder.getFile().getChildFile ("relaunch marker; touch injected $HOME 'q'");
    ASSERT_TRUE (relaunchProgram (name.getFullPathName(), "/usr/bin/touch").started());
    EXPECT_TRUE (sorvik::test::pumpUntil ([&] { return name.existsAsFile(); }));
    EXPECT_EQ (sorvik::test::fileNames (folder.getFile()).size(), 1);
    folder.getFile().deleteRecursively();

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
    juce::TemporaryFile folder;
    folder.getFile().createDirectory();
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
    folder.getFile().deleteRecursively();
}
} // namespace
