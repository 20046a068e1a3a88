// The program started where no display serves it, or whose display goes away: it says so
// where it was started and in its log, lets go of its lock and ends with an error, or ends
// as the framework's own handler ends it, and never crashes.
#include "Starts.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace sorvik::desktop
{
namespace
{
    /**
        What starts a program where no display can answer: with no server's socket in sight (a
        namespace of its own, a folder of sockets of its own), so that the framework's default
        display, ":0.0", is nobody's. Needs the right to make namespaces (root); empty without it.
    */
    std::vector<std::string> whereNoServerIsSeen()
    {
        const std::vector<std::string> wrapper{
            "/usr/bin/unshare", "--net", "--mount",
            "/bin/sh",          "-c",    "mount -t tmpfs none /tmp/.X11-unix && exec \"$0\""};
        auto probe = wrapper;
        probe.push_back ("/bin/true");
        ChildProcess tried (probe, {}, "/dev/null");
        return tried.waitForExit (patience) == 0 ? wrapper : std::vector<std::string>{};
    }

    const auto startCaseName = [] (const auto& info) { return std::string (info.param.name); };
} // namespace

struct Unreached
{
    const char* name;
    const char* emulate;
    bool named; // DISPLAY names a display nobody serves; otherwise it is not set
};

void PrintTo (const Unreached& u, std::ostream* out)
{
    *out << u.name;
}

class NoDisplay : public ::testing::TestWithParam<Unreached>
{
};

TEST_P (NoDisplay, saysItNeedsOneAndWhichItTriedThenEndsWithAnErrorAndALaterStartRuns)
{
    const auto& c = GetParam();
    std::vector<std::string> wrapper;
    if (! c.named && (wrapper = whereNoServerIsSeen()).empty())
        GTEST_SKIP() << "no namespaces of the test's own here (not root): another test's server may be at \":0\"";
    CaseFolder folder;
    const UserFolders user (folder.path());
    // A display of the case's own that nobody serves while it is held.
    std::optional<test::DisplayNumber> unserved;
    const auto display = c.named ? unserved.emplace().display() : std::string();
    const auto logFile = folder.path() + "/without.log";
    auto program = startTonvane (display, user, c.emulate, logFile, wrapper);
    EXPECT_EQ (program->waitForExit (patience), 1) << fileText (logFile);

    const auto said = c.named
                          ? "Tonvane needs a graphical display, and display \"" + display +
                                "\" (named by DISPLAY) could not be opened."
                          : std::string ("Tonvane needs a graphical display, and none is named: DISPLAY is not set, "
                                         "and the default display \":0.0\" could not be opened.");
    const auto log = fileText (logFile);
    EXPECT_NE (log.find ("\n" + said), std::string::npos) << "on its own line, as written to stderr:\n" << log;
    EXPECT_NE (log.find ("[error] " + said), std::string::npos) << "in the log:\n" << log;

    // The lock is free: a start on a display runs.
    test::VirtualServer server ("1600x1000x24", folder.path() + "/xvfb.log");
    const auto laterLog = folder.path() + "/later.log";
    auto later = startTonvane (server.display(), user, c.emulate, laterLog);
    EXPECT_TRUE (showsItsWindow (laterLog)) << fileText (laterLog);
}

INSTANTIATE_TEST_SUITE_P (Starts, NoDisplay,
                          ::testing::Values (Unreached{"noDisplaySet", "", false},
                                             Unreached{"noDisplaySetWithAnEmulatedKordan6", "kordan6", false},
                                             Unreached{"aDisplayNobodyServes", "", true},
                                             Unreached{"aDisplayNobodyServesWithAnEmulatedKordan6", "kordan6", true}),
                          startCaseName);

TEST (NoDisplay, ofTooFewColoursSaysSoAndEndsWithAnError)
{
    // The framework draws with visuals of 16, 24 or 32 bits; an 8-bit server offers none.
    CaseFolder folder;
    const UserFolders user (folder.path());
    test::VirtualServer server ("640x480x8", folder.path() + "/xvfb.log");
    const auto logFile = folder.path() + "/tonvane.log";
    auto program = startTonvane (server.display(), user, "", logFile);
    EXPECT_EQ (program->waitForExit (patience), 1) << fileText (logFile);
    EXPECT_NE (
        fileText (logFile).find ("Tonvane needs a graphical display with 16, 24 or 32-bit colour, and display \"" +
                                 server.display() + "\" offers none."),
        std::string::npos)
        << fileText (logFile);
}

struct Silent
{
    const char* name;
    bool stoppedServer; // an X server stopped with SIGSTOP; otherwise a socket that only takes connections
};

void PrintTo (const Silent& s, std::ostream* out)
{
    *out << s.name;
}

class SilentDisplay : public ::testing::TestWithParam<Silent>
{
};

TEST_P (SilentDisplay, holdsTheStartNoLongerThanItsDeadlineThenSaysSoEndsWithAnErrorAndALaterStartRuns)
{
    CaseFolder folder;
    const UserFolders user (folder.path());
    std::optional<OnlyListening> socket;
    std::optional<StoppedServer> stopped;
    const auto display = GetParam().stoppedServer ? stopped.emplace (folder.path() + "/stopped.log").display()
                                                  : socket.emplace().display();
    const auto logFile = folder.path() + "/silent.log";
    auto program = startTonvane (display, user, "", logFile);
    EXPECT_EQ (program->waitForExit (displayAnswersWithin + patience), 1) << fileText (logFile);
    const auto said = silenceSaid (display);
    const auto log = fileText (logFile);
    EXPECT_NE (log.find ("\n" + said), std::string::npos) << "on its own line, as written to stderr:\n" << log;
    EXPECT_NE (log.find ("[error] " + said), std::string::npos) << "in the log:\n" << log;

    // The lock is free: a start on a display that answers runs.
    test::VirtualServer server ("1600x1000x24", folder.path() + "/xvfb.log");
    const auto laterLog = folder.path() + "/later.log";
    auto later = startTonvane (server.display(), user, "", laterLog);
    EXPECT_TRUE (showsItsWindow (laterLog)) << fileText (laterLog);
}

INSTANTIATE_TEST_SUITE_P (Starts, SilentDisplay,
                          ::testing::Values (Silent{"aSocketThatOnlyTakesConnections", false},
                                             Silent{"anXServerStoppedWithSigstop", true}),
                          startCaseName);

struct Going
{
    const char* name;
    const char* emulate;
    bool onceShown; // the display goes once the main window shows; otherwise right after the start
};

void PrintTo (const Going& g, std::ostream* out)
{
    *out << g.name;
}

class DisplayGoingAway : public ::testing::TestWithParam<Going>
{
};

TEST_P (DisplayGoingAway, endsTheProgramAsTheFrameworksHandlerDoesNeverInACrash)
{
    const auto& c = GetParam();
    CaseFolder folder;
    const UserFolders user (folder.path());
    // A number apart, held again once the server has ended: no other server takes it before the program has tried it.
    test::DisplayNumber apart;
    apart.letGo();
    test::VirtualServer server ("1600x1000x24", folder.path() + "/xvfb.log", {apart.display()});
    const auto logFile = folder.path() + "/tonvane.log";
    auto program = startTonvane (server.display(), user, c.emulate, logFile);
    if (c.onceShown)
    {
        ASSERT_TRUE (showsItsWindow (logFile)) << fileText (logFile);
    }
    server.end();
    apart.takeBack();
    EXPECT_EQ (program->waitForExit (patience), 1) << fileText (logFile);
}

INSTANTIATE_TEST_SUITE_P (Starts, DisplayGoingAway,
                          ::testing::Values (Going{"inTheFirstMoments", "", false},
                                             Going{"inTheFirstMomentsWithAnEmulatedKordan6", "kordan6", false},
                                             Going{"onceTheWindowShows", "", true},
                                             Going{"onceTheWindowShowsWithAnEmulatedKordan6", "kordan6", true}),
                          startCaseName);
} // namespace sorvik::desktop
