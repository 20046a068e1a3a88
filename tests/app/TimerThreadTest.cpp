// The framework's timer thread made a batch thread, so that it no longer preempts the message thread.
#include "ShellSupport.h"

#include "app/TimerThread.h"

#include <sched.h>

namespace sorvik::test
{
namespace
{
    /** The scheduling policy of this process's thread of that name, or -1 when there is none. */
    int policyOf (const juce::String& name)
    {
        for (const auto& task : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                               juce::File::findDirectories))
            if (task.getFile().getChildFile ("comm").loadFileAsString().trimEnd() == name)
                return sched_getscheduler (task.getFile().getFileName().getIntValue());
        return -1;
    }

    struct Idle : juce::Timer
    {
        void timerCallback() override {}
    };

    struct Waiting : juce::Thread
    {
        Waiting()
            : juce::Thread ("tonvane other")
        {
        }
        void run() override
        {
            while (! threadShouldExit())
                wait (50);
        }
    };
} // namespace

TEST (TimerThreadTest, theFrameworksTimerThreadAndOnlyItBecomesABatchThread)
{
    Idle timer;
    timer.startTimer (1000); // the framework starts its timer thread with the first timer
    ASSERT_TRUE (pumpUntil ([] { return policyOf ("JUCE Timer") != -1; })) << "the timer thread started";
    ASSERT_EQ (policyOf ("JUCE Timer"), SCHED_OTHER);

    Waiting other;
    ASSERT_TRUE (other.startThread());
    ASSERT_TRUE (pumpUntil ([] { return policyOf ("tonvane other") != -1; })) << "the other thread took its name";
    const auto otherBefore = policyOf ("tonvane other");

    EXPECT_TRUE (timerThread::runAsBatchThread());
    EXPECT_EQ (policyOf ("JUCE Timer"), SCHED_BATCH);
    EXPECT_EQ (policyOf ("tonvane other"), otherBefore);
    EXPECT_FALSE (timerThread::runAsBatchThread ("no such thread"));

    // Timers still run.
    int calls = 0;
    struct Counting : juce::Timer
    {
        int& n;
        explicit Counting (int& c)
            : n (c)
        {
        }
        void timerCallback() override { ++n; }
    } counting (calls);
    counting.startTimer (10);
    EXPECT_TRUE (pumpUntil ([&] { return calls > 3; }));
    other.stopThread (1000);
}
} // namespace sorvik::test
