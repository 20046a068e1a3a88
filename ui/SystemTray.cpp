// The system tray on X11, on a display connection of the program's own (see SystemTray.h).
#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
// Defined before any framework header is included, so that the framework's headers also bring in
// the X11 declarations (Display, Window, Atom, XEvent) that this file uses.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "ui/SystemTray.h"

#include "ui/DisplayEvents.h"

#if JUCE_LINUX || JUCE_BSD
#include "ui/TrayIconWindow.h"

#include <X11/extensions/Xfixes.h>

#include <utility>
#endif

namespace sorvik
{
#if JUCE_LINUX || JUCE_BSD
// Holds a second connection to the framework's display, the tray that owns the selection, the icon
// window offered to it, and the last answer reported. The timer limits how long an answer can stay
// pending.
struct SystemTray::Impl : private juce::Timer
{
    explicit Impl (std::function<void()> f)
        : changed (std::move (f))
    {
        // With no framework display, d stays null and every call below answers noTray.
        auto* shared = displayEvents::frameworksDisplay();
        if (shared == nullptr)
            return;
        d = XOpenDisplay (XDisplayString (shared));
        if (d == nullptr)
            return;
        const auto screen = DefaultScreen (d);
        // The selection name carries the screen number; on screen 0 it is _NET_SYSTEM_TRAY_S0.
        selection = XInternAtom (d, ("_NET_SYSTEM_TRAY_S" + juce::String (screen)).toRawUTF8(), False);
        int errorBase = 0;
        // With XFixes, the root window reports each change of the selection's owner as event
        // fixesEvent + XFixesSelectionNotify. With -1, the test in takeEvents never matches.
        if (XFixesQueryExtension (d, &fixesEvent, &errorBase))
            XFixesSelectSelectionInput (d, RootWindow (d, screen), selection,
                                        XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                            XFixesSelectionClientCloseNotifyMask);
        else
            fixesEvent = -1; // the tray found now is the one followed
        // Asked only once changes are reported: none goes unseen in between.
        watchManager (XGetSelectionOwner (d, selection));
        // Seeded with the state at construction, so changed() fires only when something later
        // differs from it.
        published = answer();
        publishedHost = manager;
        juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (d), [this] (int) { takeEvents(); });
        // The requests above may already have pulled events into Xlib's queue, and a readable
        // descriptor would not report those.
        takeEvents();
    }

