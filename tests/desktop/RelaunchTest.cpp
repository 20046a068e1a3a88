// The program starting itself again after a firmware update, as a user meets it: the new
// instance waits for the one it replaces however long that one takes to end, and where
// the new one cannot start at all or ends at once, the old one says so and keeps running.
#include "UpdateFlows.h"
#include "helpers/OwnNetwork.h"

#include "userdata/SharedConstants.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace sorvik::desktop
{
namespace
{
    using namespace updates;

    /** Whether an update window shows its cancel button (x 110, y 134, 134 x 30), white-rimmed where it reads "Quit".
     */
    bool cancelShown (Desktop& desktop, WindowId window)
    {
        const auto area = contentOf (desktop, window);
        const auto button = desktop.capture ({area.x + 110, area.y + 134, 134, 30});
        return std::count_if (button.rgb.begin(), button.rgb.end(),
                              [] (std::uint32_t c) { return (c & 0xff) > 0xd0 && ((c >> 8) & 0xff) > 0xd0; }) > 100;
    }

    /** Where the program's loader looks for libraries first (LD_LIBRARY_PATH), beside the program's file. */
    std::string libraryFolderOf (const std::string& program)
    {
        return std::filesystem::path (program).parent_path().string() + "/libraries";
    }

    struct BrokenProgram
    {
        const char* name;
        /** What happens to the program's file while it runs. */
        void (*breakFile) (const std::string& path);
        const char* reason; // what the window and the log say of it
    };

    void PrintTo (const BrokenProgram& c, std::ostream* out)
    {
        *out << c.name;
    }

    const BrokenProgram brokenPrograms[] = {
        {"itsFileRemoved", [] (const std::string& path) { std::filesystem::remove (path); },
         "No such file or directory"},
        {"itsFileNoLongerExecutable", [] (const std::string& path) { ::chmod (path.c_str(), 0644); },
         "Permission denied"},
        // The program runs, but its loader fails at once: a library it needs is broken.
        {"aLibraryBrokenByAnUpgrade",
         [] (const std::string& path) { std::ofstream (libraryFolderOf (path) + "/libc.so.6").flush(); },
         "it ended at once, exit 127"},
    };

    class DesktopFailedRelaunch : public ::testing::TestWithParam<BrokenProgram>
    {
    };
} // namespace

TEST (DesktopRelaunch, theNewInstanceWaitsForTheOneItReplacesHoweverLongItTakesAndShowsItsWindowOnceItIsGone)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    Tonvane old (desktop, user, "kordan2");
    const auto oldWindow = old.mainWindow();
    ASSERT_NE (oldWindow, 0u) << old.log();

    // Started again as after a firmware update, while the old instance still holds the
    // lock: an ending instance may take half a minute to let go, longer than a relaunched
    // start once waited (5 s). It waits, showing nothing, as long as the old one is there.
    Tonvane relaunched (desktop, user, "kordan2", {co::k_relaunchMarker.toStdString()});
    EXPECT_FALSE (relaunched.process().waitForExit (7s).has_value())
        << "the new instance gave up while the old one was still there\n"
        << relaunched.log();
    EXPECT_EQ (desktop.findWindow ("SORVIK TONVANE", relaunched.pid()), 0u) << "both instances ran at once";

    // The old one ends (without a tray, closing its window quits): the new one shows its window.
    desktop.requestClose (oldWindow);
    ASSERT_TRUE (old.process().waitForExit (patience).has_value()) << old.log();
    EXPECT_NE (relaunched.mainWindow(), 0u) << relaunched.log();
}

