#include "ui/FrameTimer.h"

#include "ui/FrameSource.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace sorvik
{
/**
    The running frame timers and the clock that ticks them. It lives from the first
    timer or window that needs a frame until the framework shuts down, and asks its
    clock for exactly the frames that are due: the earliest frame a timer falls due on,
    and the next one while a window waits to be drawn. Each frame counts every timer
    first and only then calls the ones that fell due, so a timer started or stopped by a
    tick changes nothing about this frame's other timers, and one deleted by a tick is
    skipped.
*/
class FrameClock : private juce::DeletedAtShutdown
{
public:
    static FrameClock* find() noexcept { return instance; }

    static FrameClock& get()
    {
        if (instance == nullptr)
            instance = new FrameClock();
        return *instance;
    }

    ~FrameClock() override
    {
        for (auto* timer : timers)
            timer->running = false;
        instance = nullptr;
    }

    /** The frame running (the innermost, in a modal loop), or else the one whose time came last. */
    std::int64_t current() const noexcept { return framesRunning > 0 ? running : source.current(); }

    void add (FrameTimer& timer)
    {
        timers.push_back (&timer);
        source.ask (timer.dueFrame);
    }

    void rescheduled (FrameTimer& timer) { source.ask (timer.dueFrame); }

    void remove (FrameTimer& timer) noexcept
    {
        timers.erase (std::remove (timers.begin(), timers.end(), &timer), timers.end());
        if (framesRunning == 0)
            askNext (current()); // a frame asked for this timer alone need not come
    }

    /** A window asks to be drawn, or the display reported something: the next frame comes. */
    static void wanted()
    {
        auto& clock = get();
        clock.drawingWanted = true;
        clock.source.ask (clock.current() + 1);
    }

    bool isDue() const noexcept { return ! timers.empty() || drawingWanted; }

    static std::int64_t framesRun() noexcept { return framesSoFar; }

private:
    FrameClock()
        : source (FrameTimer::frameMs, &FrameClock::frame)
    {
        timers.reserve (16);
        due.reserve (16);
    }

    static void frame (std::int64_t number)
    {
        auto* clock = find();
        if (clock == nullptr)
            return;
        ++framesSoFar;

        {
            // Counted out also when a tick throws: the clock must still ask for its next frame.
            struct Counted
            {
                FrameClock& clock;
                std::int64_t number, outer;
                ~Counted()
                {
                    --clock.framesRunning;
                    clock.running = outer;
                    clock.askNext (number);
                }
            } counted{*clock, number, clock->running};
            ++clock->framesRunning;
            clock->running = number;

            // A frame inside a frame (a tick that runs a modal loop) lists its own due timers.
            std::vector<FrameTimer*> nested;
            auto& dueNow = clock->framesRunning == 1 ? clock->due : nested;
            dueNow.clear();
            for (auto* timer : clock->timers)
                if (timer->dueFrame <= number)
                {
                    // A whole interval after this frame: frames missed while the thread was
                    // busy are not caught up, and no two ticks come closer than the interval.
                    timer->dueFrame = number + timer->periodFrames;
                    if (! timer->inCallback)
                        dueNow.push_back (timer);
                }
            // Frames go on while the ticks run, also inside a modal loop that one of them runs.
            clock->askNext (number);
            for (auto* timer : dueNow)
                if (clock->runs (timer))
                    callBack (*timer);

            clock->drawingWanted = frameSource::drawWindows (number);
        }
    }

    /**
        After a frame: asks for the next one that is due and for no other, so that a frame
        a tick's repaint asked for goes when this frame has drawn it already.
    */
    void askNext (std::int64_t number) noexcept
    {
        auto next = std::numeric_limits<std::int64_t>::max();
        for (const auto* timer : timers)
            next = std::min (next, timer->dueFrame);
        if (drawingWanted)
            next = std::min (next, number + 1);
        source.askOnly (next == std::numeric_limits<std::int64_t>::max() ? frameSource::Clock::none
                                                                         : std::max (next, number + 1));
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
                if (auto* clock = find(); clock != nullptr && clock->runs (&timer))
                    timer.inCallback = false;
            }
        } running (timer);
        timer.timerCallback();
    }

    static inline FrameClock* instance = nullptr;
    static inline std::int64_t framesSoFar = 0;

    std::vector<FrameTimer*> timers, due;
    int framesRunning = 0;
    std::int64_t running = 0; // the frame running, while framesRunning > 0
    bool drawingWanted = false;
    frameSource::Clock source; // last: its frames reach the members above
};

FrameTimer::~FrameTimer()
{
    stopTimer();
}

void FrameTimer::startTimer (int newIntervalMs)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& clock = FrameClock::get();
    intervalMs = newIntervalMs;
    periodFrames = std::max (1, (newIntervalMs + frameMs / 2) / frameMs);
    dueFrame = clock.current() + periodFrames;
    if (! running)
    {
        running = true;
        clock.add (*this);
    }
    else
        clock.rescheduled (*this);
}

void FrameTimer::stopTimer() noexcept
{
    if (! running)
        return;
    running = false;
    inCallback = false;
    if (auto* clock = FrameClock::find())
        clock->remove (*this);
}

bool FrameTimer::framesDrawWindows() noexcept
{
    return frameSource::drawsWindows();
}

void FrameTimer::watchWindows()
{
    frameSource::watchWindows (&FrameClock::wanted);
    if (framesDrawWindows())
        FrameClock::wanted();
}

bool FrameTimer::clockIsRunning() noexcept
{
    const auto* clock = FrameClock::find();
    return clock != nullptr && clock->isDue();
}

std::int64_t FrameTimer::currentFrame() noexcept
{
    const auto* clock = FrameClock::find();
    return clock != nullptr ? clock->current() : 0;
}

std::int64_t FrameTimer::framesRun() noexcept
{
    return FrameClock::framesRun();
}
} // namespace sorvik
