#include "surface/DeviceThread.h"

#include "device/Exceptions.h"
#include "device/LogCapture.h"
#include "device/emulated/EmulatedSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::waitFor;

/**
    A device thread whose cycle is a function; it notes when each cycle started and ended, and
    at each start the previous cycle's work as the thread counted it.
*/
class ScriptedThread : public DeviceThread
{
public:
    explicit ScriptedThread (std::function<void (int cycle)> work, int period = 20)
        : DeviceThread ("DeviceThread: test", period)
        , script (std::move (work))
    {
    }
    ~ScriptedThread() override { stopAndWait(); }

    void doDeviceWork() override
    {
        const int cycle = cycles.load();
        {
            std::lock_guard lock (mutex);
            starts.push_back (Clock::now());
            countedWork.push_back (std::chrono::milliseconds (getLastWorkMs()));
        }
        ++cycles;
        if (script)
            script (cycle);
        {
            std::lock_guard lock (mutex);
            ends.push_back (Clock::now());
        }
        ++finished;
    }

    std::vector<Clock::time_point> startTimes()
    {
        std::lock_guard lock (mutex);
        return starts;
    }

    std::vector<Clock::time_point> endTimes()
    {
        std::lock_guard lock (mutex);
        return ends;
    }

    /** The work of each cycle but the last, in the whole milliseconds the thread counted. */
    std::vector<std::chrono::milliseconds> workCounted()
    {
        std::lock_guard lock (mutex);
        return {countedWork.begin() + 1, countedWork.end()};
    }

    std::atomic<int> cycles{0}, finished{0};

private:
    std::function<void (int)> script;
    std::mutex mutex;
    std::vector<Clock::time_point> starts, ends;
    std::vector<std::chrono::milliseconds> countedWork;
};

/** A period that outlasts the tests' patience: a wait that ends while it runs was cut short. */
constexpr int endlessPeriodMs = static_cast<int> (4 * sorvik::test::patience.count());

/** Lets a cycle block until the test releases it. */
struct Gate
{
    std::promise<void> opened;
    std::shared_future<void> wait{opened.get_future().share()};
};

