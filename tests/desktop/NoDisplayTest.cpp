// The program started where no display serves it, or whose display goes away: it says so
// where it was started and in its log, lets go of its lock and ends with an error, or ends
// as the framework's own handler ends it, and never crashes.
#include "Program.h"

#include "helpers/VirtualServer.h"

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
    /** A folder of the case's own, removed with it. */
    struct CaseFolder
    {
        CaseFolder() { folder.createDirectory(); }
        ~CaseFolder() { folder.deleteRecursively(); }
        std::string path() const { return folder.getFullPathName().toStdString(); }

        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getNonexistentChildFile ("tonvane-no-display", "");
    };

    /** The program started on that display (none: DISPLAY is not set), its output going to logFile. */
    std::unique_ptr<ChildProcess> start (const std::string& display, const UserFolders& user,
                                         const std::string& emulate, const std::string& logFile,
                                         std::vector<std::string> arguments = {})
    {
        arguments.push_back (Tonvane::programPath());
        return std::make_unique<ChildProcess> (
            arguments, programEnvironment (display, user, emulate, {"TONVANE_REPORT_FIRST_FRAME=1"}), logFile);
    }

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

    std::string fileText (const std::string& file)
    {
        return juce::File (file).loadFileAsString().toStdString();
    }

    /** Whether the program has drawn its main window: it reports its first frame. */
    bool showsItsWindow (const std::string& logFile)
    {
        return waitFor ([&] { return fileText (logFile).find ("first-frame-unix-ns") != std::string::npos; }, patience);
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
    const auto display = c.named ? ":" + std::to_string (test::unusedDisplayNumber()) : std::string();
    const auto logFile = folder.path() + "/without.log";
    auto program = start (display, user, c.emulate, logFile, wrapper);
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
    auto later = start (server.display(), user, c.emulate, laterLog);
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
    auto program = start (server.display(), user, "", logFile);
    EXPECT_EQ (program->waitForExit (patience), 1) << fileText (logFile);
    EXPECT_NE (
        fileText (logFile).find ("Tonvane needs a graphical display with 16, 24 or 32-bit colour, and display \"" +
                                 server.display() + "\" offers none."),
        std::string::npos)
        << fileText (logFile);
}

namespace
{
    /** Stands at an unused display's name and takes every connection into its queue, never saying a word. */
    class OnlyListening
    {
    public:
        OnlyListening()
            : number (test::unusedDisplayNumber())
        {
            const auto [address, length] = test::abstractDisplayAddress (number);
            if (::bind (listening, reinterpret_cast<const sockaddr*> (&address), length) != 0 ||
                ::listen (listening, 16) != 0)
                throw std::runtime_error ("cannot stand at display :" + std::to_string (number));
        }
        ~OnlyListening() { ::close (listening); }

        OnlyListening (const OnlyListening&) = delete;
        OnlyListening& operator= (const OnlyListening&) = delete;

        std::string display() const { return ":" + std::to_string (number); }

    private:
        int number;
        int listening = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    };

    /** An X server stopped (SIGSTOP), as one behind a dead link: it takes connections and answers none. */
    class StoppedServer
    {
    public:
        explicit StoppedServer (const std::string& logFile)
        {
            test::VirtualServer started ("640x480x24", logFile);
            name = started.display();
            server = std::make_unique<ChildProcess> (started.release());
            ::kill (server->pid(), SIGSTOP);
        }
        ~StoppedServer() { ::kill (server->pid(), SIGCONT); } // then ended as any child

        StoppedServer (const StoppedServer&) = delete;
        StoppedServer& operator= (const StoppedServer&) = delete;

        const std::string& display() const { return name; }

    private:
        std::string name;
        std::unique_ptr<ChildProcess> server;
    };

    /** How long the program gives a display to answer: its own deadline. */
    constexpr auto displayAnswersWithin = 10s;
} // namespace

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
    auto program = start (display, user, "", logFile);
    EXPECT_EQ (program->waitForExit (displayAnswersWithin + patience), 1) << fileText (logFile);
    const auto said = "Tonvane needs a graphical display, and display \"" + display +
                      "\" (named by DISPLAY) does not answer: it took the connection but said nothing within 10 "
                      "seconds.";
    const auto log = fileText (logFile);
    EXPECT_NE (log.find ("\n" + said), std::string::npos) << "on its own line, as written to stderr:\n" << log;
    EXPECT_NE (log.find ("[error] " + said), std::string::npos) << "in the log:\n" << log;

    // The lock is free: a start on a display that answers runs.
    test::VirtualServer server ("1600x1000x24", folder.path() + "/xvfb.log");
    const auto laterLog = folder.path() + "/later.log";
    auto later = start (server.display(), user, "", laterLog);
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
    // A number apart: no other server takes the one left before the program has tried it.
    test::VirtualServer server ("1600x1000x24", folder.path() + "/xvfb.log",
                                {":" + std::to_string (test::unusedDisplayNumber())});
    const auto logFile = folder.path() + "/tonvane.log";
    auto program = start (server.display(), user, c.emulate, logFile);
    if (c.onceShown)
    {
        ASSERT_TRUE (showsItsWindow (logFile)) << fileText (logFile);
    }
    server.end();
    EXPECT_EQ (program->waitForExit (patience), 1) << fileText (logFile);
}

INSTANTIATE_TEST_SUITE_P (Starts, DisplayGoingAway,
                          ::testing::Values (Going{"inTheFirstMoments", "", false},
                                             Going{"inTheFirstMomentsWithAnEmulatedKordan6", "kordan6", false},
                                             Going{"onceTheWindowShows", "", true},
                                             Going{"onceTheWindowShowsWithAnEmulatedKordan6", "kordan6", true}),
                          startCaseName);
} // namespace sorvik::desktop
