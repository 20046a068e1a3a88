#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

/**
    The worker on which a device page talks to its interface. Once per period (20 ms)
    it runs the subclass's doDeviceWork(), measures how long that took and sleeps for
    the rest of the period; a stop request cuts the sleep short. Every USB transfer of
    a page happens here: the page's interface timer only reads the device object's copies.

    A page supplies doDeviceWork(), the thread's name ("DeviceThread: K6") and the
    device it works on, and starts the thread with start() once its tree is built. An
    exception that leaves doDeviceWork() costs that cycle only: USB failures (the
    interface left, a transfer timed out) are dropped silently, anything else derived
    from std::exception is logged, and the next cycle runs on time.

    The thread is never ended by force: stopAndWait() lets a running cycle finish,
    however long its transfer blocks. A subclass calls stopAndWait() in its own
    destructor, before its members go, so that run() never reaches a half-destroyed
    doDeviceWork().
*/
class DeviceThread : public juce::Thread
{
public:
    explicit DeviceThread (const juce::String& threadName, int periodMs = 20);
    ~DeviceThread() override;

    DeviceThread (const DeviceThread&) = delete;
    DeviceThread& operator= (const DeviceThread&) = delete;

    void run() override;

    /**
        startThread(), for a page that cannot work without it: throws std::system_error (see
        SRK::threadShortage()) where the thread cannot be made.
    */
    void start();

    /**
        startThread() again, after a stop, for a page that goes on while its thread cannot
        be made: where the system makes none (the user's limit of processes), the thread is
        owed, and startOwed() makes it once it can. Whether it runs. Message thread only.
    */
    bool resume();

    /**
        Makes the thread resume() could not make, where the system makes one now; does
        nothing else. A page calls it on each tick of its timer. Message thread only.
    */
    void startOwed();

    /** Whether resume() could not make the thread and no stop has come since. */
    bool isStartOwed() const noexcept { return owed.load(); }

    /** One cycle of device work; called only from run(), on this thread. */
    virtual void doDeviceWork() = 0;

    /**
        Asks the thread to end, wakes it from its sleep and waits until it has ended: a
        cycle in progress is finished first. Returns at once when the thread does not
        run. Call it from any thread but this one.
    */
    void stopAndWait();

    /** How long the last cycle's work took, in whole milliseconds; 0 while the thread does not run. */
    int getLastWorkMs() const noexcept { return lastWorkMs.load (std::memory_order_relaxed); }

    int getPeriodMs() const noexcept { return periodMs; }

    /**
        The sleep that follows a cycle whose work took workTime, in milliseconds: the period
        less the work's whole milliseconds (7.9 ms of work leave 13 ms). 0 when the work took
        the whole period or longer: the next cycle follows at once.
    */
    static int sleepAfter (std::chrono::nanoseconds workTime, int periodMs) noexcept;

protected:
    std::condition_variable wakeCondition; // the sleep between cycles; stopAndWait() notifies it
    std::mutex wakeMutex;                  // held around the sleep and the stop's exit flag; it guards no data
    const int periodMs;

private:
    void runOneCycle();

    std::atomic<int> lastWorkMs{0};
    std::atomic<bool> owed{false}; // resume() found no thread to be made; a stop clears it
    std::string lastFailure;       // this thread only: the failure logged last, so a repeating one is logged once
};
