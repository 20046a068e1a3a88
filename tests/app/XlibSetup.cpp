#include "XlibSetup.h"

#include "app/WithoutSigpipe.h"
#include "helpers/Patience.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <thread>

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
        Xlib write into a closed socket: that ends the try rather than the test run.
    */
    Display* tryDisplay (const char* name)
    {
        return withoutSigpipe ([name] { return XOpenDisplay (name); });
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
    // Asked once: a run without a display (DISPLAY unset) does not wait for one.
    static Display* const held = []() -> Display*
    {
        prepareXlib();
        const char* name = std::getenv ("DISPLAY");
        return name != nullptr && *name != '\0' ? openDisplay (nullptr, patience) : nullptr;
    }();
    return held;
}
} // namespace sorvik::test
