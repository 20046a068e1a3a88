// The program started on a display that answers slowly, as one at the end of a link whose
// round trips take long: it gets the time it needs, however many answers its start takes,
// and the start ends only once the display has said nothing for the program's deadline.
// A signal the program was started to ignore stays ignored all the while.
#include "DisplayProxy.h"
#include "Starts.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>

namespace sorvik::desktop
{
namespace
{
    using Clock = std::chrono::steady_clock;

    double secondsBetween (Clock::time_point from, Clock::time_point to)
    {
        return std::chrono::duration<double> (to - from).count();
    }
} // namespace

struct SlowLink
{
    const char* name;
    DisplayProxy::Behaviour behaviour;
    std::chrono::milliseconds showsWithin; // on an idle machine: the time the answers take, and some
};

void PrintTo (const SlowLink& s, std::ostream* out)
{
    *out << s.name;
}

class SlowDisplay : public ::testing::TestWithParam<SlowLink>
{
};

TEST_P (SlowDisplay, getsTheTimeItNeedsAndTheWindowShows)
{
    const auto& c = GetParam();
    CaseFolder folder;
    const UserFolders user (folder.path());
    test::VirtualServer server ("1600x1000x24", folder.path() + "/xvfb.log");
    DisplayProxy proxy (server.display(), c.behaviour);
    const auto logFile = folder.path() + "/slow.log";
    const auto began = Clock::now();
    auto program = startTonvane (proxy.display(), user, "", logFile);
    const bool shown = waitFor (
        [&] { return fileText (logFile).find ("first-frame-unix-ns") != std::string::npos || ! program->running(); },
        c.showsWithin + patience);
    std::printf ("%s: %s after %.1f s and %d answers\n", c.name,
                 program->running() ? "the window showed" : "the program ended", secondsBetween (began, Clock::now()),
                 proxy.answersPassed());
    EXPECT_TRUE (shown && program->running()) << fileText (logFile);
    program->kill(); // its orderly end would wait for the display's answers again
}

// Every answer of the whole start held 0.3 s, as over a link with 300 ms round trips: about
// a hundred of them (26 s here). Held 1 s, the start would take a minute and a half, more
// than sixty answers of it the display check; they are held so through 40 s of it (four
// times the program's deadline), and pass at once afterwards.
INSTANTIATE_TEST_SUITE_P (Starts, SlowDisplay,
                          ::testing::Values (SlowLink{"eachAnswerAThirdOfASecondAway", {300ms}, 60s},
                                             SlowLink{"eachAnswerASecondAway", {1000ms, 40s}, 60s}),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (SlowDisplay, thatFallsSilentEndsTheStartWhenItHasSaidNothingForTheDeadline)
{
    CaseFolder folder;
    const UserFolders user (folder.path());
    test::VirtualServer server ("1600x1000x24", folder.path() + "/xvfb.log");
    // A few answers a second apart, then none: the link died early in the display check.
    DisplayProxy proxy (server.display(), {.hold = 1000ms, .answersBeforeSilence = 4});
    const auto logFile = folder.path() + "/silent.log";
    auto program = startTonvane (proxy.display(), user, "", logFile);
    EXPECT_EQ (program->waitForExit (4 * 1000ms + displayAnswersWithin + patience), 1) << fileText (logFile);
    const auto ended = Clock::now();
    ASSERT_EQ (proxy.answersPassed(), 4);
    const auto silence = secondsBetween (*proxy.lastAnswerPassed(), ended);
    std::printf ("the program ended %.2f s after the display's last answer\n", silence);
    // The program counts the silence from the moment it saw the answer, a little after the proxy passed it.
    EXPECT_GE (silence, std::chrono::duration<double> (displayAnswersWithin).count())
        << "it ended before the display had been silent for its deadline\n"
        << fileText (logFile);
    const auto log = fileText (logFile);
    EXPECT_NE (log.find ("[error] " + silenceSaid (proxy.display())), std::string::npos) << log;
}

TEST (SlowDisplay, anInterruptTheProgramWasStartedToIgnoreStaysIgnoredWhileItStarts)
{
    // A job a shell started in the background, on a display answering 0.3 s late for its
    // first 15 s: the Ctrl+C meant for the shell's foreground job comes while the program
    // checks the display, long before its window.
    CaseFolder folder;
    const UserFolders user (folder.path());
    test::VirtualServer server ("1600x1000x24", folder.path() + "/xvfb.log");
    DisplayProxy proxy (server.display(), {300ms, 15s});
    const auto logFile = folder.path() + "/interrupted.log";
    auto program = startTonvane (proxy.display(), user, "", logFile, {"/usr/bin/env", "--ignore-signal=INT"});
    // An answer passed: the program runs, and the framework has set itself up.
    ASSERT_TRUE (waitFor ([&] { return proxy.answersPassed() > 0 || ! program->running(); }, patience))
        << fileText (logFile);
    bool ignoredThroughout = ignores (program->pid(), SIGINT);
    ::kill (program->pid(), SIGINT);

    const bool shown = waitFor (
        [&]
        {
            if (! program->running())
                return true;
            ignoredThroughout = ignores (program->pid(), SIGINT) && ignoredThroughout;
            return fileText (logFile).find ("first-frame-unix-ns") != std::string::npos;
        },
        60s + patience);
    EXPECT_TRUE (ignoredThroughout) << "something took the signal during the start";
    EXPECT_TRUE (shown && program->running()) << "the interrupt ended the program\n" << fileText (logFile);
    // Ended by a signal that it takes, as ever.
    ::kill (program->pid(), SIGTERM);
    EXPECT_EQ (program->waitForExit (60s + patience), 0) << fileText (logFile);
    EXPECT_NE (fileText (logFile).find ("Tonvane was asked to end (SIGTERM); it quits."), std::string::npos)
        << fileText (logFile);
}
} // namespace sorvik::desktop
