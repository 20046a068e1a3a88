// On Linux the framework's own X window system, through the switch its other modules use
// to reach it; first, before anything includes the framework without it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/FrameSource.h"

#if JUCE_LINUX
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#endif

namespace sorvik::frameSource
{
#if JUCE_LINUX
struct Clock::Impl
{
    Impl (int periodMs, void (*onFrame)())
        : fd (timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
    {
        if (fd < 0)
            throw std::runtime_error ("The frame clock has no timer: " + std::string (strerror (errno)));
        itimerspec period{};
        period.it_interval.tv_sec = periodMs / 1000;
        period.it_interval.tv_nsec = static_cast<long> (periodMs % 1000) * 1'000'000L;
        period.it_value = period.it_interval;
        timerfd_settime (fd, 0, &period, nullptr);
        // The loop keeps its own copy of the callback, which holds nothing of this clock:
        // a frame may destroy it.
        juce::LinuxEventLoop::registerFdCallback (fd,
                                                  [onFrame] (int timer)
                                                  {
                                                      // Frames missed while the message thread was busy count as one.
                                                      std::uint64_t expirations = 0;
                                                      if (::read (timer, &expirations, sizeof (expirations)) > 0)
                                                          onFrame();
                                                  });
    }

    ~Impl()
    {
        juce::LinuxEventLoop::unregisterFdCallback (fd);
        ::close (fd);
    }

    const int fd;
};

bool drawsWindows() noexcept
{
    return true;
}

namespace
{
    constexpr int framesPerDrawing = 2;
} // namespace

void drawWindows()
{
    // Every second frame, as the framework's own frame timer ends up drawing, and every
    // frame while a mouse button is held, so that a control dragged follows the hand.
    static int framesSinceDrawn = 0;
    if (++framesSinceDrawn < framesPerDrawing && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;
    framesSinceDrawn = 0;

    // No window, no display: the framework opens its connection with the first window.
    const int windows = juce::ComponentPeer::getNumPeers();
    if (windows == 0)
        return;
    // No paint waits for the display's answer: paints go without shared memory (juce/CMakeLists.txt).
    for (int i = windows; --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            peer->performAnyPendingRepaintsNow();

    // The paints leave Xlib's buffer now, not with whatever next empties it.
    if (auto* display = juce::XWindowSystem::getInstance()->getDisplay())
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xFlush (display);
    }
}
#else
struct Clock::Impl : private juce::Timer
{
    Impl (int periodMs, void (*f)())
        : onFrame (f)
    {
        startTimer (periodMs);
    }
    ~Impl() override { stopTimer(); }
    void timerCallback() override { onFrame(); } // the framework lets a timer's tick delete it

    void (*const onFrame)();
};

bool drawsWindows() noexcept
{
    return false;
}

void drawWindows() {}
#endif

Clock::Clock (int periodMs, void (*onFrame)())
    : impl (std::make_unique<Impl> (periodMs, onFrame))
{
}

Clock::~Clock() = default;
} // namespace sorvik::frameSource
