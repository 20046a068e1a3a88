// The framework's timers (juce::Timer), run by the message loop itself.
//
// The framework's own timer thread woke every 100 ms whether a timer ran or not, and
// once more for every timer that fell due, only to post a message to the message
// thread. Here one kernel timer, armed for the earliest timer that is due, sits among
// the message loop's file descriptors: the loop sleeps until a timer is due, and no
// thread wakes for nothing. The behaviour is the framework's: callbacks on the message
// thread, the next one a whole interval after a callback began (no catching up),
// starting and stopping from any thread and from within a callback.
#include <juce_events/juce_events.h>

#include "EventLoop.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <typeinfo>
#include <utility>
#include <vector>

namespace juce
{
namespace
{
    std::size_t running = 0; // the timers running, as last armed for (written under the timers' lock)

    /** Milliseconds on the monotonic clock. */
    std::int64_t nowMs() noexcept
    {
        timespec t{};
        clock_gettime (CLOCK_MONOTONIC, &t);
        return static_cast<std::int64_t> (t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
    }
} // namespace

// The name the framework's header gives the class that keeps its timers; there is no
// thread here. It lives from the first timer until the framework shuts down.
class Timer::TimerThread : private DeletedAtShutdown
{
public:
    using LockType = CriticalSection;

    TimerThread()
        : fd (timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
    {
        timers.reserve (32);
        if (fd < 0)
            return;
        // On the message thread: the loop holds the lock a registration takes while it
        // sleeps, and from elsewhere that could wait for as long as it sleeps. A kernel
        // timer armed meanwhile fires as soon as the loop watches it.
        if (MessageManager::existsAndIsCurrentThread())
            watch();
        else
            MessageManager::callAsync (
                [timer = fd]
                {
                    const LockType::ScopedLockType sl (lock);
                    if (instance != nullptr && instance->fd == timer) // not gone meanwhile
                        instance->watch();
                });
    }

    ~TimerThread() override
    {
        if (fd >= 0)
        {
            if (watched)
                LinuxEventLoop::unregisterFdCallback (fd);
            ::close (fd);
        }
        const LockType::ScopedLockType sl (lock);
        if (instance == this)
            instance = nullptr;
        running = 0;
    }

    static void add (Timer& timer)
    {
        if (instance == nullptr)
            instance = new TimerThread();
        instance->timers.push_back ({&timer, nowMs() + timer.timerPeriodMs});
        instance->arm();
    }

    static void remove (Timer& timer) noexcept
    {
        if (instance == nullptr)
            return;
        auto& list = instance->timers;
        list.erase (std::remove_if (list.begin(), list.end(), [&] (const Due& d) { return d.timer == &timer; }),
                    list.end());
        instance->arm();
    }

    static void restart (Timer& timer) noexcept
    {
        if (instance == nullptr)
            return;
        for (auto& d : instance->timers)
            if (d.timer == &timer)
                d.dueMs = nowMs() + timer.timerPeriodMs;
        instance->arm();
    }

    /** On the message thread: calls every timer that is due, each once. */
    static void callDueTimers()
    {
        const auto now = nowMs();
        const auto deadline = now + 100; // a loop of slow callbacks still lets the rest of the loop run
        const LockType::ScopedLockType sl (lock);
        if (instance != nullptr)
            instance->armedMs = unknown; // it fired, or is about to be overtaken
        while (instance != nullptr)
        {
            auto& list = instance->timers;
            const auto first = std::min_element (list.begin(), list.end(),
                                                 [] (const Due& a, const Due& b) { return a.dueMs < b.dueMs; });
            if (first == list.end() || first->dueMs > now)
                break;
            auto* timer = first->timer;
            first->dueMs = now + timer->timerPeriodMs;

            {
                const LockType::ScopedUnlockType ul (lock);
                JUCE_TRY
                {
                    timer->timerCallback();
                }
                JUCE_CATCH_EXCEPTION
            }

            if (nowMs() > deadline)
                break;
        }
        if (instance != nullptr)
            instance->arm();
    }

    static TimerThread* instance;
    static LockType lock;

private:
    /** Lets the message loop call the due timers when the kernel timer fires (message thread only). */
    void watch()
    {
        if (std::exchange (watched, true))
            return;
        LinuxEventLoop::registerFdCallback (fd,
                                            [] (int t)
                                            {
                                                std::uint64_t expirations = 0;
                                                [[maybe_unused]] auto n =
                                                    ::read (t, &expirations, sizeof (expirations));
                                                callDueTimers();
                                            });
    }

    struct Due
    {
        Timer* timer;
        std::int64_t dueMs;
    };

    /** Arms the kernel timer for the earliest timer, or disarms it (caller holds the lock). */
    void arm() noexcept
    {
        running = timers.size();
        if (fd < 0)
            return;
        const auto first = std::min_element (timers.begin(), timers.end(),
                                             [] (const Due& a, const Due& b) { return a.dueMs < b.dueMs; });
        const auto wanted = first == timers.end() ? disarmed : first->dueMs;
        if (wanted == armedMs)
            return;
        armedMs = wanted;
        itimerspec at{};
        if (wanted != disarmed)
        {
            // Zero would disarm it: a time already passed fires a nanosecond into the clock's life.
            at.it_value.tv_sec = static_cast<time_t> (wanted / 1000);
            at.it_value.tv_nsec = static_cast<long> (wanted % 1000) * 1'000'000L + 1;
        }
        timerfd_settime (fd, TFD_TIMER_ABSTIME, &at, nullptr);
    }

    static constexpr std::int64_t disarmed = -1, unknown = -2;

    const int fd;
    bool watched = false;
    std::vector<Due> timers;
    std::int64_t armedMs = disarmed;

    JUCE_DECLARE_NON_COPYABLE (TimerThread)
};

Timer::TimerThread* Timer::TimerThread::instance = nullptr;
Timer::TimerThread::LockType Timer::TimerThread::lock;

Timer::Timer() noexcept {}
Timer::Timer (const Timer&) noexcept {}

Timer::~Timer()
{
    // As with the framework's own timers: a timer deleted on another thread must have been stopped first.
    jassert (! isTimerRunning() || MessageManager::getInstanceWithoutCreating() == nullptr ||
             MessageManager::getInstanceWithoutCreating()->currentThreadHasLockedMessageManager());
    stopTimer();
}

namespace
{
    /**
        Whether this is the framework's watch over which of its windows is active. After a
        change of focus it checks soon, then at intervals that double, and then every 1.7 s
        for as long as a window exists, for platforms that do not always say when another
        application takes the focus. X11 does: every focus change and every window that
        comes or goes calls the check again. Here the watch ends its doubling at a second.
    */
    bool isFrameworksFocusWatch (const Timer& timer) noexcept
    {
        return std::strcmp (typeid (timer).name(), "N4juce21TopLevelWindowManagerE") == 0;
    }

