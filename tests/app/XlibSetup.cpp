#include "XlibSetup.h"

#include "helpers/Patience.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include <pthread.h>

namespace sorvik::test
{
void prepareXlib()
{
    XInitThreads();
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}

namespace
{
    /**
        One try at the display. A server that hangs up while the connection is set up makes
        Xlib write into a closed socket: the SIGPIPE that raises is held back for this thread
        and taken, so that a server starting afresh ends the try rather than the test run.
    */
    Display* tryDisplay (const char* name)
    {
        sigset_t pipeSignal, before, pending;
        sigemptyset (&pipeSignal);
        sigaddset (&pipeSignal, SIGPIPE);
        pthread_sigmask (SIG_BLOCK, &pipeSignal, &before);
        sigpending (&pending);
        const bool alreadyPending = sigismember (&pending, SIGPIPE) == 1;
        auto* display = XOpenDisplay (name);
        sigpending (&pending);
        if (! alreadyPending && sigismember (&pending, SIGPIPE) == 1)
        {
            const timespec none{};
            sigtimedwait (&pipeSignal, nullptr, &none);
        }
        pthread_sigmask (SIG_SETMASK, &before, nullptr);
        return display;
    }
} // namespace

Display* openDisplay (const char* name, std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;)
    {
        if (auto* display = tryDisplay (name))
            return display;
        if (std::chrono::steady_clock::now() >= end)
            return nullptr;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
}

Display* reachRunDisplay()
{
    prepareXlib();
    // Asked once: a run without a display (DISPLAY unset) does not wait for one.
    static Display* const held = []() -> Display*
    {
        const char* name = std::getenv ("DISPLAY");
        return name != nullptr && *name != '\0' ? openDisplay (nullptr, patience) : nullptr;
    }();
    return held;
}
} // namespace sorvik::test
