#include "ui/FrameTimer.h"

#include "ui/FrameSource.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace sorvik
{
/**
    The running frame timers and the clock that ticks them; it exists while any timer
    runs. Each frame counts every timer down first and only then calls the ones that fell
    due, so a timer started or stopped by a tick changes nothing about this frame's other
    timers, and one deleted by a tick is skipped.
*/
class FrameClock
{
public:
    static FrameClock* get() noexcept { return instance().get(); }

    static void add (FrameTimer& timer)
    {
        auto& clock = instance();
        if (clock == nullptr)
            clock = std::unique_ptr<FrameClock> (new FrameClock());
        clock->timers.push_back (&timer);
    }

    static void remove (FrameTimer& timer) noexcept
    {
        auto& clock = instance();
        if (clock == nullptr)
            return;
        auto& timers = clock->timers;
        timers.erase (std::remove (timers.begin(), timers.end(), &timer), timers.end());
        if (timers.empty() && clock->framesRunning == 0)
            clock.reset();
    }

private:
    FrameClock()
        : source (FrameTimer::frameMs, &FrameClock::frame)
    {
        timers.reserve (16);
        due.reserve (16);
    }

    static std::unique_ptr<FrameClock>& instance() noexcept
    {
        static std::unique_ptr<FrameClock> clock;
        return clock;
    }

    static void frame()
    {
        auto* clock = get();
        if (clock == nullptr)
            return;

        {
            // Counted out also when a tick throws: the clock must still be able to end.
            struct Counted
            {
                int& frames;
                ~Counted() { --frames; }
            } counted{++clock->framesRunning};
            // A frame inside a frame (a tick that runs a modal loop) lists its own due timers.
            std::vector<FrameTimer*> nested;
            auto& dueNow = clock->framesRunning == 1 ? clock->due : nested;
            dueNow.clear();
            for (auto* timer : clock->timers)
                if (--timer->framesLeft <= 0)
                {
                    timer->framesLeft = timer->periodFrames;
                    if (! timer->inCallback)
                        dueNow.push_back (timer);
                }
            for (auto* timer : dueNow)
                if (clock->runs (timer))
                    callBack (*timer);
        }
        frameSource::drawWindows();

        // Looked up again: the drawing may have stopped the last timer.
        if (auto* now = get(); now != nullptr && now->timers.empty() && now->framesRunning == 0)
            instance().reset();
    }

    bool runs (FrameTimer* timer) const noexcept
    {
        return std::find (timers.begin(), timers.end(), timer) != timers.end();
    }

    static void callBack (FrameTimer& timer)
    {
        // The timer may be deleted by its own tick: nothing of it is touched after a deletion.
        struct Running
        {
            FrameTimer& timer;
            explicit Running (FrameTimer& t)
                : timer (t)
            {
                timer.inCallback = true;
            }
            ~Running()
            {
                if (auto* clock = get(); clock != nullptr && clock->runs (&timer))
                    timer.inCallback = false;
            }
        } running (timer);
        timer.timerCallback();
    }

    std::vector<FrameTimer*> timers, due;
    int framesRunning = 0;
    frameSource::Clock source; // last: its frames reach the members above
};

FrameTimer::~FrameTimer()
{
    stopTimer();
}

void FrameTimer::startTimer (int newIntervalMs)
{
    JUCE_ASSERT_MESSAGE_THREAD
    intervalMs = newIntervalMs;
    periodFrames = std::max (1, (newIntervalMs + frameMs / 2) / frameMs);
    framesLeft = periodFrames;
    if (! running)
    {
        FrameClock::add (*this);
        running = true;
    }
}

void FrameTimer::stopTimer() noexcept
{
    if (! running)
        return;
    running = false;
    inCallback = false;
    FrameClock::remove (*this);
}

bool FrameTimer::framesDrawWindows() noexcept
{
    return frameSource::drawsWindows();
}

bool FrameTimer::clockIsRunning() noexcept
{
    return FrameClock::get() != nullptr;
}
} // namespace sorvik
