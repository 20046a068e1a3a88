#include "surface/DeviceThread.h"

#include "device/Exceptions.h"
#include "device/ThreadShortage.h"

#include <spdlog/spdlog.h>

#include <algorithm>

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

namespace
{
int wholeMilliseconds (std::chrono::nanoseconds t)
{
    return static_cast<int> (std::chrono::duration_cast<std::chrono::milliseconds> (t).count());
}
} // namespace

int DeviceThread::sleepAfter (std::chrono::nanoseconds workTime, int period) noexcept
{
    return std::max (0, period - wholeMilliseconds (workTime));
}

void DeviceThread::start()
{
    if (! startThread())
        throw SRK::threadShortage (getThreadName().toStdString());
}

bool DeviceThread::resume()
{
    if (startThread() || isThreadRunning())
        return true;
    if (! owed.exchange (true))
        spdlog::error ("{} could not start again: no thread could be made; it is tried again at the page's next "
                       "tick.",
                       getThreadName().toStdString());
    return false;
}

void DeviceThread::startOwed()
{
    if (! owed.load() || ! startThread())
        return;
    owed = false;
    spdlog::info ("{} runs again.", getThreadName().toStdString());
}

void DeviceThread::run()
{
    using Clock = std::chrono::steady_clock;

    while (! threadShouldExit())
    {
        const auto start = Clock::now();
        runOneCycle();
        const auto work = Clock::now() - start;
        lastWorkMs.store (wholeMilliseconds (work), std::memory_order_relaxed);
        const int sleepMs = sleepAfter (work, periodMs);
        if (sleepMs == 0)
            continue; // the cycle took the whole period or longer: the next one at once

        // The period runs from one cycle's start to the next: the sleep is what the work left
        // of it. The exit flag is tested before the sleep and at every wake-up.
        std::unique_lock lock (wakeMutex);
        wakeCondition.wait_until (lock, Clock::now() + std::chrono::milliseconds (sleepMs),
                                  [this] { return threadShouldExit(); });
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

    owed = false; // stopped on purpose: nothing is owed any more
    {
        // Under the sleep's mutex, so that the flag cannot be set between the thread's test of
        // it and the start of its sleep: the notification would find nobody asleep there, and
        // the thread would sleep out its period.
        std::lock_guard lock (wakeMutex);
        signalThreadShouldExit();
    }
    wakeCondition.notify_all();

    // No time-out: ending the thread by force inside a USB transfer would take the
    // whole program with it. A transfer gives up after its own time-out.
    waitForThreadToExit (-1);
    lastWorkMs.store (0, std::memory_order_relaxed);
}