TEST (DesktopRelaunch, withoutAHomeTheNewInstanceWaitsForTheOneItReplacesAndOneProgramIsLeft)
{
    test::ownNetwork(); // the name made from the user alone is the test's own
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    user.home.clear(); // HOME empty: the name made from the user alone is the whole lock
    Tonvane old (desktop, user, "kordan2");
    const auto oldWindow = old.mainWindow();
    ASSERT_NE (oldWindow, 0u) << old.log();

    // The old instance takes 10 s to end, taking no caller in meanwhile (stopped, as one whose
    // channel has gone while it ends): the new one waits without running beside it, and so
    // does a start meanwhile.
    ::kill (old.pid(), SIGSTOP);
    // Let go again on every way out: a failed check must not leave it stopped.
    struct Resumed
    {
        int pid;
        ~Resumed() { resume(); }
        void resume()
        {
            if (pid > 0)
                ::kill (pid, SIGCONT);
            pid = 0;
        }
    } stopped{old.pid()};
    Tonvane relaunched (desktop, user, "kordan2", {co::k_relaunchMarker.toStdString()});
    EXPECT_FALSE (relaunched.process().waitForExit (5s).has_value())
        << "the new instance gave up while the old one was still there\n"
        << relaunched.log();
    {
        // It ends, with an error: the stopped instance shows nothing.
        Tonvane later (desktop, user, "kordan2");
        EXPECT_EQ (later.process().waitForExit (patience), 1) << "a later start ran beside the old instance\n"
                                                              << later.log();
    }
    EXPECT_FALSE (relaunched.process().waitForExit (5s).has_value()) << relaunched.log();
    EXPECT_TRUE (desktop.windowsOf (relaunched.pid()).empty()) << "both instances ran at once\n" << relaunched.log();

    stopped.resume();
    desktop.requestClose (oldWindow);
    ASSERT_TRUE (old.process().waitForExit (patience).has_value()) << old.log();
    ASSERT_NE (relaunched.mainWindow(), 0u) << relaunched.log();
    EXPECT_NE (relaunched.log().find ("holds its instance lock"), std::string::npos) << relaunched.log();

    // The one program left is the one later starts find.
    Tonvane later (desktop, user, "kordan2");
    EXPECT_EQ (later.process().waitForExit (patience), 0) << later.log();
    EXPECT_NE (later.log().find ("took the request to show its window"), std::string::npos) << later.log();
    EXPECT_EQ (desktop.programsShowing ("SORVIK TONVANE"), std::vector<int>{relaunched.pid()});
}

TEST_P (DesktopFailedRelaunch, saysSoWithTheCommandToStartItByHandAndKeepsRunningUntilQuit)
{
    const auto& c = GetParam();
    Desktop desktop ({});
    // A copy of the program of the test's own, which the test may break.
    const auto programFile = desktop.folder() + "/program/Tonvane";
    std::filesystem::create_directories (libraryFolderOf (programFile));
    ASSERT_TRUE (std::filesystem::copy_file (Tonvane::programPath(), programFile));
    ::chmod (programFile.c_str(), 0755);

    UserFolders user (desktop.folder());
    std::unique_ptr<Tonvane> started;
    WindowId window = 0;
    ASSERT_NO_FATAL_FAILURE (startManualUpdate (desktop, user, started, window, programFile,
                                                {"LD_LIBRARY_PATH=" + libraryFolderOf (programFile)}));
    auto& program = *started;
    ASSERT_TRUE (waitFor ([&] { return buttonShown (desktop, window); }, 3 * patience)) << program.log();

    // The firmware is in; before "Relaunch app" is pressed, the program's file goes bad.
    c.breakFile (programFile);
    const auto area = contentOf (desktop, window);
    desktop.click (area.x + 258 + 76, area.y + 134 + 16);

    // The window stays and says so (its "Quit" shows beside "Relaunch app"), the log names
    // the reason and the command, and the program runs on: no new instance came.
    ASSERT_TRUE (waitFor ([&] { return cancelShown (desktop, window); }, patience))
        << desktop.saveScreenshot (std::string ("failed-relaunch-unsaid-") + c.name) << "\n"
        << program.log();
    desktop.saveScreenshot (std::string ("failed-relaunch-") + c.name);
    EXPECT_TRUE (desktop.viewable (window) && buttonShown (desktop, window));
    EXPECT_TRUE (program.process().running());
    EXPECT_EQ (desktop.programsShowing ("SORVIK TONVANE"), std::vector<int>{program.pid()});
    const auto log = program.log();
    EXPECT_NE (log.find ("could not start itself again (" + std::string (c.reason) + ")"), std::string::npos) << log;
    // The emulated interface is handed on as the update left it, as the relaunch would have.
    EXPECT_NE (log.find ("start it with: TONVANE_EMULATE=kordan6@2.4.0 " + programFile), std::string::npos) << log;

    // "Quit" ends it.
    desktop.click (area.x + 110 + 67, area.y + 134 + 15);
    EXPECT_TRUE (program.process().waitForExit (patience).has_value()) << program.log();
}

INSTANTIATE_TEST_SUITE_P (Desktop, DesktopFailedRelaunch, ::testing::ValuesIn (brokenPrograms),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace sorvik::desktop