    ~Impl() override
    {
        stopTimer();
        if (d == nullptr)
            return;
        // The callback is removed first, and the icon window is destroyed next, because its
        // destructor still uses d before the connection closes.
        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (d));
        icon.reset();
        XCloseDisplay (d);
    }

    void watchManager (::Window owner)
    {
        manager = owner;
        if (manager != 0)
            XSelectInput (d, manager, PropertyChangeMask); // for the icon size it names
    }

    void offer (juce::Component& component)
    {
        // Each offer destroys the previous window and makes a new one. The answer stays pending
        // until it is shown or the settleMs timer runs out.
        stopTimer();
        icon.reset();
        if (d == nullptr || manager == 0)
            return;
        settled = false;
        icon = std::make_unique<TrayIconWindow> (d, manager, component);
        startTimer (settleMs);
        takeEvents();
    }

    void takeEvents()
    {
        if (d == nullptr)
            return;
        // Every answer the display gave meanwhile may have brought events along: until none is left.
        for (int follow = TrayIconWindow::study;;)
        {
            while (XPending (d) > 0)
            {
                XEvent e;
                XNextEvent (d, &e);
                if (fixesEvent >= 0 && e.type == fixesEvent + XFixesSelectionNotify)
                {
                    // The tray changed hands: the old icon belonged to the tray that left, and
                    // publish() sees a manager that differs from publishedHost.
                    if (const auto owner = XGetSelectionOwner (d, selection); owner != manager)
                    {
                        stopTimer();
                        icon.reset(); // the tray it was offered to is gone
                        watchManager (owner);
                    }
                }
                else if (e.type == PropertyNotify && e.xproperty.window == manager)
                {
                    if (icon != nullptr)
                        follow |= icon->followNamedSize();
                }
                else if (icon != nullptr)
                    follow |= icon->handle (e);
            }
            // studyFacts() and drawIcon() make requests whose replies can queue new events, so the
            // queue is drained again until a pass asks for nothing.
            if (icon == nullptr || follow == TrayIconWindow::nothing)
                break;
            if ((follow & TrayIconWindow::study) != 0)
                icon->studyFacts();
            if ((follow & TrayIconWindow::draw) != 0)
                icon->drawIcon();
            follow = TrayIconWindow::nothing;
        }
        publish();
    }

    Answer answer() const noexcept
    {
        if (d == nullptr || manager == 0)
            return Answer::noTray;
        if (icon == nullptr)
            return Answer::left;
        const auto& f = icon->facts();
        const bool inTray = f.embedded && f.mapped;
        // Example: embedded, mapped and viewable with a visible 20×12 area fails the 16 minimum.
        // It is pending before settling and hidden after.
        if (inTray && f.viewable && f.seenWidth >= smallestUsable && f.seenHeight >= smallestUsable)
            return Answer::shown;
        if (! settled)
            return Answer::pending;
        return inTray ? Answer::hidden : Answer::left;
    }

    /** Tells of a new tray or a new answer, once; a change made while it tells is told after. */
    void publish()
    {
        // Once the icon has been shown, the pending window ends: losing it later gives hidden or
        // left, never pending.
        if (! settled && answer() == Answer::shown)
        {
            settled = true; // shown once, the answer follows the tray from now on
            stopTimer();
        }
        // changed() may call offer() or settle(), which lead back here. The nested call only sets
        // again, and the outer loop compares once more.
        if (publishing)
        {
            again = true;
            return;
        }
        publishing = true;
        do
        {
            again = false;
            const auto now = answer();
            if (now != published || manager != publishedHost)
            {
                published = now;
                publishedHost = manager;
                changed();
            }
        } while (again);
        publishing = false;
    }

    void timerCallback() override
    {
        // The settleMs window is over: an icon not yet shown now counts as hidden or left.
        stopTimer();
        settled = true;
        publish();
    }

    std::function<void()> changed;
    ::Display* d = nullptr;
    ::Window manager = 0;
    ::Atom selection = 0;
    int fixesEvent = -1;
    std::unique_ptr<TrayIconWindow> icon;
    bool settled = false;

    Answer published = Answer::noTray;
    ::Window publishedHost = 0;
    bool publishing = false, again = false;
};

SystemTray::SystemTray (std::function<void()> changed)
    : impl (std::make_unique<Impl> (std::move (changed)))
{
}

SystemTray::~SystemTray() = default;

unsigned long SystemTray::host() const noexcept
{
    return impl->manager;
}

void SystemTray::offer (juce::Component& icon)
{
    impl->offer (icon);
}

SystemTray::Answer SystemTray::answer() const noexcept
{
    return impl->answer();
}

SystemTray::Answer SystemTray::settle()
{
    if (impl->d != nullptr)
    {
        // One round trip: every event the server made before the sync is now queued and gets read.
        XSync (impl->d, False);
        impl->takeEvents();
    }
    return impl->answer();
}
#else
struct SystemTray::Impl
{
};

SystemTray::SystemTray (std::function<void()>) {}
SystemTray::~SystemTray() = default;

// Without X11, a nonzero host and a shown answer mean callers treat the tray as always present.
unsigned long SystemTray::host() const noexcept
{
    return 1;
}

void SystemTray::offer (juce::Component&) {}

SystemTray::Answer SystemTray::answer() const noexcept
{
    return Answer::shown;
}

SystemTray::Answer SystemTray::settle()
{
    return Answer::shown;
}
#endif
} // namespace sorvik
