// On Linux the framework's own X window system, through the switch its other modules use
// to reach it; first, before anything includes the framework without it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/FrameSource.h"

#include "juce/EventLoop.h"
#include "ui/DisplayEvents.h"

#include <chrono>
#include <limits>
#include <memory>

#if JUCE_LINUX
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <unordered_set>
#endif

namespace sorvik::frameSource
{
namespace
{
    std::int64_t monotonicNs() noexcept
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds> (
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
} // namespace

/** What the clock and the message loop's callback share: the callback may outlive the clock. */
struct ClockState
{
    std::int64_t startNs = 0, periodNs = 0;
    std::int64_t asked = Clock::none;
    void (*onFrame) (std::int64_t) = nullptr;

    std::int64_t current() const noexcept { return (monotonicNs() - startNs) / periodNs; }
};

#if JUCE_LINUX
struct Clock::Impl
{
    Impl (int periodMs, void (*onFrame) (std::int64_t))
        : fd (timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
        , state (std::make_shared<ClockState>())
    {
        if (fd < 0)
            throw std::runtime_error ("The frame clock has no timer: " + std::string (strerror (errno)));
        state->periodNs = static_cast<std::int64_t> (periodMs) * 1'000'000;
        state->startNs = monotonicNs();
        state->onFrame = onFrame;
        // The loop keeps its own copy of the callback, which holds the shared state and
        // nothing of this clock: a frame may destroy it.
        juce::LinuxEventLoop::registerFdCallback (fd,
                                                  [s = state] (int timer)
                                                  {
                                                      std::uint64_t expirations = 0;
                                                      if (::read (timer, &expirations, sizeof (expirations)) <= 0)
                                                          return;
                                                      s->asked = Clock::none;
                                                      s->onFrame (s->current());
                                                  });
    }

    ~Impl()
    {
        juce::LinuxEventLoop::unregisterFdCallback (fd);
        ::close (fd);
    }

    void arm (std::int64_t frame) noexcept
    {
        state->asked = frame;
        itimerspec at{};
        if (frame != Clock::none)
        {
            // At the frame's time on the clock (the timer's clock too); a time already passed fires at once.
            const auto ns = state->startNs + frame * state->periodNs;
            at.it_value.tv_sec = static_cast<time_t> (ns / 1'000'000'000);
            at.it_value.tv_nsec = static_cast<long> (ns % 1'000'000'000);
        }
        timerfd_settime (fd, TFD_TIMER_ABSTIME, &at, nullptr);
    }

    const int fd;
    std::shared_ptr<ClockState> state;
};

bool drawsWindows() noexcept
{
    return true;
}

namespace
{
    // What the watch over the windows knows; message thread only.
    void (*wantedCallback)() = nullptr;
    bool drawingPending = false;
    std::int64_t lastDrawn = std::numeric_limits<std::int64_t>::min() / 2;
    std::unordered_set<::Window> unmapped; // windows the display reported hidden (a minimised one among them)
    juce::X11Symbols::XCreateWindow displayCreateWindow = nullptr;

    void noteWanted()
    {
        drawingPending = true;
        if (wantedCallback != nullptr)
            wantedCallback();
    }

    /**
        Sees every repaint of the window it is given to (a window's own component is always
        painted directly, never through this), and passes the repaint on to the window.
    */
    struct RepaintWatch final : juce::CachedComponentImage
    {
        explicit RepaintWatch (juce::Component& c)
            : component (c)
        {
        }
        void paint (juce::Graphics& g) override { component.paintEntireComponent (g, false); }
        bool invalidateAll() override
        {
            noteWanted();
            return true;
        }
        bool invalidate (const juce::Rectangle<int>&) override
        {
            noteWanted();
            return true;
        }
        void releaseResources() override {}

        juce::Component& component;
    };

    /**
        The framework's per-window frame timers run at their display's refresh rate, or at
        100 Hz where it reports none; a rate below zero stops them. The framework reads the
        displays afresh when the desktop's settings change, and a window takes the rate
        again when its bounds next change: so this is done again before every event.
    */
    void stopWindowFrameTimers()
    {
        auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()).displays;
        for (auto& display : displays)
            display.verticalFrequencyHz = -1.0;
    }

    void noteEvent (const XEvent& event)
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
            return;
        switch (event.type)
        {
            case UnmapNotify: unmapped.insert (event.xunmap.window); break;
            case MapNotify: unmapped.erase (event.xmap.window); break;
            case DestroyNotify: unmapped.erase (event.xdestroywindow.window); break;
            default: break;
        }
        stopWindowFrameTimers();
        noteWanted();
    }

    ::Window createWindow (::Display* display, ::Window parent, int x, int y, unsigned int width, unsigned int height,
                           unsigned int border, int depth, unsigned int type, Visual* visual, unsigned long mask,
                           XSetWindowAttributes* attributes)
    {
        const auto window =
            displayCreateWindow (display, parent, x, y, width, height, border, depth, type, visual, mask, attributes);
        if (juce::MessageManager::existsAndIsCurrentThread())
            noteWanted(); // the next frame watches it
        return window;
    }

    /** Whether Xlib holds events it has read from the display that the framework has not taken yet. */
    bool eventsQueued()
    {
        auto* display = displayEvents::frameworksDisplay();
        if (display == nullptr)
            return false;
        juce::XWindowSystemUtilities::ScopedXLock lock;
        return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;
    }

    /** Gives every window its repaint watch; returns how many windows have another cached image, whose repaints go
     * unseen. */
    int watchEveryWindow()
    {
        int unseen = 0;
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i))
            {
                auto& component = peer->getComponent();
                if (auto* cached = component.getCachedComponentImage())
                    unseen += dynamic_cast<RepaintWatch*> (cached) == nullptr ? 1 : 0;
                else
                    component.setCachedComponentImage (new RepaintWatch (component)); // and repaints it whole
            }
        return unseen;
    }
} // namespace

void watchWindows (void (*wanted)())
{
    wantedCallback = wanted;
    auto* display = displayEvents::frameworksDisplay();
    if (display == nullptr)
        return;
    // The framework reaches the display through this table of functions; the one that
    // makes new windows passes through here first. Once per table: tests may shut the
    // framework down and start it again, and its new table has neither this nor the
    // display's events passing the program first.
    auto* symbols = juce::X11Symbols::getInstance();
    if (symbols->xCreateWindow != &createWindow)
    {
        displayCreateWindow = std::exchange (symbols->xCreateWindow, &createWindow);
        displayEvents::watch (&noteEvent);
        unmapped.clear();
        // Events Xlib took in while a frame or a message waited for the display's answer
        // must not wait in its queue until the display sends something more.
        eventLoop::setReadAhead (symbols->xConnectionNumber (display), &eventsQueued);
    }
    stopWindowFrameTimers();
}

bool drawWindows (std::int64_t frame)
{
    watchWindows (wantedCallback);
    if (juce::ComponentPeer::getNumPeers() == 0)
    {
        drawingPending = false; // an event of the display with no window on it: nothing to draw
        return false;
    }
    const int unseen = watchEveryWindow();
    if (! drawingPending && unseen == 0)
        return false;

    // Every second frame, as the framework's own frame timer ends up drawing, and every
    // frame while a mouse button is held, so that a control dragged follows the hand.
    if (frame - lastDrawn < 2 && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return true;
    lastDrawn = frame;
    drawingPending = false;

    // No paint waits for the display's answer: paints go without shared memory (juce/CMakeLists.txt).
    // A window that can not be seen keeps what it was asked to draw until it is shown.
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            if (! unmapped.contains (reinterpret_cast<::Window> (peer->getNativeHandle())))
                peer->performAnyPendingRepaintsNow();

    // The paints leave Xlib's buffer now, not with whatever next empties it.
    if (auto* display = displayEvents::frameworksDisplay())
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xFlush (display);
    }
    return drawingPending || unseen > 0;
}
#else
struct Clock::Impl : private juce::Timer
{
    Impl (int periodMs, void (*f) (std::int64_t))
        : state (std::make_shared<ClockState>())
    {
        state->periodNs = static_cast<std::int64_t> (periodMs) * 1'000'000;
        state->startNs = monotonicNs();
        state->onFrame = f;
    }
    ~Impl() override { stopTimer(); }

