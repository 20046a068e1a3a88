// A start at the user's limit of processes, where every thread counts (RLIMIT_NPROC): a
// start that cannot make a thread it needs before its window says so, lets go of its lock
// and ends with an error. It never aborts, and never runs on without the thread.
#include "ProcessLimit.h"
#include "Starts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace sorvik::desktop
{
struct Limited
{
    const char* name;
    const char* emulate;
};

void PrintTo (const Limited& l, std::ostream* out)
{
    *out << l.name;
}

class ProcessLimit : public ::testing::TestWithParam<Limited>
{
};

TEST_P (ProcessLimit, endsEachStartThatCannotMakeAThreadItNeedsWithAnErrorThatSaysSo)
{
    const auto uid = userOfItsOwn();
    if (! canChangeUser (uid))
        GTEST_SKIP() << "starting the program as another user (uid " << uid
                     << ") takes root or the right to change user, which this run has not";
    CaseFolder folder;
    const UserFolders user (folder.path());
    giveTo (folder.path(), uid);
    test::VirtualServer server ("1600x1000x24", folder.path() + "/xvfb.log");
    const std::string failed = "Tonvane cannot start: it could not make a thread it needs";

    // From a limit that leaves no thread beside the main one up to the first that leaves enough.
    for (int limit = 1; limit <= 64; ++limit)
    {
        SCOPED_TRACE ("at most " + std::to_string (limit) + " processes");
        const auto logFile = folder.path() + "/limit-" + std::to_string (limit) + ".log";
        auto program = startTonvane (server.display(), user, GetParam().emulate, logFile, asUserWithin (uid, limit));
        waitFor (
            [&]
            { return fileText (logFile).find ("first-frame-unix-ns") != std::string::npos || ! program->running(); },
            patience);
        if (! program->running())
        {
            const auto log = fileText (logFile);
            EXPECT_EQ (program->waitForExit (0ms), 1) << log;
            EXPECT_NE (log.find ("\n" + failed), std::string::npos) << "on its own line, as written to stderr:\n"
                                                                    << log;
            EXPECT_NE (log.find ("[error] " + failed), std::string::npos) << "in the log:\n" << log;
            if (HasFailure())
                return;
            continue;
        }
        // Enough for the start: it ends as it does otherwise.
        std::printf ("%s: the window showed at a limit of %d processes\n", GetParam().name, limit);
        EXPECT_GT (limit, 1) << "a start without a thread beside its main one showed its window";
        program->end();
        EXPECT_EQ (program->waitForExit (0ms), 0) << fileText (logFile);
        return;
    }
    ADD_FAILURE() << "no limit was enough for the start";
}

INSTANTIATE_TEST_SUITE_P (Starts, ProcessLimit,
                          ::testing::Values (Limited{"withTheSystemsBus", ""},
                                             Limited{"withAnEmulatedKordan2", "kordan2"}),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace sorvik::desktop
