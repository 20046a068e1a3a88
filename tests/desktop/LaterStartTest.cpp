// A start of the program while another instance of the user's runs: whatever the running
// instance does (stopped, busy, taken up by callers that never speak or speak garbage),
// whatever else holds its channel, and wherever each was started from (with a runtime
// folder or without, without a home folder, its lock's folder removed or opened to others
// meanwhile), every later
// start ends within the channel's deadline, and where the running instance answers, its
// window is shown. And what lies at the lock's name keeps no start from running, and
// another user's processes that flood the instance's name delay no start of the user's.
#include "Program.h"

#include "helpers/OwnNetwork.h"
#include "helpers/StrangersFlood.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace sorvik::desktop
{
namespace
{
    // How long a later start waits for the running instance's answer: the program's deadline.
    constexpr auto answerDeadline = 2s;

    /** Where the program keeps its lock and channel, whatever the start's runtime folder. */
    std::string instanceFolder (const UserFolders& user)
    {
        return user.home + "/.cache/SORVIK/TONVANE/instance";
    }

    /** Whether a process holds the lock file at the program's name for it. */
    bool lockIsHeld (const UserFolders& user)
    {
        const int lock = ::open ((instanceFolder (user) + "/instance.lock").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        const bool held = lock >= 0 && ::flock (lock, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (lock >= 0)
            ::close (lock);
        return held;
    }

    /** The user's folders as a start sees them, with its runtime folder or without. */
    UserFolders withRuntimeFolder (UserFolders user, bool runtime, const std::string& runtimeFolder)
    {
        user.runtime = runtime ? runtimeFolder : std::string();
        return user;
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
            juce::File (folder).createDirectory();
            ::chmod (folder.c_str(), 0700);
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

    /** What a later start that got no answer says where it was started, on a line of its own, and in its log. */
    const std::string noAnswerSaid = "Tonvane is already running but did not answer within 2 seconds";

    /**
        Starts the program again as the user (with the folders a later start sees, the first
        one's unless given); whether it ended within the deadline and the suite's patience,
        with the status expected: 0 where the running instance took the request, 1 where it
        did not answer and nothing was shown.
    */
    ::testing::AssertionResult startsAgainAndEnds (FirstInstance& first, const std::string& name, int start,
                                                   std::string& log, const UserFolders* laterUser = nullptr,
                                                   int status = 0)
    {
        const auto before = std::chrono::steady_clock::now();
        Tonvane later (first.desktop, laterUser != nullptr ? *laterUser : first.user, "kordan2");
        const auto exit = later.process().waitForExit (answerDeadline + patience);
        log = later.log();
        std::printf ("%s: later start %d ended after %.2f s\n", name.c_str(), start,
                     std::chrono::duration<double> (std::chrono::steady_clock::now() - before).count());
        if (exit != status)
            return ::testing::AssertionFailure()
                   << "start " << start
                   << (exit ? " ended with status " + std::to_string (*exit) + ", not " + std::to_string (status)
                            : std::string (" never ended"))
                   << "\n"
                   << log;
        return ::testing::AssertionSuccess();
    }

    struct LaterStartCase
    {
        const char* name;
        /** Where the user's home is (below the desktop's folder) and whether there is a runtime folder. */
        const char* home = "user";
        bool runtimeFolder = true;
        /** Whether the later starts have a runtime folder, where it differs from the first start. */
        std::optional<bool> laterRuntimeFolder = std::nullopt;
        /**
            What HOME says to the first start and to the later starts, where it does not name
            the user's home: empty, or the name of a folder below the desktop's that is not there.
        */
        std::optional<std::string> homeVariable = std::nullopt, laterHomeVariable = std::nullopt;
        /** What holds the channel and what came to it before the later starts. */
        std::function<void (FirstInstance&)> before;
        bool answers = true;
        /** What the running instance has done meanwhile, checked after the later starts. */
        std::function<void (FirstInstance&)> after = nullptr;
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

    const LaterStartCase oneInstanceCases[] = {
        {.name = "aStartWithoutARuntimeFolderWhileOneWithItRuns",
         .laterRuntimeFolder = false,
         .before = [] (FirstInstance& first) { ASSERT_TRUE (first.startProgram()) << first.program->log(); }},
        {.name = "aStartWithARuntimeFolderWhileOneWithoutItRuns",
         .runtimeFolder = false,
         .laterRuntimeFolder = true,
         .before = [] (FirstInstance& first) { ASSERT_TRUE (first.startProgram()) << first.program->log(); }},
        {.name = "aRuntimeFolderOpenedToItsGroupWhileItRuns",
         .before =
             [] (FirstInstance& first)
         {
             ASSERT_TRUE (first.startProgram()) << first.program->log();
             ASSERT_EQ (::chmod (first.user.runtime.c_str(), 0770), 0);
         }},
        {.name = "aStartWithAnEmptyHomeWhileOneWithAMissingHomeRuns",
         .homeVariable = "gone",
         .laterHomeVariable = "",
         .before = [] (FirstInstance& first) { ASSERT_TRUE (first.startProgram()) << first.program->log(); }},
        {.name = "aCacheCleanerThatRemovesTheLockWhileItRuns",
         .runtimeFolder = false,
         .before =
             [] (FirstInstance& first)
         {
             ASSERT_TRUE (first.startProgram()) << first.program->log();
             ASSERT_TRUE (lockIsHeld (first.user));
             // The running instance puts the folder back as soon as it sees it go, so the removal
             // can meet what it put back: it is made again until one went through whole, as a
             // cleaner that runs again would.
             ASSERT_TRUE (waitFor (
                 [&]
                 {
                     std::error_code failed;
                     std::filesystem::remove_all (first.user.home + "/.cache/SORVIK", failed);
                     return ! failed;
                 },
                 patience));
         },
         .after =
             [] (FirstInstance& first)
         {
             EXPECT_TRUE (waitFor ([&] { return lockIsHeld (first.user); }, patience))
                 << "the running instance did not put its lock back\n"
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
    if (c.homeVariable || c.laterHomeVariable)
        test::ownNetwork(); // starts without a home find one another by a name made from the user alone
    Desktop desktop ({});
    const UserFolders user (desktop.folder() + "/" + c.home);
    const auto withHome = [&] (UserFolders folders, const std::optional<std::string>& variable)
    {
        if (variable)
            folders.home = variable->empty() ? std::string() : desktop.folder() + "/" + *variable;
        return folders;
    };
    FirstInstance first (desktop, withHome (withRuntimeFolder (user, c.runtimeFolder, user.runtime), c.homeVariable));
    const auto laterUser =
        withHome (withRuntimeFolder (user, c.laterRuntimeFolder.value_or (c.runtimeFolder), user.runtime),
                  c.laterHomeVariable.has_value() ? c.laterHomeVariable : c.homeVariable);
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
        ASSERT_TRUE (startsAgainAndEnds (first, c.name, start, log, &laterUser, c.answers ? 0 : 1));
        if (c.answers)
        {
            EXPECT_EQ (log.find ("did not answer"), std::string::npos) << log;
            EXPECT_NE (log.find ("took the request to show its window"), std::string::npos) << log;
            EXPECT_TRUE (waitFor ([&] { return desktop.viewable (first.window); }, patience))
                << "start " << start << ": the running instance's window stays hidden";
        }
        else
        {
            EXPECT_NE (log.find ("\n" + noAnswerSaid), std::string::npos)
                << "start " << start << " says nothing on its own line, as written to stderr\n"
                << log;
            EXPECT_NE (log.find ("[warning] " + noAnswerSaid), std::string::npos)
                << "start " << start << " says nothing in its log\n"
                << log;
        }
    }
    if (first.program != nullptr && c.answers)
    {
        EXPECT_TRUE (first.program->process().running()) << "the running instance went";
    }
    if (c.after)
        c.after (first);
}

TEST (DesktopStoppedInstance, thatGoesOnAnswersTheNextStart)
{
    Desktop desktop ({});
    FirstInstance first (desktop, UserFolders (desktop.folder()));
    ASSERT_TRUE (first.startProgram()) << first.program->log();
    first.stopProgramWithAFullQueue();
    std::string log;
    ASSERT_TRUE (startsAgainAndEnds (first, "aStoppedInstance", 1, log, nullptr, 1));

    ::kill (first.program->pid(), SIGCONT);
    ASSERT_TRUE (startsAgainAndEnds (first, "aStoppedInstanceThatWentOn", 2, log));
    EXPECT_NE (log.find ("took the request to show its window"), std::string::npos) << log;
    EXPECT_TRUE (waitFor ([&] { return desktop.viewable (first.window); }, patience))
        << "the running instance's window stays hidden";
}

INSTANTIATE_TEST_SUITE_P (States, DesktopLaterStart, ::testing::ValuesIn (laterStartCases),
                          [] (const auto& info) { return std::string (info.param.name); });
INSTANTIATE_TEST_SUITE_P (OneInstance, DesktopLaterStart, ::testing::ValuesIn (oneInstanceCases),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
    struct LockNameCase
    {
        const char* name;
        /** Puts something at the lock's name (lock), with a file of the user's elsewhere it may point at. */
        std::function<void (const std::string& lock, const std::string& elsewhere)> plant;
        /** Where what it held is kept afterwards, beside the lock; none for a link, which holds nothing. */
        const char* keptAs = nullptr;
    };

    void PrintTo (const LockNameCase& c, std::ostream* out)
    {
        *out << c.name;
    }

    const LockNameCase lockNameCases[] = {
        {.name = "aFolder",
         .plant =
             [] (const std::string& lock, const std::string&)
         {
             ASSERT_EQ (::mkdir (lock.c_str(), 0700), 0);
             ASSERT_TRUE (juce::File (lock + "/kept").replaceWithText ("kept"));
         },
         .keptAs = "instance.lock.set-aside/kept"},
        {.name = "aLink",
         .plant = [] (const std::string& lock, const std::string& elsewhere)
         { ASSERT_EQ (::symlink (elsewhere.c_str(), lock.c_str()), 0); }},
        {.name = "aDanglingLink",
         .plant = [] (const std::string& lock, const std::string& elsewhere)
         { ASSERT_EQ (::symlink ((elsewhere + "-gone").c_str(), lock.c_str()), 0); }},
    };

    class DesktopLockName : public ::testing::TestWithParam<LockNameCase>
    {
    };
} // namespace

TEST_P (DesktopLockName, takenByAnythingButALockKeepsNoStartFromRunning)
{
    const auto& c = GetParam();
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    user.runtime.clear(); // the lock is below the home, as every start finds it
    const auto folder = instanceFolder (user);
    ASSERT_TRUE (juce::File (folder).createDirectory());
    ASSERT_EQ (::chmod (folder.c_str(), 0700), 0);
    const auto elsewhere = desktop.folder() + "/elsewhere";
    ASSERT_TRUE (juce::File (elsewhere).replaceWithText ("the user's"));
    c.plant (folder + "/instance.lock", elsewhere);
    if (HasFatalFailure())
        return;

    FirstInstance first (desktop, user);
    ASSERT_TRUE (first.startProgram()) << "the program did not start\n" << first.program->log();
    const auto log = first.program->log();
    EXPECT_EQ (log.find ("did not answer"), std::string::npos) << log;
    EXPECT_NE (log.find (folder + "/instance.lock was taken by"), std::string::npos)
        << "the log does not say what became of it\n"
        << log;
    EXPECT_TRUE (lockIsHeld (user));
    if (c.keptAs != nullptr)
    {
        EXPECT_EQ (juce::File (folder + "/" + c.keptAs).loadFileAsString(), "kept");
    }
    EXPECT_EQ (juce::File (elsewhere).loadFileAsString(), "the user's") << "what the link led to was touched";

    // The lock it took is the real one: a later start finds the running instance.
    std::string laterLog;
    ASSERT_TRUE (startsAgainAndEnds (first, c.name, 1, laterLog));
    EXPECT_NE (laterLog.find ("took the request to show its window"), std::string::npos) << laterLog;
    EXPECT_TRUE (waitFor ([&] { return desktop.viewable (first.window); }, patience))
        << "the running instance's window stays hidden";
}

INSTANTIATE_TEST_SUITE_P (Obstacles, DesktopLockName, ::testing::ValuesIn (lockNameCases),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
    struct BusyCase
    {
        int starts;
        /**
            How long the instance stays busy after the first start asked, at the most: within
            the starts' deadline, with room left for the answer on a machine that the starts
            themselves keep busy (64 starting programs on two cores leave this test little time).
        */
        std::chrono::milliseconds busy;
    };

    void PrintTo (const BusyCase& c, std::ostream* out)
    {
        *out << c.starts << " starts";
    }

    class DesktopBusyInstance : public ::testing::TestWithParam<BusyCase>
    {
    };
} // namespace

TEST_P (DesktopBusyInstance, answersEveryLaterStartThatAskedMeanwhile)
{
    const int count = GetParam().starts;
    Desktop desktop ({});
    FirstInstance first (desktop, UserFolders (desktop.folder()));
    ASSERT_TRUE (first.startProgram()) << first.program->log();

    // The running instance is busy (stopped) while the later starts come and ask; it goes on
    // once all have asked, or at the latest a while after the first asked (or after the last was
    // started, where none says it asks): every start that asked still has time for the answer.
    using Clock = std::chrono::steady_clock;
    ::kill (first.program->pid(), SIGSTOP);
    // Started from a thread of their own, so that the instance goes on in time however slowly they come.
    std::mutex starting;
    std::vector<std::unique_ptr<Tonvane>> later;
    std::vector<Clock::time_point> began;
    std::optional<Clock::time_point> firstAsked, allStarted;
    std::thread starter (
        [&]
        {
            for (int i = 0; i < count; ++i)
            {
                const auto now = Clock::now();
                auto start = std::make_unique<Tonvane> (desktop, first.user, "kordan2");
                const std::lock_guard<std::mutex> hold (starting);
                began.push_back (now);
                later.push_back (std::move (start));
            }
            const std::lock_guard<std::mutex> hold (starting);
            allStarted = Clock::now();
        });
    int askedWhileBusy = 0;
    waitFor (
        [&]
        {
            const std::lock_guard<std::mutex> hold (starting);
            int asked = 0;
            for (const auto& l : later)
                asked += l->log().find ("asks it to show its window") != std::string::npos ? 1 : 0;
            if (asked > 0 && ! firstAsked)
                firstAsked = Clock::now();
            const auto since = firstAsked ? firstAsked : allStarted;
            askedWhileBusy = asked;
            return asked == count || (since && Clock::now() - *since > GetParam().busy);
        },
        patience);
    ::kill (first.program->pid(), SIGCONT);
    starter.join();

    std::vector<std::optional<Clock::time_point>> ended (later.size());
    waitFor (
        [&]
        {
            for (std::size_t i = 0; i < later.size(); ++i)
                if (! ended[i] && ! later[i]->process().running())
                    ended[i] = Clock::now();
            return std::all_of (ended.begin(), ended.end(), [] (const auto& e) { return e.has_value(); });
        },
        answerDeadline + patience, 5ms);
    // From asking to the last word, by the start's own log: the time the deadline covers.
    const auto secondsOfDay = [] (const std::string& log, const std::string& line)
    {
        const auto at = log.find (line);
        const auto lineStart = at == std::string::npos ? std::string::npos : log.rfind ('\n', at);
        const auto stamp = at == std::string::npos ? at : lineStart == std::string::npos ? 0 : lineStart + 1;
        int h = 0, m = 0;
        double sec = 0;
        return stamp != std::string::npos &&
                       std::sscanf (log.c_str() + stamp, "[%*d-%*d-%*d %d:%d:%lf", &h, &m, &sec) == 3
                   ? std::optional<double> (h * 3600 + m * 60 + sec)
                   : std::nullopt;
    };
    std::vector<double> took, waited;
    for (std::size_t i = 0; i < later.size(); ++i)
    {
        const auto log = later[i]->log();
        ASSERT_TRUE (ended[i].has_value()) << "start " << i + 1 << " never ended\n" << log;
        EXPECT_EQ (later[i]->process().waitForExit (0ms), 0) << "start " << i + 1 << "\n" << log;
        EXPECT_NE (log.find ("took the request to show its window"), std::string::npos) << "start " << i + 1 << "\n"
                                                                                        << log;
        EXPECT_EQ (log.find ("did not answer"), std::string::npos) << "start " << i + 1 << "\n" << log;
        took.push_back (std::chrono::duration<double> (*ended[i] - began[i]).count());
        const auto asked = secondsOfDay (log, "asks it to show its window");
        const auto answered = secondsOfDay (log, "this start ends");
        if (asked && answered)
            waited.push_back (*answered - *asked);
    }
    std::sort (took.begin(), took.end());
    std::sort (waited.begin(), waited.end());
    std::printf ("%d later starts at once, %d of them asking while the instance was stopped (up to %.1f s after the "
                 "first asked): each ended %.2f s to %.2f s after it was started (median %.2f s), %.2f s to %.2f s "
                 "after it asked (median %.2f s)\n",
                 count, askedWhileBusy, std::chrono::duration<double> (GetParam().busy).count(), took.front(),
                 took.back(), took[took.size() / 2], waited.empty() ? 0.0 : waited.front(),
                 waited.empty() ? 0.0 : waited.back(), waited.empty() ? 0.0 : waited[waited.size() / 2]);
    EXPECT_TRUE (waitFor ([&] { return desktop.viewable (first.window); }, patience))
        << "the running instance's window stays hidden";
    EXPECT_TRUE (first.program->process().running()) << "the running instance went";
}

INSTANTIATE_TEST_SUITE_P (LaterStarts, DesktopBusyInstance,
                          ::testing::Values (BusyCase{10, 1200ms}, BusyCase{64, 800ms}),
                          [] (const auto& info) { return std::to_string (info.param.starts) + "AtOnce"; });

namespace
{
    /** The name in the abstract namespace that the program's log says it holds; empty when it says none. */
    std::string instanceName (const std::string& log)
    {
        const std::string said = "and the name @";
        const auto at = log.find (said);
        if (at == std::string::npos)
            return {};
        const auto begin = at + said.size();
        return log.substr (begin, log.find_first_of (".\n", begin) - begin);
    }

    /** The time a thread of a process has run so far, by its name; nothing when no thread has that name. */
    std::optional<std::chrono::nanoseconds> runTimeOf (int pid, const std::string& threadName)
    {
        const auto tasks = "/proc/" + std::to_string (pid) + "/task";
        std::error_code failed;
        for (const auto& task : std::filesystem::directory_iterator (tasks, failed))
        {
            if (juce::File (task.path().string() + "/comm").loadFileAsString().trim().toStdString() != threadName)
                continue;
            // The scheduler's own running time of the thread, in nanoseconds: its first figure.
            const auto figures = juce::File (task.path().string() + "/schedstat").loadFileAsString();
            return std::chrono::nanoseconds (figures.getLargeIntValue());
        }
        return std::nullopt;
    }
} // namespace

TEST (DesktopStrangers, floodingTheInstancesNameDelaysNoLaterStartAndCostsItsChannelLittle)
{
    using test::StrangersFlood;
    if (! StrangersFlood::canPlayAnotherUser())
        GTEST_SKIP() << "flooding as another user takes root or the right to change user (uid "
                     << StrangersFlood::stranger << "), which this run has not";
    Desktop desktop ({});
    FirstInstance first (desktop, UserFolders (desktop.folder()));
    ASSERT_TRUE (first.startProgram()) << first.program->log();
    const auto name = instanceName (first.program->log());
    ASSERT_FALSE (name.empty()) << "the program names no name it holds\n" << first.program->log();
    const auto channelTime = [&] { return runTimeOf (first.program->pid(), "InstanceChannel"); };
    ASSERT_TRUE (channelTime().has_value()) << "the program has no thread InstanceChannel";

    StrangersFlood flood (name, 32);
    ASSERT_EQ (flood.processes(), 32);
    ASSERT_TRUE (waitFor ([&] { return flood.connections() >= 1000; }, patience))
        << "the flood does not reach the name: " << flood.connections() << " connections";

    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    const auto ranBefore = *channelTime();
    const auto connectionsBefore = flood.connections();
    for (int start = 1; start <= 3; ++start)
    {
        if (start > 1)
        {
            ASSERT_TRUE (first.minimise());
        }
        std::string log;
        ASSERT_TRUE (startsAgainAndEnds (first, "aFloodFromAnotherUser", start, log));
        EXPECT_EQ (log.find ("did not answer"), std::string::npos) << "start " << start << "\n" << log;
        EXPECT_NE (log.find ("took the request to show its window"), std::string::npos) << "start " << start << "\n"
                                                                                        << log;
        EXPECT_TRUE (waitFor ([&] { return desktop.viewable (first.window); }, patience))
            << "start " << start << ": the running instance's window stays hidden";
    }
    // And on under the flood for a while (by their count, so however fast the channel lets them in).
    EXPECT_TRUE (waitFor ([&] { return flood.connections() - connectionsBefore >= 3000; }, patience))
        << "the flood stopped coming through";
    const auto ran = channelTime();
    const auto wall = Clock::now() - began;
    ASSERT_TRUE (ran.has_value()) << "the program's channel went";
    ASSERT_GT (*ran, ranBefore) << "no running time of the channel to read (no /proc/PID/task/TID/schedstat)";
    const double share = std::chrono::duration<double> (*ran - ranBefore) / wall;
    std::printf ("a flood of %d processes of another user at the instance's name: the channel ran %.1f ms in %.2f s "
                 "(%.1f %% of a core) while %ld of their connections came and three later starts were answered\n",
                 flood.processes(), std::chrono::duration<double, std::milli> (*ran - ranBefore).count(),
                 std::chrono::duration<double> (wall).count(), 100 * share, flood.connections() - connectionsBefore);
    // Its share of a core: a few percent, where it would take the whole core if it took
    // every connection in as it came.
    EXPECT_LT (share, 0.25) << "the channel's thread spends its core on strangers";
    EXPECT_TRUE (first.program->process().running()) << "the running instance went";
}
} // namespace sorvik::desktop
