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

/** A device thread whose cycle is a function; it notes when each cycle started. */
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
        }
        ++cycles;
        if (script)
            script (cycle);
        ++finished;
    }

    std::vector<Clock::time_point> startTimes()
    {
        std::lock_guard lock (mutex);
        return starts;
    }

    std::atomic<int> cycles{0}, finished{0};

private:
    std::function<void (int)> script;
    std::mutex mutex;
    std::vector<Clock::time_point> starts;
};

/** Lets a cycle block until the test releases it. */
struct Gate
{
    std::promise<void> opened;
    std::shared_future<void> wait{opened.get_future().share()};
};

TEST (DeviceThreadTest, sleepsOnlyWhenAtLeastOneMillisecondOfThePeriodIsLeft)
{
    const struct
    {
        std::chrono::nanoseconds work;
        bool sleeps;
    } cases[] = {
        {0ns, true}, {7900us, true}, {19ms, true}, {19001us, false}, {19500us, false}, {20ms, false}, {25ms, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (DeviceThread::sleepsAfter (c.work, 20), c.sleeps) << c.work.count() << " ns of work";
}

TEST (DeviceThreadTest, cyclesStartOnAGridOnePeriodApartAndNeverAheadOfIt)
{
    // The grid's origin lies between the start call and the first cycle's note of its start,
    // which a loaded machine may delay; only the start call is a bound the test can trust.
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

TEST (DeviceThreadTest, aCycleLongerThanThePeriodIsFollowedByTheNextWithoutSleeping)
{
    // Period 100 ms, work 120 ms: a sleep would put 200 ms or more between two starts.
    ScriptedThread thread ([] (int) { std::this_thread::sleep_for (120ms); }, 100);
    thread.startThread();
    ASSERT_TRUE (waitFor ([&] { return thread.cycles >= 3; }));
    EXPECT_GE (thread.getLastWorkMs(), 120);
    thread.stopAndWait();

    const auto starts = thread.startTimes();
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_LT (starts[i] - starts[i - 1], 200ms) << "cycle " << i;
}

TEST (DeviceThreadTest, aStopDuringTheSleepEndsTheThreadAtOnce)
{
    ScriptedThread thread (nullptr, 10000);
    thread.startThread();
    ASSERT_TRUE (waitFor ([&] { return thread.finished == 1; }));

    const auto before = Clock::now();
    thread.stopAndWait();
    EXPECT_LT (Clock::now() - before, 1s) << "the ten-second sleep was not cut short";
    EXPECT_FALSE (thread.isThreadRunning());
    EXPECT_EQ (thread.cycles, 1);
}

TEST (DeviceThreadTest, aStopDuringACycleLetsItFinishThenEndsWithoutSleeping)
{
    Gate gate;
    ScriptedThread thread ([&] (int) { gate.wait.wait(); }, 10000);
    thread.startThread();
    ASSERT_TRUE (waitFor ([&] { return thread.cycles == 1; }));

    auto stopping = std::async (std::launch::async, [&] { thread.stopAndWait(); });
    EXPECT_EQ (stopping.wait_for (100ms), std::future_status::timeout) << "the stop did not wait for the cycle";

    gate.opened.set_value();
    EXPECT_EQ (stopping.wait_for (2s), std::future_status::ready) << "the thread slept after its last cycle";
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
        device.readLevels();
        device.tick (true);
    }

    SRK::Kordan6::Kordan6Device& device;
    std::atomic<int> entered{0};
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

    const auto before = Clock::now();
    thread.stopAndWait();
    EXPECT_GE (Clock::now() - before, 100ms) << "the stop returned while the transfer was still blocked";
    EXPECT_FALSE (thread.isThreadRunning()) << "the thread must end by itself, never by force";
}
} // namespace
