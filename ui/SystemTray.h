#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace sorvik
{
/**
    The desktop's system tray and the program's icon in it.

    On X11 the tray is the owner of the screen's _NET_SYSTEM_TRAY_S<n> selection. The icon
    is a window of the program's own, drawn by painting a component that is never on the
    desktop itself, and a button pressed on it reaches that component's mouseDown(). It
    asks the tray for a square cell of the tray's icon size, and is drawn with its
    transparency where the tray shows an icon's alpha channel, otherwise over the tray's
    own background (see TrayIconWindow).

    Everything is followed through the display's events, on a connection of its own: the
    selection changing hands, the tray's terms changing, the icon's window being taken in,
    shown, hidden, sized or destroyed, and the windows it lies in being sized or hidden.
    Nothing asks again and again, and nothing runs while nothing happens. Message thread
    only.
*/
class SystemTray
{
public:
    /** What the tray does with the icon. */
    enum class Answer
    {
        noTray,  // there is no tray on this desktop
        pending, // offered, and the tray has not shown it yet: it has settleMs from the offer
        shown,   // in the tray, at a size a user can click
        hidden,  // in the tray, but too small to click, or in a part of the tray that is hidden
        left,    // not in the tray: never taken in within settleMs, let go of, or gone
    };

    /** changed is called whenever the tray comes, goes or changes hands, or the answer changes. */
    explicit SystemTray (std::function<void()> changed);
    ~SystemTray();

    /** The tray now (an id that changes when another takes over); 0 for none. */
    unsigned long host() const noexcept;

    /** Offers the icon, drawn by painting icon, to the tray now there (a new window each time). */
    void offer (juce::Component& icon);

    /** The answer as the events read so far give it. */
    Answer answer() const noexcept;

    /** Reads everything the display has reported until now (one round trip), then answers. */
    Answer settle();

    /** How long a tray has, from the offer, to show the icon before it counts as left out. */
    static constexpr int settleMs = 3000;
    /** Less than this, in either direction, is no place to click. */
    static constexpr int smallestUsable = 16;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (SystemTray)
};
} // namespace sorvik