    constexpr int focusWatchEnd = 1000;
} // namespace

void Timer::startTimer (int interval) noexcept
{
    JUCE_ASSERT_MESSAGE_MANAGER_EXISTS
    if (interval >= focusWatchEnd && isFrameworksFocusWatch (*this))
        return stopTimer();
    const TimerThread::LockType::ScopedLockType sl (TimerThread::lock);
    const bool wasStopped = timerPeriodMs == 0;
    timerPeriodMs = jmax (1, interval);
    if (wasStopped)
        TimerThread::add (*this);
    else
        TimerThread::restart (*this);
}

void Timer::startTimerHz (int timerFrequencyHz) noexcept
{
    if (timerFrequencyHz > 0)
        startTimer (1000 / timerFrequencyHz);
    else
        stopTimer();
}

void Timer::stopTimer() noexcept
{
    const TimerThread::LockType::ScopedLockType sl (TimerThread::lock);
    if (timerPeriodMs > 0)
    {
        TimerThread::remove (*this);
        timerPeriodMs = 0;
    }
}

void JUCE_CALLTYPE Timer::callPendingTimersSynchronously()
{
    TimerThread::callDueTimers();
}

namespace
{
    /** One call after a delay: a timer that deletes itself in its callback. */
    struct DelayedCall : private Timer
    {
        DelayedCall (int milliseconds, std::function<void()> f)
            : function (std::move (f))
        {
            startTimer (milliseconds);
        }

        void timerCallback() override
        {
            auto f = std::move (function);
            delete this;
            f();
        }

        std::function<void()> function;
    };
} // namespace

void JUCE_CALLTYPE Timer::callAfterDelay (int milliseconds, std::function<void()> f)
{
    new DelayedCall (milliseconds, std::move (f));
}
} // namespace juce

std::size_t sorvik::eventLoop::timersRunning()
{
    return juce::running;
}
