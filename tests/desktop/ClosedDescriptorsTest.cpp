// The program started as a launcher or a script may leave it, with its standard input,
// output and error closed: it answers however much it logs, and the instance it starts
// again after a firmware update gets what it was given, none of its own descriptors.
#include "UpdateFlows.h"

#include <gtest/gtest.h>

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

    /** A file of the test's own that starts the program with its standard descriptors closed; its path. */
    std::string launcherClosingDescriptors (Desktop& desktop)
    {
        const auto launcher = desktop.folder() + "/launcher-closing-descriptors";
        std::ofstream (launcher) << "#!/bin/sh\nexec '" << Tonvane::programPath() << "' \"$@\" <&- >&- 2>&-\n";
        ::chmod (launcher.c_str(), 0755);
        return launcher;
    }

    /** What a process's descriptor refers to ("/dev/null", "socket:[…]"), as the kernel names it. */
    std::string descriptorOf (int pid, int fd)
    {
        std::error_code failed;
        return std::filesystem::read_symlink ("/proc/" + std::to_string (pid) + "/fd/" + std::to_string (fd), failed)
            .string();
    }
} // namespace

TEST (DesktopClosedDescriptors, aProgramStartedWithoutThemAnswersAfterThousandsOfLogLinesAndShowsItsWindowToALaterStart)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2", {}, {}, launcherClosingDescriptors (desktop));
    const auto window = program.mainWindow();
    ASSERT_NE (window, 0u);

    // A cache cleaner at work: each time the lock's folder goes, the program puts back the
    // folder, its lock and its socket, and says so in three log lines.
    const auto instance = user.home + "/.cache/SORVIK/TONVANE/instance";
    const auto putBack = [&]
    {
        return std::filesystem::exists (instance + "/instance.lock") &&
               std::filesystem::exists (instance + "/instance.socket");
    };
    for (int removal = 0; removal < 700; ++removal)
    {
        ASSERT_TRUE (waitFor (putBack, patience, 5ms))
            << "the program stopped putting its lock back after " << removal << " removals";
        std::error_code failed; // the program may be putting things back meanwhile: the next round removes them
        std::filesystem::remove_all (user.home + "/.cache/SORVIK", failed);
    }
    ASSERT_TRUE (waitFor (putBack, patience, 5ms)) << "the program did not put its lock back";

    // It answers: a later start shows its minimised window.
    desktop.requestMinimised (window);
    ASSERT_TRUE (waitFor ([&] { return ! desktop.viewable (window); }, patience));
    Tonvane later (desktop, user, "kordan2");
    EXPECT_EQ (later.process().waitForExit (patience), 0);
    EXPECT_NE (later.log().find ("took the request to show its window"), std::string::npos) << later.log();
    EXPECT_TRUE (waitFor ([&] { return desktop.viewable (window); }, patience)) << "the window stays hidden";
    EXPECT_TRUE (program.process().running());
}

TEST (DesktopClosedDescriptors, theInstanceStartedAgainAfterAnUpdateGetsWhatTheProgramWasGiven)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    std::unique_ptr<Tonvane> started;
    WindowId window = 0;
    ASSERT_NO_FATAL_FAILURE (startManualUpdate (desktop, user, started, window, launcherClosingDescriptors (desktop)));
    auto& program = *started;
    for (int fd = 0; fd <= 2; ++fd)
        EXPECT_EQ (descriptorOf (program.pid(), fd), "/dev/null") << fd;

    ASSERT_TRUE (waitFor ([&] { return buttonShown (desktop, window); }, 3 * patience)) << "the update never ended";
    ASSERT_TRUE (pressWhenShown (desktop, window, patience)); // "Relaunch app"
    ASSERT_TRUE (program.followRelaunch()) << "no new instance came";
    ASSERT_NE (program.mainWindow(), 0u);
    for (int fd = 0; fd <= 2; ++fd)
        EXPECT_EQ (descriptorOf (program.pid(), fd), "/dev/null") << fd << ": a descriptor of the old instance";
}
} // namespace sorvik::desktop
