#include "surface/DeviceThread.h"

#include "device/Exceptions.h"

#include <spdlog/spdlog.h>

DeviceThread::DeviceThread (const juce::String& threadName, int period)
    : juce::Thread (threadName)
    , periodMs (period)
{
}

DeviceThread::~DeviceThread()
{
    // The subclass should have stopped the thread already; this only covers a thread
    // that never had a subclass destructor in between (a test double, for instance).
    stopAndWait();
}

bool DeviceThread::sleepsAfter (std::chrono::nanoseconds workTime, int period) noexcept
{
    return std::chrono::milliseconds (period) - workTime >= std::chrono::milliseconds (1);
}

void DeviceThread::run()
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds (periodMs);
    betweenCycles.forgetWakes(); // one given before this run began belonged to an earlier stop

    // Cycles start on a grid one period apart, so that late wake-ups do not add up and
    // the thread keeps its rate; an overrun moves the grid to the overrun's end.
    auto cycleStart = Clock::now();
    while (! threadShouldExit())
    {
        runOneCycle();
        const auto now = Clock::now();
        const auto work = now - cycleStart;
        lastWorkMs.store (static_cast<int> (std::chrono::duration_cast<std::chrono::milliseconds> (work).count()),
                          std::memory_order_relaxed);

        if (! sleepsAfter (work, periodMs))
        {
            cycleStart = now; // the next cycle at once
            continue;
        }

        // The exit flag is set before the wake (stopAndWait), and a wake given while the
        // thread is not asleep ends its next sleep: a stop request always ends the sleep.
        cycleStart += period;
        betweenCycles.sleepUntil (cycleStart);
    }
    lastWorkMs.store (0, std::memory_order_relaxed);
}

void DeviceThread::runOneCycle()
{
    try
    {
        doDeviceWork();
        lastFailure.clear();
    }
    catch (const SRK::Exceptions::USBBackendException&)
    {
        // The interface left or a transfer failed: the next cycle tries again, and the
        // main component tears the page down when the interface is gone.
    }
    catch (const std::exception& e)
    {
        if (lastFailure != e.what())
        {
            lastFailure = e.what();
            spdlog::error ("{}: a device cycle failed: {}", getThreadName().toStdString(), lastFailure);
        }
    }
}

void DeviceThread::stopAndWait()
{
    if (getCurrentThreadId() == getThreadId())
    {
        // Waiting for itself would never end; the loop ends after this cycle.
        jassertfalse;
        signalThreadShouldExit();
        return;
    }

    signalThreadShouldExit();
    betweenCycles.wake();

    // No time-out: ending the thread by force inside a USB transfer would take the
    // whole program with it. A transfer gives up after its own time-out.
    waitForThreadToExit (-1);
    lastWorkMs.store (0, std::memory_order_relaxed);
}
