// A start of the program while another instance of the user's runs: whatever the running
// instance does (stopped, taken up by callers that never speak or speak garbage), or
// whatever else holds its channel, every later start ends within the channel's deadline,
// and where the running instance answers, its window is shown.
#include "Program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace sorvik::desktop
{
namespace
{
    // How long a later start waits for the running instance's answer: the program's deadline.
    constexpr auto answerDeadline = 2s;

    /** Where the program keeps its lock and channel for a user with a runtime folder. */
    std::string instanceFolder (const UserFolders& user)
    {
        return user.runtime + "/SORVIK-TONVANE";
    }

    sockaddr_un channelAddress (const UserFolders& user)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf (address.sun_path, sizeof (address.sun_path), "%s/instance.socket",
                       instanceFolder (user).c_str());
        return address;
    }

    /** The running instance of a user, the program or one the test plays, and what comes to it before later starts. */
    class FirstInstance
    {
    public:
        FirstInstance (Desktop& d, UserFolders folders)
            : desktop (d)
            , user (std::move (folders))
        {
        }

        ~FirstInstance()
        {
            if (program != nullptr)
                ::kill (program->pid(), SIGCONT); // a stopped program cannot end
            if (quietTaker.joinable())
            {
                ::close (stopTaking[1]);
                quietTaker.join();
                ::close (stopTaking[0]);
            }
            for (const int s : sockets)
                ::close (s);
        }

        /** Starts the program and minimises its window; whether it came and went. */
        bool startProgram()
        {
            program = std::make_unique<Tonvane> (desktop, user, "kordan2");
            window = program->mainWindow();
            return window != 0 && minimise();
        }

        /**
            Minimises the window as its title bar's button would. The window manager may let
            the first request go by on a busy machine while the window has only just come;
            asking again does no harm, so it asks again until the window has gone, in slices
            of the suite's patience.
        */
        bool minimise()
        {
            for (int ask = 0; ask < 6; ++ask)
            {
                desktop.requestMinimised (window);
                if (waitFor ([&] { return ! desktop.viewable (window); }, patience / 6))
                    return true;
            }
            return false;
        }

        /** A connection to the channel that says this (nothing when empty) and stays; nonBlocking: none when it would
         * wait. */
        bool call (const std::string& saying, int nonBlocking = 0)
        {
            const int s = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | nonBlocking, 0);
            const auto address = channelAddress (user);
            if (::connect (s, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
            {
                ::close (s);
                return false;
            }
            sockets.push_back (s);
            if (! saying.empty())
                ::send (s, saying.data(), saying.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            return true;
        }

        /** Stops the program (SIGSTOP) and fills its channel's queue with callers it cannot take in. */
        void stopProgramWithAFullQueue()
        {
            ::kill (program->pid(), SIGSTOP);
            for (int filled = 0; filled < 1000 && call ("", SOCK_NONBLOCK); ++filled)
            {
            }
        }

        /** Plays an instance that holds the lock and takes callers in but never answers them. */
        void playQuietInstance()
        {
            const auto folder = instanceFolder (user);
            ::mkdir (folder.c_str(), 0700);
            const int lock = ::open ((folder + "/instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_EQ (::flock (lock, LOCK_EX | LOCK_NB), 0);
            sockets.push_back (lock);
            const int listener = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const auto address = channelAddress (user);
            ASSERT_EQ (::bind (listener, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
            ASSERT_EQ (::listen (listener, 16), 0);
            sockets.push_back (listener);
            ASSERT_EQ (::pipe2 (stopTaking, O_CLOEXEC), 0);
            quietTaker = std::thread (
                [listener, stop = stopTaking[0]]
                {
                    std::vector<int> taken;
                    for (pollfd p[2] = {{listener, POLLIN, 0}, {stop, POLLIN, 0}};
                         ::poll (p, 2, -1) >= 0 && p[1].revents == 0;)
                        if (const int caller = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC); caller >= 0)
                            taken.push_back (caller);
                    for (const int caller : taken)
                        ::close (caller);
                });
        }

        Desktop& desktop;
        UserFolders user;
        std::unique_ptr<Tonvane> program;
        WindowId window = 0;

    private:
        std::vector<int> sockets;
        std::thread quietTaker;
        int stopTaking[2] = {-1, -1};
    };

    /** Starts the program again as the user; whether it ended within the deadline and the suite's patience. */
    ::testing::AssertionResult startsAgainAndEnds (FirstInstance& first, const std::string& name, int start,
                                                   std::string& log)
    {
        const auto before = std::chrono::steady_clock::now();
        Tonvane later (first.desktop, first.user, "kordan2");
        const auto exit = later.process().waitForExit (answerDeadline + patience);
        log = later.log();
        std::printf ("%s: later start %d ended after %.2f s\n", name.c_str(), start,
                     std::chrono::duration<double> (std::chrono::steady_clock::now() - before).count());
        if (exit != 0)
            return ::testing::AssertionFailure() << "start " << start << (exit ? " failed" : " never ended") << "\n"
                                                 << log;
        return ::testing::AssertionSuccess();
    }

    struct LaterStartCase
    {
        const char* name;
        /** Where the user's home is (below the desktop's folder) and whether there is a runtime folder. */
        const char* home = "user";
        bool runtimeFolder = true;
        /** What holds the channel and what came to it before the later starts. */
        std::function<void (FirstInstance&)> before;
        bool answers = true;
    };

    void PrintTo (const LaterStartCase& c, std::ostream* out)
    {
        *out << c.name;
    }

    const std::string garbage[] = {std::string ("\0\xff\x01show\n", 8), "SHOW\n", "show", std::string (65536, 'x')};

    const LaterStartCase laterStartCases[] = {
        {.name = "aStoppedInstance",
         .before =
             [] (FirstInstance& first)
         {
             ASSERT_TRUE (first.startProgram()) << first.program->log();
             first.stopProgramWithAFullQueue();
         },
         .answers = false},
        {.name = "aListenerThatTakesCallersInAndNeverAnswers",
         .before = [] (FirstInstance& first) { first.playQuietInstance(); },
         .answers = false},
        {.name = "fiveCallersThatNeverSpeak",
         .before =
             [] (FirstInstance& first)
         {
             ASSERT_TRUE (first.startProgram()) << first.program->log();
             for (int i = 0; i < 5; ++i)
                 ASSERT_TRUE (first.call (""));
         }},
        {.name = "callersThatSendGarbage",
         .before =
             [] (FirstInstance& first)
         {
             ASSERT_TRUE (first.startProgram()) << first.program->log();
             for (const auto& g : garbage)
                 ASSERT_TRUE (first.call (g));
         }},
        {.name = "aLongHomePathWithoutARuntimeFolder",
         .home = "users/someone-with-a-rather-long-name", // the home's path: 69 characters
         .runtimeFolder = false,
         .before =
             [] (FirstInstance& first)
         {
             ASSERT_TRUE (first.startProgram()) << first.program->log();
             EXPECT_NE (first.program->log().find ("too long for a socket's address"), std::string::npos)
                 << "the program does not say where it listens\n"
                 << first.program->log();
         }},
    };

    class DesktopLaterStart : public ::testing::TestWithParam<LaterStartCase>
    {
    };
} // namespace

TEST_P (DesktopLaterStart, endsWithinItsDeadlineAndShowsTheWindowWhereTheRunningInstanceAnswers)
{
    const auto& c = GetParam();
    Desktop desktop ({});
    UserFolders user (desktop.folder() + "/" + c.home);
    if (! c.runtimeFolder)
        user.runtime.clear();
    FirstInstance first (desktop, user);
    c.before (first);
    if (HasFatalFailure())
        return;

    for (int start = 1; start <= 2; ++start)
    {
        if (c.answers && start > 1)
        {
            ASSERT_TRUE (first.minimise());
        }
        std::string log;
        ASSERT_TRUE (startsAgainAndEnds (first, c.name, start, log));
        if (c.answers)
        {
            EXPECT_NE (log.find ("its window is shown"), std::string::npos) << log;
            EXPECT_TRUE (waitFor ([&] { return desktop.viewable (first.window); }, patience))
                << "start " << start << ": the running instance's window stays hidden";
        }
        else
        {
            EXPECT_NE (log.find ("did not answer"), std::string::npos) << "start " << start << " says nothing\n" << log;
        }
    }
    if (first.program != nullptr && c.answers)
    {
        EXPECT_TRUE (first.program->process().running()) << "the running instance went";
    }
}

TEST (DesktopStoppedInstance, thatGoesOnAnswersTheNextStart)
{
    Desktop desktop ({});
    FirstInstance first (desktop, UserFolders (desktop.folder()));
    ASSERT_TRUE (first.startProgram()) << first.program->log();
    first.stopProgramWithAFullQueue();
    std::string log;
    ASSERT_TRUE (startsAgainAndEnds (first, "aStoppedInstance", 1, log));

    ::kill (first.program->pid(), SIGCONT);
    ASSERT_TRUE (startsAgainAndEnds (first, "aStoppedInstanceThatWentOn", 2, log));
    EXPECT_NE (log.find ("its window is shown"), std::string::npos) << log;
    EXPECT_TRUE (waitFor ([&] { return desktop.viewable (first.window); }, patience))
        << "the running instance's window stays hidden";
}

INSTANTIATE_TEST_SUITE_P (States, DesktopLaterStart, ::testing::ValuesIn (laterStartCases),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace sorvik::desktop
