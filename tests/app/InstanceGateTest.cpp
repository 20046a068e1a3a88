// The single-instance lock between real processes: the other instance is a helper program
// that holds the same named lock.
#include "app/InstanceGate.h"
#include "userdata/SharedConstants.h"
#include "update/Relaunch.h"

#include "helpers/Patience.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace sorvik
{
namespace
{
    using Clock = std::chrono::steady_clock;

    using test::patience;
    constexpr auto patienceMs = static_cast<int> (patience.count());

    /**
        A process holding the lock (or failing to), started by the test; it holds the lock
        until the test lets go, or until it is destroyed, which waits for it to end.
    */
    class OtherInstance
    {
    public:
        explicit OtherInstance (const juce::String& lockName)
        {
            started =
                process.start (juce::StringArray{TONVANE_LOCK_HOLDER, lockName, release.getFile().getFullPathName()});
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

    juce::String freshLockName()
    {
        return "tonvane-test-" + juce::Uuid().toString();
    }
} // namespace

TEST (InstanceGateTest, anotherInstanceHoldingTheLockEndsAnOrdinaryStartAtOnce)
{
    const auto name = freshLockName();
    OtherInstance running (name);
    ASSERT_TRUE (running.started);
    ASSERT_EQ (running.state, "held");

    // Only the exact marker waits; a text that merely resembles it is an ordinary start,
    // which does not wait the relaunch's time (the machine may be slow, never that slow).
    const juce::String commandLines[] = {"", "--verbose", co::k_relaunchMarker.toLowerCase(),
                                         co::k_relaunchMarker.dropLastCharacters (1) + "8", co::k_relaunchMarker + " "};
    for (const auto& commandLine : commandLines)
    {
        InstanceGate gate (name);
        const auto before = Clock::now();
        EXPECT_EQ (gate.enter (commandLine, patienceMs), InstanceGate::Outcome::refused) << commandLine;
        EXPECT_LT (Clock::now() - before, patience / 3) << commandLine << " waited";
        EXPECT_FALSE (gate.isHeld());
    }
}

TEST (InstanceGateTest, aRelaunchWaitsForTheQuittingInstanceToLetGo)
{
    const auto name = freshLockName();
    OtherInstance quitting (name);
    ASSERT_EQ (quitting.state, "held");

    InstanceGate gate (name);
    auto entering = std::async (std::launch::async, [&] { return gate.enter (co::k_relaunchMarker, patienceMs); });
    EXPECT_EQ (entering.wait_for (std::chrono::milliseconds (300)), std::future_status::timeout)
        << "it ran while the old instance held the lock";
    quitting.letGo();
    EXPECT_EQ (entering.get(), InstanceGate::Outcome::runs);
    EXPECT_TRUE (gate.isHeld());
}

TEST (InstanceGateTest, aRelaunchGivesUpWhenTheOldInstanceNeverLetsGo)
{
    const auto name = freshLockName();
    OtherInstance stuck (name);
    ASSERT_EQ (stuck.state, "held");

    InstanceGate gate (name);
    EXPECT_EQ (gate.enter (co::k_relaunchMarker, 300), InstanceGate::Outcome::refused);
}

TEST (InstanceGateTest, theRunningInstancesLockIsSeenByOtherProcessesUntilItLetsGo)
{
    const auto name = freshLockName();
    InstanceGate gate (name);
    ASSERT_EQ (gate.enter ("", 0), InstanceGate::Outcome::runs);
    {
        OtherInstance second (name);
        EXPECT_EQ (second.state, "busy");
    }
    gate.leave();
    OtherInstance next (name);
    EXPECT_EQ (next.state, "held");
}
} // namespace sorvik

namespace sorvik
{
TEST (InstanceGateTest, theProgramStartedAgainAfterAnUpdateWaitsForThisInstanceToLetGo)
{
    const auto name = "tonvane-test-" + juce::Uuid().toString();
    juce::TemporaryFile report;
    setenv ("TONVANE_TEST_LOCK", name.toRawUTF8(), 1);
    setenv ("TONVANE_TEST_REPORT", report.getFile().getFullPathName().toRawUTF8(), 1);

    InstanceGate running (name);
    ASSERT_EQ (running.enter ("", 0), InstanceGate::Outcome::runs);
    ASSERT_TRUE (update::relaunchProgram (co::k_relaunchMarker, TONVANE_RELAUNCH_PROBE));
    juce::Thread::sleep (400);
    EXPECT_FALSE (report.getFile().existsAsFile()) << "the new instance ran while the old one held the lock";

    running.leave(); // the old instance has quit
    const auto end = Clock::now() + test::patience;
    while (report.getFile().loadFileAsString().isEmpty() && Clock::now() < end)
        juce::Thread::sleep (10);
    EXPECT_EQ (report.getFile().loadFileAsString(), "1 runs") << "started with the marker as its only argument";
}
} // namespace sorvik