    void arm (std::int64_t frame) noexcept
    {
        state->asked = frame;
        if (frame == Clock::none)
            return stopTimer();
        const auto ns = state->startNs + frame * state->periodNs - monotonicNs();
        startTimer (static_cast<int> (std::max<std::int64_t> (1, ns / 1'000'000)));
    }

    void timerCallback() override // the framework lets a timer's tick delete it
    {
        stopTimer();
        auto s = state;
        s->asked = Clock::none;
        s->onFrame (s->current());
    }

    std::shared_ptr<ClockState> state;
};

bool drawsWindows() noexcept
{
    return false;
}

void watchWindows (void (*)()) {}

bool drawWindows (std::int64_t)
{
    return false;
}
#endif

Clock::Clock (int periodMs, void (*onFrame) (std::int64_t))
    : impl (std::make_unique<Impl> (periodMs, onFrame))
{
}

Clock::~Clock() = default;

std::int64_t Clock::current() const noexcept
{
    return impl->state->current();
}

void Clock::ask (std::int64_t frame) noexcept
{
    if (impl->state->asked != none && impl->state->asked <= frame)
        return;
    impl->arm (frame);
}

void Clock::askOnly (std::int64_t frame) noexcept
{
    if (frame < 0)
        frame = none;
    if (impl->state->asked != frame)
        impl->arm (frame);
}
} // namespace sorvik::frameSource
