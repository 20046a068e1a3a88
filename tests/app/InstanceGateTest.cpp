// The single-instance lock between real processes (the other instance is a helper program
// that holds the same lock) and where it lives.
#include "AppTestSupport.h"
#include "InstanceTestSupport.h"

#include "app/InstanceGate.h"
#include "update/Relaunch.h"
#include "userdata/Platform.h"
#include "userdata/SharedConstants.h"

#include "helpers/MessageLoop.h"
#include "helpers/Patience.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>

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
        {
            started = process.start (
                juce::StringArray{TONVANE_LOCK_HOLDER, folder.getFullPathName(), release.getFile().getFullPathName()});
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

TEST (InstanceGateTest, theLockLivesInAFolderOnlyTheUserCanReachNeverInTheSharedTemporaryOne)
{
    ScratchFolder scratch;
    const auto home = scratch.folder.getChildFile ("home");
    home.createDirectory();
    const auto inHome = home.getChildFile (".cache/SORVIK/TONVANE/instance");
    const auto runtime = scratch.folder.getChildFile ("runtime");
    runtime.createDirectory();
    const auto sharedRuntime = scratch.folder.getChildFile ("shared");
    sharedRuntime.createDirectory();
    ::chmod (sharedRuntime.getFullPathName().toRawUTF8(), 0777);

    const struct
    {
        const char* what;
        std::optional<juce::String> runtimeFolder;
        juce::File expected;
    } cases[] = {
        {"the user's runtime folder", runtime.getFullPathName(), runtime.getChildFile ("SORVIK-TONVANE")},
        {"no runtime folder", std::nullopt, inHome},
        {"a relative runtime folder", juce::String ("run/user"), inHome},
        {"a runtime folder others may write", sharedRuntime.getFullPathName(), inHome},
        {"a runtime folder that is not there", scratch.folder.getChildFile ("gone").getFullPathName(), inHome},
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
    for (const auto& c : cases)
    {
        ScopedEnvironment runtimeVariable ("XDG_RUNTIME_DIR", c.runtimeFolder);
        const auto folder = InstanceGate::privateFolder();
        EXPECT_EQ (folder, c.expected) << c.what;
        EXPECT_EQ (modeOf (folder), 0700) << c.what;

        InstanceGate gate;
        EXPECT_EQ (gate.enter ("", 0), InstanceGate::Outcome::runs) << c.what;
        EXPECT_EQ (gate.getFolder(), c.expected) << c.what;
        EXPECT_TRUE (lockIn (c.expected).existsAsFile()) << c.what;
        EXPECT_EQ (modeOf (lockIn (c.expected)) & 077, 0) << c.what;
    }

    EXPECT_EQ (sharedEntries(), sharedBefore) << "a lock where every user can write";
}

TEST (InstanceGateTest, aFolderThatIsNotTheUsersOwnIsNeverTakenForTheLock)
{
    ScratchFolder scratch;
    // Somebody's link where the folder belongs: the gate does not follow it.
    const auto elsewhere = scratch.folder.getChildFile ("elsewhere");
    elsewhere.createDirectory();
    const auto planted = scratch.folder.getChildFile ("planted");
    ASSERT_TRUE (elsewhere.createSymbolicLink (planted, true));
    EXPECT_FALSE (platform::makePrivateFolder (planted));
    InstanceGate gate (planted);
    EXPECT_EQ (gate.getFolder(), juce::File());
    EXPECT_FALSE (lockIn (elsewhere).exists());

    // A folder of the user's that others could reach is narrowed to the user alone.
    const auto open = scratch.folder.getChildFile ("open");
    open.createDirectory();
    ::chmod (open.getFullPathName().toRawUTF8(), 0777);
    EXPECT_TRUE (platform::makePrivateFolder (open));
    EXPECT_EQ (modeOf (open), 0700);
}

TEST (InstanceGateTest, theProgramStartedAgainAfterAnUpdateWaitsForThisInstanceToLetGo)
{
    ScratchFolder scratch;
    juce::TemporaryFile report;
    ScopedEnvironment lock ("TONVANE_TEST_LOCK", scratch.folder.getFullPathName());
    ScopedEnvironment reportVariable ("TONVANE_TEST_REPORT", report.getFile().getFullPathName());

    InstanceGate running (scratch.folder);
    ASSERT_EQ (running.enter ("", 0), InstanceGate::Outcome::runs);
    ASSERT_TRUE (update::relaunchProgram (co::k_relaunchMarker, TONVANE_RELAUNCH_PROBE));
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