TEST (DeviceThreadTest, theSleepIsThePeriodLessTheWorksWholeMilliseconds)
{
    const struct
    {
        std::chrono::nanoseconds work;
        int sleepMs; // 0: none
    } cases[] = {
        {0ns, 20}, {999us, 20}, {7900us, 13}, {19ms, 1}, {19999us, 1}, {20ms, 0}, {25ms, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ (DeviceThread::sleepAfter (c.work, 20), c.sleepMs) << c.work.count() << " ns of work";
}

TEST (DeviceThreadTest, atMostOneCycleStartsPerPeriod)
{
    // The start call bounds the first cycle's start from below; each later cycle starts at
    // least one period after the one before, however its wake-up falls.
    ScriptedThread thread ([] (int) { std::this_thread::sleep_for (3ms); });
    const auto origin = Clock::now();
    thread.startThread();
    ASSERT_TRUE (waitFor ([&] { return thread.cycles >= 8; }));
    thread.stopAndWait();

    const auto starts = thread.startTimes();
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE (starts[i] - origin, 20ms * static_cast<int> (i)) << "cycle " << i << " ran early";
    EXPECT_EQ (thread.getLastWorkMs(), 0) << "a stopped thread reports no work";
}

TEST (DeviceThreadTest, afterEachCycleTheThreadSleepsThePeriodLessTheWholeMillisecondsOfItsWork)
{
    // 7.5 ms of work leave 13 ms of sleep after the cycle's end, where sleeping until the next
    // period's start would leave 12.5. With a long period the sleep is also far from a whole
    // period (slack: room for a late wake-up on a busy machine).
    const struct
    {
        int periodMs;
        std::chrono::microseconds work;
        std::chrono::milliseconds slack; // zero: no upper bound
        int cycles;
    } cases[] = {{20, 7500us, 0ms, 8}, {800, 400ms, 300ms, 3}};
    for (const auto& c : cases)
    {
        ScriptedThread thread ([work = c.work] (int) { std::this_thread::sleep_for (work); }, c.periodMs);
        thread.startThread();
        ASSERT_TRUE (waitFor ([&] { return thread.cycles >= c.cycles; }));
        thread.stopAndWait();

        const auto starts = thread.startTimes();
        const auto ends = thread.endTimes();
        const auto counted = thread.workCounted();
        for (std::size_t i = 0; i + 1 < starts.size(); ++i)
        {
            const auto sleep = std::chrono::milliseconds (c.periodMs) - counted[i];
            const auto gap = starts[i + 1] - ends[i];
            EXPECT_GE (gap, sleep) << "period " << c.periodMs << " ms, cycle " << i;
            if (c.slack > 0ms)
            {
                EXPECT_LT (gap, sleep + c.slack) << "period " << c.periodMs << " ms, cycle " << i;
            }
        }
    }
}

TEST (DeviceThreadTest, aCycleLongerThanThePeriodIsFollowedByTheNextWithoutSleeping)
{
    // Period 600 ms, work 700 ms: a sleep after a cycle would put a whole period between its
    // end and the next start, where the thread that goes straight on takes no time at all;
    // half a period leaves a busy machine room to switch threads.
    ScriptedThread thread ([] (int) { std::this_thread::sleep_for (700ms); }, 600);
    thread.startThread();
    ASSERT_TRUE (waitFor ([&] { return thread.cycles >= 3; }));
    EXPECT_GE (thread.getLastWorkMs(), 700);
    thread.stopAndWait();

    const auto starts = thread.startTimes();
    const auto ends = thread.endTimes();
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_LT (starts[i] - ends[i - 1], 300ms) << "the thread slept before cycle " << i;
}

TEST (DeviceThreadTest, aStopDuringTheSleepEndsTheThreadAtOnce)
{
    ScriptedThread thread (nullptr, endlessPeriodMs);
    thread.startThread();
    ASSERT_TRUE (waitFor ([&] { return thread.finished == 1; }));

    auto stopping = std::async (std::launch::async, [&] { thread.stopAndWait(); });
    ASSERT_EQ (stopping.wait_for (sorvik::test::patience), std::future_status::ready) << "the sleep was not cut short";
    EXPECT_FALSE (thread.isThreadRunning());
    EXPECT_EQ (thread.cycles, 1);
}

TEST (DeviceThreadTest, aStopThatComesAsTheThreadGoesToSleepStillEndsTheSleep)
{
    // The stop is given the moment a cycle's work returns, while the thread tests the exit
    // flag and goes to sleep: a notification that came between the two would find no sleeper
    // and leave the thread asleep for its whole (endless) period. The gap is narrow: a stop
    // that took no lock fell into it about once in 250 rounds.
    ScriptedThread thread (nullptr, endlessPeriodMs);
    for (int round = 1; round <= 2000; ++round)
    {
        thread.startThread();
        auto stopping = std::async (std::launch::async,
                                    [&]
                                    {
                                        while (thread.finished < round)
                                        {
                                        }
                                        thread.stopAndWait();
                                    });
        ASSERT_EQ (stopping.wait_for (sorvik::test::patience), std::future_status::ready)
            << "round " << round << ": the stop was lost and the thread slept on";
    }
}

TEST (DeviceThreadTest, aStopDuringACycleLetsItFinishThenEndsWithoutSleeping)
{
    Gate gate;
    ScriptedThread thread ([&] (int) { gate.wait.wait(); }, endlessPeriodMs);
    thread.startThread();
    ASSERT_TRUE (waitFor ([&] { return thread.cycles == 1; }));

    auto stopping = std::async (std::launch::async, [&] { thread.stopAndWait(); });
    EXPECT_EQ (stopping.wait_for (100ms), std::future_status::timeout) << "the stop did not wait for the cycle";

    gate.opened.set_value();
    ASSERT_EQ (stopping.wait_for (sorvik::test::patience), std::future_status::ready)
        << "the thread slept after its last cycle";
    EXPECT_EQ (thread.finished, 1);
    EXPECT_EQ (thread.cycles, 1) << "no cycle starts after a stop request";
}

TEST (DeviceThreadTest, aThreadThatNeverStartedStopsAtOnceAndCanStartLater)
{
    ScriptedThread thread (nullptr);
    thread.stopAndWait();
    EXPECT_EQ (thread.cycles, 0);

    thread.startThread();
    ASSERT_TRUE (waitFor ([&] { return thread.cycles >= 2; })) << "a stop before the start must not stick";
    thread.stopAndWait();
    thread.stopAndWait(); // a second stop does nothing further
    EXPECT_FALSE (thread.isThreadRunning());
}

TEST (DeviceThreadTest, exceptionsCostOneCycleAndOnlyNewFailuresAreLogged)
{
    testing_support::LogCapture log;
    // Cycles: USB failure, two equal failures, one success, the same failure again, then quiet.
    ScriptedThread thread (
        [] (int cycle)
        {
            if (cycle == 0)
                throw SRK::Exceptions::USBBackendException ("THESYCON: the interface left");
            if (cycle == 1 || cycle == 2 || cycle == 4)
                throw std::logic_error ("a broken record");
        },
        2);
    thread.startThread();
    ASSERT_TRUE (waitFor ([&] { return thread.cycles >= 7; })) << "the loop ended at an exception";
    thread.stopAndWait();

    EXPECT_EQ (log.count ("a broken record"), 2);
    EXPECT_NE (log.text().find ("DeviceThread: test"), std::string::npos) << log.text();
    EXPECT_EQ (log.count ("the interface left"), 0) << "USB failures are expected and dropped";
}

/** The Kordan 6 page's cycle, as the page runs it: the levels, then the tick with settings. */
class Kordan6Cycle : public DeviceThread
{
public:
    explicit Kordan6Cycle (SRK::Kordan6::Kordan6Device& d)
        : DeviceThread ("DeviceThread: K6")
        , device (d)
    {
    }
    ~Kordan6Cycle() override { stopAndWait(); }

    void doDeviceWork() override
    {
        ++entered;
        struct Leaving
        {
            std::atomic<int>& count;
            ~Leaving() { ++count; }
        } leaving{left}; // a failed transfer leaves by an exception
        device.readLevels();
        device.tick (true);
    }

    SRK::Kordan6::Kordan6Device& device;
    std::atomic<int> entered{0}, left{0};
};

TEST (DeviceThreadTest, aStopWaitsForATransferThatBlocksFarLongerThanThePeriod)
{
    testing_support::OpenedKordan6 rig (testing_support::makeKordan6());
    auto& iface = rig.iface;
    Kordan6Cycle thread (*rig.device);
    thread.startThread();
    ASSERT_TRUE (waitFor ([&] { return thread.entered >= 2; }));

    // From now on the interface does not answer: each transfer waits out its time-out.
    iface->faults.timeout (SRK::Emulated::anyRequest());
    const int enteredBefore = thread.entered;
    ASSERT_TRUE (waitFor ([&] { return thread.entered > enteredBefore; }));

    thread.stopAndWait();
    EXPECT_EQ (thread.left, thread.entered) << "the stop returned while a cycle was still blocked in a transfer";
    EXPECT_FALSE (thread.isThreadRunning()) << "the thread must end by itself, never by force";
}
} // namespace
