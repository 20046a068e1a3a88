// The monitors' areas on X11, through the framework's own connection (see MonitorAreas.h).
#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "ui/MonitorAreas.h"

#include "ui/DisplayEvents.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace sorvik::monitorAreas
{
juce::Rectangle<int> shareOf (juce::Rectangle<int> monitor, std::optional<juce::Rectangle<int>> workArea,
                              juce::Point<int> least)
{
    if (! workArea || workArea->isEmpty())
        return monitor;
    // Edges in 64 bits: a work area's right or bottom edge beyond an int is no rectangle of ints.
    const auto rightOf = [] (juce::Rectangle<int> r) { return std::int64_t{r.getX()} + r.getWidth(); };
    const auto bottomOf = [] (juce::Rectangle<int> r) { return std::int64_t{r.getY()} + r.getHeight(); };
    constexpr auto most = std::int64_t{std::numeric_limits<int>::max()};
    if (rightOf (*workArea) > most || bottomOf (*workArea) > most)
        return monitor;
    const auto left = std::max (monitor.getX(), workArea->getX()), top = std::max (monitor.getY(), workArea->getY());
    const auto right = std::min (rightOf (monitor), rightOf (*workArea));
    const auto bottom = std::min (bottomOf (monitor), bottomOf (*workArea));
    if (right - left < std::max (1, least.x) || bottom - top < std::max (1, least.y))
        return monitor;
    return {left, top, static_cast<int> (right - left), static_cast<int> (bottom - top)};
}

std::optional<juce::Rectangle<int>> workAreaOf (const std::vector<long>& items, long currentDesktop,
                                                juce::Rectangle<int> screen)
{
    const auto areaOf = [&items, screen] (std::size_t desktop) -> std::optional<juce::Rectangle<int>>
    {
        if (desktop >= items.size() / 4)
            return std::nullopt;
        const auto* item = items.data() + 4 * desktop;
        // Cardinals: nothing below zero, nothing beyond what a position on the screen can be.
        if (std::any_of (item, item + 4, [] (long v) { return v < 0 || v > std::numeric_limits<int>::max(); }))
            return std::nullopt;
        // Each at most an int's largest: the edges' sums fit in 64 bits.
        const auto x = std::int64_t{item[0]}, y = std::int64_t{item[1]}, w = std::int64_t{item[2]},
                   h = std::int64_t{item[3]};
        if (w <= 0 || h <= 0 || x < screen.getX() || y < screen.getY() || x + w > std::int64_t{screen.getRight()} ||
            y + h > std::int64_t{screen.getBottom()})
            return std::nullopt;
        return juce::Rectangle<int> (static_cast<int> (x), static_cast<int> (y), static_cast<int> (w),
                                     static_cast<int> (h));
    };
    if (currentDesktop > 0)
        if (const auto area = areaOf (static_cast<std::size_t> (currentDesktop)))
            return area;
    return areaOf (0);
}

int monitorHolding (juce::Rectangle<int> window, const std::vector<juce::Rectangle<int>>& monitors)
{
    const auto partOf = [window] (juce::Rectangle<int> monitor)
    {
        const auto part = monitor.getIntersection (window);
        return std::int64_t{part.getWidth()} * part.getHeight();
    };
    const auto distanceTo = [centre = window.getCentre()] (juce::Rectangle<int> monitor)
    {
        const auto nearest = monitor.isEmpty() ? monitor.getPosition() : monitor.getConstrainedPoint (centre);
        const auto dx = std::int64_t{nearest.x} - centre.x, dy = std::int64_t{nearest.y} - centre.y;
        return dx * dx + dy * dy;
    };
    int best = -1;
    std::int64_t mostHeld = 0, leastDistance = 0;
    for (int i = 0; i < static_cast<int> (monitors.size()); ++i)
    {
        const auto& monitor = monitors[static_cast<std::size_t> (i)];
        const auto held = partOf (monitor), distance = distanceTo (monitor);
        if (best < 0 || held > mostHeld || (held == 0 && mostHeld == 0 && distance < leastDistance))
        {
            best = i;
            mostHeld = held;
            leastDistance = distance;
        }
    }
    return best;
}

bool withinReach (juce::Rectangle<int> grip, juce::Point<int> least, const std::vector<juce::Rectangle<int>>& areas)
{
    if (grip.isEmpty())
        return true;
    const int width = std::clamp (least.x, 1, grip.getWidth()), height = std::clamp (least.y, 1, grip.getHeight());
    return std::any_of (areas.begin(), areas.end(),
                        [&] (juce::Rectangle<int> area)
                        {
                            const auto piece = area.getIntersection (grip);
                            return piece.getWidth() >= width && piece.getHeight() >= height;
                        });
}

const juce::Displays::Display* displayHolding (juce::Rectangle<int> window)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    std::vector<juce::Rectangle<int>> monitors;
    for (const auto& d : displays.displays)
        monitors.push_back (d.totalArea);
    const int holding = monitorHolding (window, monitors);
    return holding >= 0 ? &displays.displays.getReference (holding) : nullptr;
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
    using Display = juce::Displays::Display;

    std::optional<juce::Rectangle<int>> workArea; // in the root window's pixels, as last read
    juce::Point<int> leastUserArea;               // see needAtLeast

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

    // How the framework reads a window's property, and so the root window's work area.
    juce::X11Symbols::XGetWindowProperty frameworksReadProperty = nullptr;

    juce::Displays& frameworksDisplays()
    {
        // The desktop hands its displays out read-only; the object itself is not const.
        return const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    }

    /** The screen whose root window w is, in its pixels; nothing where w is no root window. */
    std::optional<juce::Rectangle<int>> screenOfRoot (::Display* d, ::Window w)
    {
        auto* x = juce::X11Symbols::getInstance();
        for (int i = 0; i < x->xScreenCount (d); ++i)
            if (x->xRootWindow (d, i) == w)
                return juce::Rectangle<int> (0, 0, x->xDisplayWidth (d, i), x->xDisplayHeight (d, i));
        return std::nullopt;
    }

    /**
        Every property the framework reads passes through here. It reads a root window's work
        area only to take its displays: as a sign that the window manager names one (then it
        takes RandR's monitors, where there are any) and, where it finds no monitor, as the
        display itself. It is told that the work area is the whole screen: where there is no
        monitor, the screen is its display; and nothing another client sets there (sizes
        beyond an int's edges, areas beyond the screen) reaches its arithmetic.
    */
    int readProperty (::Display* d, ::Window w, ::Atom property, long offset, long length, Bool remove, ::Atom type,
                      ::Atom* actualType, int* actualFormat, unsigned long* count, unsigned long* after,
                      unsigned char** data)
    {
        const int result = frameworksReadProperty (d, w, property, offset, length, remove, type, actualType,
                                                   actualFormat, count, after, data);
        if (result != Success || property != workAreaName || workAreaName == None || offset != 0 ||
            *actualType != XA_CARDINAL || *actualFormat != 32 || *data == nullptr || *count < 4)
            return result;
        if (const auto screen = screenOfRoot (d, w))
        {
            auto* items = reinterpret_cast<long*> (*data); // format 32 comes as longs
            items[0] = screen->getX();
            items[1] = screen->getY();
            items[2] = screen->getWidth();
            items[3] = screen->getHeight();
        }
        return result;
    }

    /** The 32-bit items of a property of the root window, as they are. Call under the X lock. */
    std::vector<long> cardinalsOf (::Display* d, ::Atom property, long most)
    {
        auto* x = juce::X11Symbols::getInstance();
        const auto read = frameworksReadProperty != nullptr ? frameworksReadProperty : x->xGetWindowProperty;
        ::Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<long> items;
        if (read (d, root, property, 0, most, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
            data != nullptr && format == 32 && type == XA_CARDINAL)
        {
            const auto* first = reinterpret_cast<const long*> (data);
            items.assign (first, first + count);
        }
        if (data != nullptr)
            x->xFree (data);
        return items;
    }

    std::optional<juce::Rectangle<int>> readTheWorkArea (::Display* d)
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        const auto current = cardinalsOf (d, currentDesktopName, 1);
        // The screen's size as Xlib keeps it (RandR's changes are handed to Xlib as they come).
        auto* x = juce::X11Symbols::getInstance();
        const auto screen = x->xDefaultScreen (d);
        return workAreaOf (cardinalsOf (d, workAreaName, 4 * 1024), current.empty() ? 0 : current.front(),
                           {0, 0, x->xDisplayWidth (d, screen), x->xDisplayHeight (d, screen)});
    }

    /**
        Whether the framework found monitors when it last read its displays: RandR lists an
        active one (an output with a CRTC), or Xinerama a head. Otherwise its list is its
        last resort, the screen or the work area.
    */
    bool monitorsListed (::Display* d)
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        if (randrEvents >= 0)
            if (auto* resources = XRRGetScreenResourcesCurrent (d, root))
            {
                bool active = false;
                for (int i = 0; i < resources->ncrtc && ! active; ++i)
                    if (auto* crtc = XRRGetCrtcInfo (d, resources, resources->crtcs[i]))
                    {
                        active = crtc->mode != None && crtc->noutput > 0;
                        XRRFreeCrtcInfo (crtc);
                    }
                XRRFreeScreenResources (resources);
                if (active)
                    return true;
            }
        auto* x = juce::X11Symbols::getInstance();
        int heads = 0;
        if (x->xineramaIsActive (d) != 0)
            if (auto* screens = x->xineramaQueryScreens (d, &heads))
                x->xFree (screens);
        return heads > 0;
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

    void giveUserAreas()
    {
        for (auto& display : frameworksDisplays().displays)
            display.userArea = userAreaOf (display);
    }

    void update (int what)
    {
        auto* d = displayEvents::frameworksDisplay();
        if (d == nullptr)
            return;
        auto& displays = frameworksDisplays();
        const auto given = displays.displays;
        bool told = false;
        // Another screen may leave the work area beyond it: it is read again with the monitors.
        if ((what & (readWorkArea | readDisplays)) != 0)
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
        giveUserAreas();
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
    return shareOf (display.totalArea, frameworksDisplays().physicalToLogical (*workArea, &display), leastUserArea);
}

void needAtLeast (juce::Point<int> least)
{
    if (std::exchange (leastUserArea, least) == least || displayEvents::frameworksDisplay() == nullptr)
        return;
    giveUserAreas();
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
        // Once per table: a framework started again has a table of its own.
        if (x->xGetWindowProperty != &readProperty)
            frameworksReadProperty = std::exchange (x->xGetWindowProperty, &readProperty);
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
    pending = 0;
    // The framework has just read its displays. Where it found no monitor it may have taken
    // the work area for one, before it read the screen in its place: it reads them again.
    update (monitorsListed (d) ? readWorkArea : readWorkArea | readDisplays);
}
#else
juce::Rectangle<int> userAreaOf (const juce::Displays::Display& display)
{
    return display.userArea;
}

void needAtLeast (juce::Point<int>) {}

void follow() {}
#endif
} // namespace sorvik::monitorAreas
