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
