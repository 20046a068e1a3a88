// The single-instance lock between real processes (the other instance is a helper program
// that holds the same lock) and where it lives.
#include "AppTestSupport.h"
#include "InstanceTestSupport.h"

#include "app/FolderWatch.h"
#include "app/InstanceAddress.h"
#include "app/InstanceChannel.h"
#include "app/InstanceGate.h"
#include "update/Relaunch.h"
#include "userdata/Platform.h"
#include "userdata/SharedConstants.h"

#include "helpers/MessageLoop.h"
#include "helpers/OwnNetwork.h"
#include "helpers/Patience.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sorvik
{
namespace
{
    using Clock = std::chrono::steady_clock;

    using test::modeOf;
    using test::patience;
    using test::ScratchFolder;
    constexpr auto patienceMs = static_cast<int> (patience.count());

    /**
        A process holding the lock (or failing to), started by the test; it holds the lock
        until the test lets go, or until it is destroyed, which waits for it to end.
    */
    class OtherInstance
    {
    public:
        explicit OtherInstance (const juce::File& folder)
            : OtherInstance (folder.getFullPathName())
        {
        }
        /** folder as the lock holder takes it ("-": the user's own, found through the environment); mode: --squat... */
        explicit OtherInstance (const juce::String& folder, const juce::String& mode = {})
        {
            juce::StringArray arguments{TONVANE_LOCK_HOLDER};
            if (mode.isNotEmpty())
                arguments.add (mode);
            arguments.addArray (juce::StringArray{folder, release.getFile().getFullPathName()});
            started = process.start (arguments, juce::ChildProcess::wantStdOut);
            char answer[5] = {};
            if (started)
                process.readProcessOutput (answer, 4);
            state = juce::String (answer, 4);
        }
        ~OtherInstance()
        {
            letGo();
            process.waitForProcessToFinish (patienceMs);
        }

        void letGo() { release.getFile().create(); }

        bool started = false;
        juce::String state; // "held" or "busy"
        juce::TemporaryFile release;
        juce::ChildProcess process;
    };

    /** Sets an environment variable for the life of the object (unset with nothing). */
    class ScopedEnvironment
    {
    public:
        ScopedEnvironment (const char* variable, std::optional<juce::String> value)
            : name (variable)
        {
            if (const char* old = std::getenv (variable))
                previous = juce::String::fromUTF8 (old);
            set (value);
        }
        ~ScopedEnvironment() { set (previous); }

    private:
        void set (const std::optional<juce::String>& value)
        {
            if (value)
                ::setenv (name, value->toRawUTF8(), 1);
            else
                ::unsetenv (name);
        }
        const char* name;
        std::optional<juce::String> previous;
    };

    juce::File lockIn (const juce::File& folder)
    {
        return folder.getChildFile ("instance.lock");
    }

    /** A caller at the name of the instance whose lock belongs in place, that waits for nothing: -1 where its queue
     * is full. */
    int callAtOnce (const juce::File& place)
    {
        const instance::SocketAddress name (instance::SocketAddress::Abstract{instance::presenceName (place)});
        const int s = ::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (::connect (s, name.get(), name.size()) == 0)
            return s;
        ::close (s);
        return -1;
    }
} // namespace

TEST (InstanceGateTest, anotherInstanceHoldingTheLockEndsAnOrdinaryStartAtOnce)
{
    ScratchFolder scratch;
    OtherInstance running (scratch.folder);
    ASSERT_TRUE (running.started);
    ASSERT_EQ (running.state, "held");

    // Only the exact marker waits; a text that merely resembles it is an ordinary start,
    // which does not wait the relaunch's time (the machine may be slow, never that slow).
    const juce::String commandLines[] = {"", "--verbose", co::k_relaunchMarker.toLowerCase(),
                                         co::k_relaunchMarker.dropLastCharacters (1) + "8", co::k_relaunchMarker + " "};
    for (const auto& commandLine : commandLines)
    {
        InstanceGate gate (scratch.folder);
        const auto before = Clock::now();
        EXPECT_EQ (gate.enter (commandLine, patienceMs), InstanceGate::Outcome::refused) << commandLine;
        EXPECT_LT (Clock::now() - before, patience / 3) << commandLine << " waited";
        EXPECT_FALSE (gate.isHeld());
    }
}

TEST (InstanceGateTest, aRelaunchWaitsForTheQuittingInstanceToLetGo)
{
    ScratchFolder scratch;
    OtherInstance quitting (scratch.folder);
    ASSERT_EQ (quitting.state, "held");

    InstanceGate gate (scratch.folder);
    auto entering = std::async (std::launch::async, [&] { return gate.enter (co::k_relaunchMarker, patienceMs); });
    EXPECT_EQ (entering.wait_for (std::chrono::milliseconds (300)), std::future_status::timeout)
        << "it ran while the old instance held the lock";
    quitting.letGo();
    EXPECT_EQ (entering.get(), InstanceGate::Outcome::runs);
    EXPECT_TRUE (gate.isHeld());
}

TEST (InstanceGateTest, aRelaunchWaitsForAQuittingInstanceThatTakesItsTimeToEnd)
{
    ScratchFolder scratch;
    OtherInstance quitting (scratch.folder);
    ASSERT_EQ (quitting.state, "held");

    // The quitting instance may give its update workers half a minute before it lets go: a
    // relaunch that waits as a start always does holds out longer than it once did (5 s).
    InstanceGate gate (scratch.folder);
    auto entering = std::async (std::launch::async, [&] { return gate.enter (co::k_relaunchMarker); });
    EXPECT_EQ (entering.wait_for (std::chrono::seconds (6)), std::future_status::timeout)
        << "the relaunch gave up while the old instance was still ending";
    quitting.letGo();
    EXPECT_EQ (entering.get(), InstanceGate::Outcome::runs);
    EXPECT_TRUE (gate.isHeld());
}

TEST (InstanceGateTest, aRelaunchGivesUpWhenTheOldInstanceNeverLetsGo)
{
    ScratchFolder scratch;
    OtherInstance stuck (scratch.folder);
    ASSERT_EQ (stuck.state, "held");

    InstanceGate gate (scratch.folder);
    EXPECT_EQ (gate.enter (co::k_relaunchMarker, 300), InstanceGate::Outcome::refused);
}

TEST (InstanceGateTest, theRunningInstancesLockIsSeenByOtherProcessesUntilItLetsGo)
{
    ScratchFolder scratch;
    InstanceGate gate (scratch.folder);
    ASSERT_EQ (gate.enter ("", 0), InstanceGate::Outcome::runs);
    {
        OtherInstance second (scratch.folder);
        EXPECT_EQ (second.state, "busy");
    }
    gate.leave();
    OtherInstance next (scratch.folder);
    EXPECT_EQ (next.state, "held");
}

TEST (InstanceGateTest, everyStartOfTheUserFindsTheLockInOnePlaceWhateverItsRuntimeFolder)
{
    ScratchFolder scratch;
    const auto home = scratch.folder.getChildFile ("home");
    home.createDirectory();
    const auto inHome = home.getChildFile (".cache/SORVIK/TONVANE/instance");
    const auto runtime = scratch.folder.getChildFile ("runtime");
    runtime.createDirectory();
    ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
    const auto sharedRuntime = scratch.folder.getChildFile ("shared");
    sharedRuntime.createDirectory();
    ::chmod (sharedRuntime.getFullPathName().toRawUTF8(), 0777);

    // A desktop's start, a terminal's, an ssh session's, a service's: each its own runtime folder or none.
    const struct
    {
        const char* what;
        std::optional<juce::String> runtimeFolder;
    } starts[] = {
        {"the user's runtime folder", runtime.getFullPathName()},
        {"no runtime folder", std::nullopt},
        {"a relative runtime folder", juce::String ("run/user")},
        {"a runtime folder others may write", sharedRuntime.getFullPathName()},
        {"a runtime folder that is not there", scratch.folder.getChildFile ("gone").getFullPathName()},
    };
    // What the shared temporary folders hold before: the gate adds nothing there.
    const auto sharedEntries = []
    {
        juce::StringArray names;
        for (const auto& shared : {juce::File ("/tmp"), juce::File ("/var/tmp")})
            for (const auto& entry : juce::RangedDirectoryIterator (shared, false, "*" + co::k_relaunchMarker + "*"))
                names.add (entry.getFile().getFullPathName());
        names.sort (false);
        return names;
    };
    const auto sharedBefore = sharedEntries();

    ScopedEnvironment homeVariable ("HOME", home.getFullPathName());
    for (const auto& first : starts)
    {
        std::optional<InstanceGate> running;
        {
            ScopedEnvironment runtimeVariable ("XDG_RUNTIME_DIR", first.runtimeFolder);
            const auto folder = InstanceGate::privateFolder();
            EXPECT_EQ (folder, inHome) << first.what;
            running.emplace();
            EXPECT_EQ (modeOf (folder), 0700) << first.what;
            ASSERT_EQ (running->enter ("", 0), InstanceGate::Outcome::runs) << first.what;
            EXPECT_EQ (running->getFolder(), inHome) << first.what;
            EXPECT_TRUE (lockIn (inHome).existsAsFile()) << first.what;
            EXPECT_EQ (modeOf (lockIn (inHome)) & 077, 0) << first.what;
        }
        for (const auto& later : starts)
        {
            ScopedEnvironment runtimeVariable ("XDG_RUNTIME_DIR", later.runtimeFolder);
            OtherInstance second ("-");
            EXPECT_EQ (second.state, "busy") << "a start with " << later.what << " runs beside one with " << first.what;
        }
    }

    EXPECT_EQ (sharedEntries(), sharedBefore) << "a lock where every user can write";
}

TEST (InstanceGateTest, startsWithoutAHomeFolderStillRunOneInstanceOfTheUser)
{
    test::ownNetwork(); // the name made from the user alone is the test's own
    juce::ScopedJuceInitialiser_GUI gui;
    ScratchFolder scratch;
    const auto missing = scratch.folder.getChildFile ("gone").getFullPathName();
    // HOME empty, or naming a folder that is not there: no folder for a lock file, and no home to make a name from.
    const juce::String homes[] = {"", missing};
    for (const auto& home : homes)
    {
        ScopedEnvironment homeVariable ("HOME", home);
        InstanceGate running;
        ASSERT_EQ (running.enter ("", 0), InstanceGate::Outcome::runs) << "HOME=" << home;
        EXPECT_TRUE (running.isHeld()) << "HOME=" << home << ": it runs without a lock";
        int shown = 0;
        auto channel = std::make_unique<InstanceChannel> (
            running.getFolder(), [&] { ++shown; }, running.presenceSocket());
        for (const auto& laterHome : homes)
        {
            ScopedEnvironment laterHomeVariable ("HOME", laterHome);
            OtherInstance second ("-");
            EXPECT_EQ (second.state, "busy")
                << "a start with HOME=" << laterHome << " runs beside one with HOME=" << home;
            // It finds the running instance, to ask it to show its window.
            InstanceGate later;
            ASSERT_EQ (later.enter ("", 0), InstanceGate::Outcome::refused) << "HOME=" << laterHome;
            auto asked = std::async (std::launch::async,
                                     [place = later.getPlace()] { return InstanceChannel::askToShow (place); });
            EXPECT_TRUE (test::pumpUntil (
                [&] { return asked.wait_for (std::chrono::seconds (0)) == std::future_status::ready; }));
            EXPECT_EQ (asked.get(), InstanceChannel::Answer::shown) << "HOME=" << laterHome;
        }
        EXPECT_TRUE (test::pumpUntil ([&] { return shown >= 1; })) << "HOME=" << home;
        EXPECT_FALSE (juce::File (missing).exists()) << "the missing home was made";

        channel.reset(); // as the program ends: the channel first, then the lock
        running.leave();
        OtherInstance next ("-");
        EXPECT_EQ (next.state, "held") << "HOME=" << home << ": the lock outlives the instance";
    }
}

namespace
{
    /**
        For each thing HOME may say where a start finds no folder for a lock file, so that
        the name is the whole lock (empty, a folder that is not there, a home nobody can
        write in): a process of the user's that holds the name and takes no caller in, as
        an instance does once its window and channel are gone and it ends.
    */
    void withAnInstanceWithoutALockFile (const std::function<void (const juce::String& home, OtherInstance&)>& test)
    {
        ScratchFolder scratch;
        const juce::String homes[] = {"", scratch.folder.getChildFile ("gone").getFullPathName(), "/proc"};
        for (const auto& home : homes)
        {
            ScopedEnvironment homeVariable ("HOME", home);
            OtherInstance running ("-");
            ASSERT_EQ (running.state, "held") << "HOME=" << home;
            test (home, running);
        }
    }

    /**
        A relaunch without a lock file, while the old instance holds the name: it still waits
        after longer than its tries once took to fill the queue and give up (about 3 s),
        meanwhile() is checked, and once the old instance lets go it runs with the lock.
    */
    void expectRelaunchToWaitFor (OtherInstance& ending, const juce::String& home,
                                  const std::function<void()>& meanwhile)
    {
        InstanceGate gate;
        ASSERT_EQ (gate.getFolder(), juce::File()) << "HOME=" << home << " has a lock file";
        auto entering = std::async (std::launch::async, [&] { return gate.enter (co::k_relaunchMarker, patienceMs); });
        EXPECT_EQ (entering.wait_for (std::chrono::seconds (5)), std::future_status::timeout)
            << "HOME=" << home << ": the relaunch ran while the old instance held the name";
        meanwhile();

        ending.letGo();
        EXPECT_EQ (entering.get(), InstanceGate::Outcome::runs) << "HOME=" << home;
        EXPECT_TRUE (gate.isHeld()) << "HOME=" << home << ": it runs without a lock";
        OtherInstance later ("-");
        EXPECT_EQ (later.state, "busy") << "HOME=" << home << ": a later start runs beside the relaunched one";
    }
} // namespace

TEST (InstanceGateTest, aRelaunchWithoutALockFileWaitsForTheUsersEndingInstanceWithoutFillingItsQueue)
{
    test::ownNetwork(); // the name made from the user alone is the test's own
    withAnInstanceWithoutALockFile (
        [] (const juce::String& home, OtherInstance& ending)
        {
            expectRelaunchToWaitFor (ending, home,
                                     [&]
                                     {
                                         const int caller = callAtOnce (InstanceGate::privateFolder());
                                         EXPECT_GE (caller, 0)
                                             << "HOME=" << home
                                             << ": the waiting relaunch filled the old instance's queue";
                                         if (caller >= 0)
                                             ::close (caller);
                                         OtherInstance later ("-");
                                         EXPECT_EQ (later.state, "busy")
                                             << "HOME=" << home << ": a later start runs beside them";
                                     });
        });
}

TEST (InstanceGateTest, aFullQueueAtTheUsersOwnNameIsNeverTakenForAnotherUsersProcess)
{
    test::ownNetwork(); // the name made from the user alone is the test's own
    withAnInstanceWithoutALockFile (
        [] (const juce::String& home, OtherInstance& stopped)
        {
            // Callers fill its queue, as later starts do while an instance ends or does not respond.
            std::vector<int> callers;
            for (int caller; callers.size() < 1000 && (caller = callAtOnce (InstanceGate::privateFolder())) >= 0;)
                callers.push_back (caller);
            ASSERT_LT (callers.size(), 1000u) << "HOME=" << home << ": the queue never filled";
            {
                InstanceGate later;
                EXPECT_EQ (later.enter ("", 0), InstanceGate::Outcome::refused)
                    << "HOME=" << home << ": a start runs beside the instance, taking it for another user's process";
            }
            expectRelaunchToWaitFor (stopped, home, [] {});
            for (const int caller : callers)
                ::close (caller);
        });
}

TEST (InstanceGateTest, theLockStaysWithTheRunningInstanceWhenItsFolderIsRemovedOrOpenedToOthers)
{
    const struct
    {
        const char* what;
        std::function<void (const juce::File&)> change;
    } changes[] = {
        {"a cleaner that removes the folder",
         [] (const juce::File& folder) { std::filesystem::remove_all (folder.getFullPathName().toStdString()); }},
        {"a cleaner that removes the folder above it", [] (const juce::File& folder)
         { std::filesystem::remove_all (folder.getParentDirectory().getFullPathName().toStdString()); }},
        {"the lock file removed", [] (const juce::File& folder) { lockIn (folder).deleteFile(); }},
        {"the lock file replaced",
         [] (const juce::File& folder)
         {
             ASSERT_EQ (::rename (folder.getSiblingFile ("other").getFullPathName().toRawUTF8(),
                                  lockIn (folder).getFullPathName().toRawUTF8()),
                        0);
         }},
        {"the folder opened to its group",
         [] (const juce::File& folder) { ::chmod (folder.getFullPathName().toRawUTF8(), 0770); }},
    };
    for (const auto& c : changes)
    {
        ScratchFolder scratch;
        const auto folder = scratch.folder.getChildFile ("cache/instance");
        folder.getSiblingFile ("other").create();
        InstanceGate running (folder);
        ASSERT_EQ (running.enter ("", 0), InstanceGate::Outcome::runs);
        c.change (folder);
        {
            OtherInstance second (folder);
            EXPECT_EQ (second.state, "busy") << c.what << ": a second instance runs";
        }
        {
            OtherInstance third (folder);
            EXPECT_EQ (third.state, "busy") << c.what << ": a third instance runs";
        }

        // The running instance puts back what went, and holds the lock file again.
        running.restore();
        EXPECT_EQ (modeOf (folder), 0700) << c.what;
        ASSERT_TRUE (lockIn (folder).existsAsFile()) << c.what;
        const int lock = ::open (lockIn (folder).getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
        EXPECT_NE (::flock (lock, LOCK_EX | LOCK_NB), 0) << c.what << ": the lock file is nobody's";
        ::close (lock);

        running.leave();
        OtherInstance next (folder);
        EXPECT_EQ (next.state, "held") << c.what << ": the lock outlives the instance";
    }
}

TEST (InstanceGateTest, aRunningInstancePutsBackItsFolderLockAndSocketAtOnceWhenTheyGo)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ScratchFolder scratch;
    const auto cache = scratch.folder.getChildFile ("cache");
    const auto folder = cache.getChildFile ("SORVIK/TONVANE/instance");
    InstanceGate gate (folder);
    ASSERT_EQ (gate.enter ("", 0), InstanceGate::Outcome::runs);
    int shown = 0;
    InstanceChannel channel (
        folder, [&] { ++shown; }, gate.presenceSocket());
    // As the program keeps its lock.
    FolderWatch watch (folder,
                       [&]
                       {
                           gate.restore();
                           channel.restore();
                       });
    ASSERT_TRUE (watch.isWatching());

    const auto socket = folder.getChildFile ("instance.socket");
    const auto allInPlace = [&]
    {
        const int lock = ::open (lockIn (folder).getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
        const bool held = lock >= 0 && ::flock (lock, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (lock >= 0)
            ::close (lock);
        struct stat info
        {
        };
        return held && modeOf (folder) == 0700 && ::lstat (socket.getFullPathName().toRawUTF8(), &info) == 0 &&
               S_ISSOCK (info.st_mode);
    };
    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a cleaner that empties the cache",
         [&]
         {
             std::filesystem::remove_all (cache.getFullPathName().toStdString());
             ASSERT_FALSE (cache.exists());
         }},
        {"the folder opened to its group", [&] { ::chmod (folder.getFullPathName().toRawUTF8(), 0770); }},
        {"the lock file removed", [&] { ASSERT_TRUE (lockIn (folder).deleteFile()); }},
        {"the socket removed", [&] { ASSERT_EQ (::unlink (socket.getFullPathName().toRawUTF8()), 0); }},
        {"the lock file's name taken by a folder",
         [&]
         {
             lockIn (folder).deleteFile();
             lockIn (folder).createDirectory();
         }},
    };
    for (const auto& c : changes)
    {
        ASSERT_TRUE (allInPlace());
        c.change();
        EXPECT_TRUE (test::pumpUntil (allInPlace, patience)) << c.what << ": not put back";
    }

    // Through the socket put back, a later start is answered.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket.getFullPathName().copyToUTF8 (address.sun_path, sizeof (address.sun_path));
    const int caller = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ (::connect (caller, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
    ASSERT_EQ (::send (caller, "show\n", 5, MSG_NOSIGNAL), 5);
    std::string answer;
    test::pumpUntil (
        [&]
        {
            char buffer[16];
            const auto n = ::recv (caller, buffer, sizeof (buffer), MSG_DONTWAIT);
            if (n > 0)
                answer.append (buffer, static_cast<std::size_t> (n));
            return n == 0;
        },
        patience);
    EXPECT_EQ (answer, "shown\n");
    EXPECT_TRUE (test::pumpUntil ([&] { return shown == 1; }));
    ::close (caller);
}

TEST (FolderWatchTest, aFolderThatGoesAgainJustAsItIsMadeAnewIsStillPutBack)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ScratchFolder scratch;
    const auto folder = scratch.folder.getChildFile ("watched");
    ASSERT_TRUE (folder.createDirectory());
    // A cleaner still at work takes the folder away again twice, each time just after it was made anew.
    int cleanerRounds = 2;
    FolderWatch watch (folder,
                       [&]
                       {
                           folder.createDirectory();
                           folder.getChildFile ("mark").create();
                           if (cleanerRounds > 0 && folder.deleteRecursively())
                               --cleanerRounds;
                       });
    ASSERT_TRUE (watch.isWatching());

    ASSERT_TRUE (folder.deleteRecursively());
    EXPECT_TRUE (
        test::pumpUntil ([&] { return cleanerRounds == 0 && folder.getChildFile ("mark").existsAsFile(); }, patience))
        << "not put back; the cleaner has " << cleanerRounds << " rounds to go";
    EXPECT_TRUE (watch.isWatching());
}

TEST (InstanceGateTest, whateverElseLiesAtTheLocksNameIsSetAsideAndTheInstanceRuns)
{
    const struct
    {
        const char* what;
        std::function<void (const juce::File& lock, const juce::File& elsewhere)> plant;
        // What became of it: kept aside beside the lock (a folder with what it held), or gone (a link).
        const char* keptAs;
    } obstacles[] = {
        {"a folder",
         [] (const juce::File& lock, const juce::File&)
         {
             lock.createDirectory();
             lock.getChildFile ("kept").replaceWithText ("kept");
         },
         "instance.lock.set-aside/kept"},
        {"a link to a file elsewhere",
         [] (const juce::File& lock, const juce::File& elsewhere) { elsewhere.createSymbolicLink (lock, true); },
         nullptr},
        {"a dangling link",
         [] (const juce::File& lock, const juce::File& elsewhere)
         { elsewhere.getSiblingFile ("gone").createSymbolicLink (lock, true); },
         nullptr},
        {"a pipe",
         [] (const juce::File& lock, const juce::File&) { ::mkfifo (lock.getFullPathName().toRawUTF8(), 0600); },
         nullptr},
    };
    for (const auto& o : obstacles)
    {
        ScratchFolder scratch;
        const auto folder = scratch.folder.getChildFile ("instance");
        ASSERT_TRUE (platform::makePrivateFolder (folder));
        const auto elsewhere = scratch.folder.getChildFile ("elsewhere");
        elsewhere.replaceWithText ("the user's");
        o.plant (lockIn (folder), elsewhere);

        InstanceGate gate (folder);
        const auto before = Clock::now();
        EXPECT_EQ (gate.enter ("", 0), InstanceGate::Outcome::runs) << o.what;
        EXPECT_LT (Clock::now() - before, patience / 3) << o.what;
        struct stat lock
        {
        };
        ASSERT_EQ (::lstat (lockIn (folder).getFullPathName().toRawUTF8(), &lock), 0) << o.what;
        EXPECT_TRUE (S_ISREG (lock.st_mode)) << o.what;
        if (o.keptAs != nullptr)
        {
            EXPECT_EQ (folder.getChildFile (o.keptAs).loadFileAsString(), "kept") << o.what;
        }
        EXPECT_EQ (elsewhere.loadFileAsString(), "the user's") << o.what << ": what the link led to was touched";

        OtherInstance second (folder);
        EXPECT_EQ (second.state, "busy") << o.what;
    }
}

TEST (InstanceGateTest, aLinkAtTheFoldersNameIsNeverFollowedButSetAside)
{
    ScratchFolder scratch;
    // Somebody's link where the folder belongs: the gate does not follow it.
    const auto elsewhere = scratch.folder.getChildFile ("elsewhere");
    elsewhere.createDirectory();
    const auto planted = scratch.folder.getChildFile ("planted");
    ASSERT_TRUE (elsewhere.createSymbolicLink (planted, true));
    EXPECT_FALSE (platform::makePrivateFolder (planted));
    InstanceGate gate (planted);
    EXPECT_EQ (gate.enter ("", 0), InstanceGate::Outcome::runs);
    EXPECT_EQ (gate.getFolder(), planted);
    EXPECT_FALSE (planted.isSymbolicLink());
    EXPECT_EQ (modeOf (planted), 0700);
    EXPECT_FALSE (lockIn (elsewhere).exists());
    EXPECT_TRUE (lockIn (planted).existsAsFile());

    // A folder of the user's that others could reach is narrowed to the user alone.
    const auto open = scratch.folder.getChildFile ("open");
    open.createDirectory();
    ::chmod (open.getFullPathName().toRawUTF8(), 0777);
    EXPECT_TRUE (platform::makePrivateFolder (open));
    EXPECT_EQ (modeOf (open), 0700);
}

TEST (InstanceGateTest, anotherUsersProcessHoldingTheInstancesNameNeitherHoldsNorBlocksTheLock)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "playing another user takes root";
    for (const auto* mode : {"--squat", "--squat-silent"})
    {
        ScratchFolder scratch;
        OtherInstance squatter (scratch.folder.getFullPathName(), mode);
        ASSERT_EQ (squatter.state, "held") << mode;

        InstanceGate gate (scratch.folder);
        const auto before = Clock::now();
        EXPECT_EQ (gate.enter ("", 0), InstanceGate::Outcome::runs) << mode;
        EXPECT_LT (Clock::now() - before, patience / 3) << mode;
        OtherInstance second (scratch.folder);
        EXPECT_EQ (second.state, "busy") << mode << ": the lock file alone still keeps a second instance out";
    }
}

TEST (InstanceGateTest, theProgramStartedAgainAfterAnUpdateWaitsForThisInstanceToLetGo)
{
    ScratchFolder scratch;
    juce::TemporaryFile report;
    ScopedEnvironment lock ("TONVANE_TEST_LOCK", scratch.folder.getFullPathName());
    ScopedEnvironment reportVariable ("TONVANE_TEST_REPORT", report.getFile().getFullPathName());

    InstanceGate running (scratch.folder);
    ASSERT_EQ (running.enter ("", 0), InstanceGate::Outcome::runs);
    ASSERT_TRUE (update::relaunchProgram (co::k_relaunchMarker, TONVANE_RELAUNCH_PROBE).started());
    juce::Thread::sleep (400);
    EXPECT_FALSE (report.getFile().existsAsFile()) << "the new instance ran while the old one held the lock";

    running.leave(); // the old instance has quit
    test::pumpUntil ([&] { return report.getFile().loadFileAsString().isNotEmpty(); });
    EXPECT_TRUE (report.getFile().loadFileAsString().startsWith ("1 runs "))
        << "started with the marker as its only argument: " << report.getFile().loadFileAsString();
}

TEST (InstanceGateTest, theRelaunchedInstanceRunsUnderItsOwnNameAndTakesNothingOfTheOldOneAlong)
{
    ScratchFolder scratch;
    juce::TemporaryFile report;
    ScopedEnvironment lock ("TONVANE_TEST_LOCK", scratch.folder.getFullPathName());
    ScopedEnvironment reportVariable ("TONVANE_TEST_REPORT", report.getFile().getFullPathName());

    // The old instance: holds the lock and a file, starts itself again as after an update, ends.
    juce::ChildProcess old;
    ASSERT_TRUE (old.start (juce::StringArray{TONVANE_RELAUNCH_PROBE, "relaunch"}, 0));
    ASSERT_TRUE (old.waitForProcessToFinish (patienceMs));
    EXPECT_EQ (old.getExitCode(), 0u);

    test::pumpUntil ([&] { return report.getFile().loadFileAsString().isNotEmpty(); });
    const auto words = juce::StringArray::fromTokens (report.getFile().loadFileAsString(), " ", "");
    ASSERT_EQ (words.size(), 4) << report.getFile().loadFileAsString();
    EXPECT_EQ (words[1], "runs") << "it got the lock once the old instance had gone";
    EXPECT_EQ (words[2], juce::File (TONVANE_RELAUNCH_PROBE).getFileName().substring (0, 15))
        << "the process list names it by its file";
    EXPECT_EQ (words[3], "0") << "descriptors of the old instance were inherited";
}
} // namespace sorvik
