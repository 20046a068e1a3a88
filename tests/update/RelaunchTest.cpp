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
    ASSERT_TRUE (relaunchProgram (name.getFullPathName(), "/usr/bin/touch"));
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
