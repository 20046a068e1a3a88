// The framework reaches its display through a table of functions; the one that takes the
// next event passes through here first, once for all the program's watchers. (Two
// watchers that each put a function of their own in the table, and put it back whenever
// they find another there, would end up calling themselves.)
#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "ui/DisplayEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace sorvik::displayEvents
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
    juce::X11Symbols::XNextEvent frameworksNextEvent = nullptr;
    std::vector<Watcher> watchers;

    int nextEvent (::Display* display, XEvent* event)
    {
        const int result = frameworksNextEvent (display, event);
        for (auto* watcher : watchers)
            watcher (*event);
        return result;
    }
} // namespace

_XDisplay* frameworksDisplay()
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowing != nullptr ? windowing->getDisplay() : nullptr;
}

void watch (Watcher watcher)
{
    if (frameworksDisplay() == nullptr)
        return;
    if (std::find (watchers.begin(), watchers.end(), watcher) == watchers.end())
        watchers.push_back (watcher);
    // Once per table: a framework started again has a table of its own. Only the message
    // thread writes the table, so it is read here without the lock.
    auto* symbols = juce::X11Symbols::getInstance();
    if (symbols->xNextEvent == &nextEvent)
        return;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    frameworksNextEvent = std::exchange (symbols->xNextEvent, &nextEvent);
}
#else
_XDisplay* frameworksDisplay()
{
    return nullptr;
}

void watch (Watcher) {}
#endif
} // namespace sorvik::displayEvents
