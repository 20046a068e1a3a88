// The monitors' areas on X11, through the framework's own connection (see MonitorAreas.h).
#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "ui/MonitorAreas.h"

#include "ui/DisplayEvents.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace sorvik::monitorAreas
{
juce::Rectangle<int> shareOf (juce::Rectangle<int> monitor, std::optional<juce::Rectangle<int>> workArea)
{
    if (! workArea)
        return monitor;
    const auto share = monitor.getIntersection (*workArea);
    return share.isEmpty() ? monitor : share;
}

std::optional<juce::Rectangle<int>> workAreaOf (const std::vector<long>& items, long currentDesktop)
{
    const auto areaOf = [&items] (std::size_t desktop) -> std::optional<juce::Rectangle<int>>
    {
        if (items.size() < 4 * (desktop + 1))
            return std::nullopt;
        const auto* item = items.data() + 4 * desktop;
        // Cardinals: nothing below zero, nothing beyond what a position on the screen can be.
        if (std::any_of (item, item + 4, [] (long v) { return v < 0 || v > std::numeric_limits<int>::max(); }))
            return std::nullopt;
        const juce::Rectangle<int> area (static_cast<int> (item[0]), static_cast<int> (item[1]),
                                         static_cast<int> (item[2]), static_cast<int> (item[3]));
        return area.isEmpty() ? std::nullopt : std::optional (area);
    };
    if (currentDesktop > 0)
        if (const auto area = areaOf (static_cast<std::size_t> (currentDesktop)))
            return area;
    return areaOf (0);
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
    using Display = juce::Displays::Display;

    std::optional<juce::Rectangle<int>> workArea; // in the root window's pixels, as last read

    // What the display's events asked for, to be done once the framework has taken them all.
    enum : int
    {
        readDisplays = 1,
        readWorkArea = 2,
    };
    int pending = 0;

    ::Window root = 0;
    ::Atom workAreaName = 0, currentDesktopName = 0;
    int randrEvents = -1; // the number of RandR's first event on the display; -1 where it has none

    juce::Displays& frameworksDisplays()
    {
        // The desktop hands its displays out read-only; the object itself is not const.
        return const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    }

    /** The 32-bit items of a property of the root window. Call under the X lock. */
    std::vector<long> cardinalsOf (::Display* d, ::Atom property, long most)
    {
        juce::XWindowSystemUtilities::GetXProperty read (d, root, property, 0, most, false, XA_CARDINAL);
        if (! read.success || read.data == nullptr || read.actualFormat != 32 || read.actualType != XA_CARDINAL)
            return {};
        const auto* items = reinterpret_cast<const long*> (read.data);
        return {items, items + read.numItems};
    }

    std::optional<juce::Rectangle<int>> readTheWorkArea (::Display* d)
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        const auto current = cardinalsOf (d, currentDesktopName, 1);
        return workAreaOf (cardinalsOf (d, workAreaName, 4 * 1024), current.empty() ? 0 : current.front());
    }

    /** What the framework compares when it reads its displays afresh. */
    bool sameDisplays (const juce::Array<Display>& a, const juce::Array<Display>& b)
    {
        return std::equal (a.begin(), a.end(), b.begin(), b.end(),
                           [] (const Display& x, const Display& y)
                           {
                               return x.isMain == y.isMain && x.totalArea == y.totalArea && x.userArea == y.userArea &&
                                      x.topLeftPhysical == y.topLeftPhysical && x.scale == y.scale && x.dpi == y.dpi &&
                                      x.safeAreaInsets == y.safeAreaInsets && x.keyboardInsets == y.keyboardInsets;
                           });
    }

    void tellWindows()
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i))
                peer->handleScreenSizeChange();
    }

    void update (int what)
    {
        auto* d = displayEvents::frameworksDisplay();
        if (d == nullptr)
            return;
        auto& displays = frameworksDisplays();
        const auto given = displays.displays;
        bool told = false;
        if ((what & readWorkArea) != 0)
            workArea = readTheWorkArea (d);
        if ((what & readDisplays) != 0)
        {
            // The framework tells the windows itself when what it reads differs from what it
            // had: in its own terms (every user area the whole display), so that it tells
            // them only of what it changed.
            for (auto& display : displays.displays)
                display.userArea = display.totalArea;
            const auto before = displays.displays;
            displays.refresh();
            told = ! sameDisplays (before, displays.displays);
        }
        for (auto& display : displays.displays)
            display.userArea = userAreaOf (display);
        if (! told && ! sameDisplays (given, displays.displays))
            tellWindows();
    }

    void updatePending()
    {
        update (std::exchange (pending, 0));
    }

    void noteEvent (const XEvent& e)
    {
        auto* d = displayEvents::frameworksDisplay();
        if (d == nullptr || e.xany.display != d)
            return;
        int what = 0;
        if (randrEvents >= 0 && e.type == randrEvents + RRScreenChangeNotify)
        {
            // Xlib keeps the screen's size itself (the framework reads it where it finds no monitors).
            auto copy = e;
            XRRUpdateConfiguration (&copy);
            what = readDisplays;
        }
        else if (randrEvents >= 0 && e.type == randrEvents + RRNotify) // a monitor or its output
            what = readDisplays;
        else if (e.type == PropertyNotify && e.xproperty.window == root &&
                 (e.xproperty.atom == workAreaName || e.xproperty.atom == currentDesktopName))
            what = readWorkArea;
        if (what == 0)
            return;
        // After the framework has taken every event there is: a change comes with several.
        const bool queued = pending != 0;
        pending |= what;
        if (! queued && ! juce::MessageManager::callAsync (&updatePending))
            pending = 0;
    }
} // namespace

juce::Rectangle<int> userAreaOf (const Display& display)
{
    if (! workArea)
        return display.totalArea;
    return shareOf (display.totalArea, frameworksDisplays().physicalToLogical (*workArea, &display));
}

void follow()
{
    auto* d = displayEvents::frameworksDisplay();
    if (d == nullptr)
        return;
    displayEvents::watch (&noteEvent);
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* x = juce::X11Symbols::getInstance();
        root = x->xRootWindow (d, x->xDefaultScreen (d));
        workAreaName = juce::XWindowSystemUtilities::Atoms::getCreating (d, "_NET_WORKAREA");
        currentDesktopName = juce::XWindowSystemUtilities::Atoms::getCreating (d, "_NET_CURRENT_DESKTOP");
        XWindowAttributes attributes{};
        if (x->xGetWindowAttributes (d, root, &attributes) != 0 &&
            (attributes.your_event_mask & PropertyChangeMask) == 0)
            x->xSelectInput (d, root, attributes.your_event_mask | PropertyChangeMask);
        int errors = 0;
        if (XRRQueryExtension (d, &randrEvents, &errors))
            XRRSelectInput (d, root, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
        else
            randrEvents = -1;
    }
    // The framework has just read its displays: the work area is what is new to it.
    pending = 0;
    update (readWorkArea);
}
#else
juce::Rectangle<int> userAreaOf (const juce::Displays::Display& display)
{
    return display.userArea;
}

void follow() {}
#endif
} // namespace sorvik::monitorAreas
