// The windows on the X11 desktop, through the framework's own connection.
#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "ui/DesktopWindows.h"

#include "ui/DisplayEvents.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace sorvik::desktopWindows
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
    ::Window windowOf (juce::Component& c)
    {
        auto* peer = c.getPeer();
        return peer != nullptr ? reinterpret_cast<::Window> (peer->getNativeHandle()) : 0;
    }

    /** The window's parent and the screen's root window; nothing once the window has gone. Call under the X lock. */
    std::optional<std::pair<::Window, ::Window>> parentAndRoot (::Display* d, ::Window w)
    {
        auto* x = juce::X11Symbols::getInstance();
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (x->xQueryTree (d, w, &root, &parent, &children, &count) == 0)
            return std::nullopt;
        if (children != nullptr)
            x->xFree (children);
        return std::pair{parent, root};
    }
} // namespace

// The program's modal questions, and the group of windows they are modal for.
namespace
{
    using Atoms = juce::XWindowSystemUtilities::Atoms;

    ::Window handleOf (juce::ComponentPeer& peer)
    {
        return reinterpret_cast<::Window> (peer.getNativeHandle());
    }

    /** The window that stands for the program's group: unmapped, never shown, made once per display. */
    ::Window groupLeader (::Display* d)
    {
        static ::Display* madeOn = nullptr;
        static ::Window leader = 0;
        if (madeOn != d)
        {
            auto* x = juce::X11Symbols::getInstance();
            const auto root = x->xRootWindow (d, x->xDefaultScreen (d));
            leader = x->xCreateWindow (d, root, 0, 0, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, 0, nullptr);
            madeOn = d;
        }
        return leader;
    }

    juce::X11Symbols::XSetWMHints frameworksWriteWMHints = nullptr;

    /** Every write of a window's WM_HINTS, the framework's own at its creation included, names the group. */
    void writeWMHintsInGroup (::Display* d, ::Window w, XWMHints* hints)
    {
        XWMHints amended = *hints;
        amended.flags |= WindowGroupHint;
        amended.window_group = groupLeader (d);
        frameworksWriteWMHints (d, w, &amended);
    }

    /** Puts every window of the program, now and from now on, into the group. Call under the X lock. */
    void formGroup (::Display* d)
    {
        auto* x = juce::X11Symbols::getInstance();
        if (x->xSetWMHints != &writeWMHintsInGroup)
            frameworksWriteWMHints = std::exchange (x->xSetWMHints, &writeWMHintsInGroup);

        const auto leader = groupLeader (d);
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        {
            auto* peer = juce::ComponentPeer::getPeer (i);
            if (peer == nullptr || (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0)
                continue;
            auto* hints = x->xGetWMHints (d, handleOf (*peer));
            if (hints != nullptr && (hints->flags & WindowGroupHint) != 0 && hints->window_group == leader)
            {
                x->xFree (hints);
                continue;
            }
            XWMHints blank{};
            writeWMHintsInGroup (d, handleOf (*peer), hints != nullptr ? hints : &blank);
            if (hints != nullptr)
                x->xFree (hints);
        }
    }

    void addAtom (::Display* d, ::Window w, const char* property, const char* value)
    {
        auto* x = juce::X11Symbols::getInstance();
        const auto name = Atoms::getCreating (d, property);
        const ::Atom wanted = Atoms::getCreating (d, value);
        ::Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<::Atom> atoms;
        if (x->xGetWindowProperty (d, w, name, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
                Success &&
            data != nullptr && format == 32)
        {
            const auto* items = reinterpret_cast<const long*> (data);
            for (unsigned long i = 0; i < count; ++i)
                atoms.push_back (static_cast<::Atom> (items[i]));
        }
        if (data != nullptr)
            x->xFree (data);
        if (std::find (atoms.begin(), atoms.end(), wanted) != atoms.end())
            return;
        atoms.push_back (wanted);
        std::vector<long> items (atoms.begin(), atoms.end());
        x->xChangeProperty (d, w, name, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*> (items.data()),
                            static_cast<int> (items.size()));
    }
} // namespace

namespace
{
    const juce::Identifier rulesProperty ("tonvaneSizeRules");

    /** The rules a window was given, kept with the component itself: they go when it goes. */
    std::optional<SizeRules> rulesOf (const juce::Component& c)
    {
        const auto* kept = c.getProperties().getVarPointer (rulesProperty);
        if (kept == nullptr || ! kept->isArray() || kept->size() != 8)
            return std::nullopt;
        return SizeRules{(*kept)[0], (*kept)[1], (*kept)[2], (*kept)[3],
                         (*kept)[4], (*kept)[5], (*kept)[6], (*kept)[7]};
    }

    juce::ComponentPeer* peerOf (::Window w)
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i);
                peer != nullptr && reinterpret_cast<::Window> (peer->getNativeHandle()) == w)
                return peer;
        return nullptr;
    }

    juce::X11Symbols::XSetWMNormalHints frameworksWrite = nullptr;
    juce::X11Symbols::XMapWindow frameworksMap = nullptr;
    juce::X11Symbols::XMoveResizeWindow frameworksMoveResize = nullptr;

    /**
        Every write of a window's size hints, the framework's own included, with the place
        and size the window has (the framework's write of its limits leaves them out, and a
        window manager that shows the window again without them puts it where it likes)
        and with the window's rules, where it has any.
    */
    void writeHints (::Display* d, ::Window w, XSizeHints* hints)
    {
        auto* peer = peerOf (w);
        if (peer == nullptr)
            return frameworksWrite (d, w, hints);

        XSizeHints amended = *hints;
        if ((amended.flags & (USPosition | PPosition)) == 0)
        {
            const auto bounds = juce::Desktop::getInstance().getDisplays().logicalToPhysical (peer->getBounds());
            amended.flags |= USPosition | USSize;
            amended.x = bounds.getX();
            amended.y = bounds.getY();
            amended.width = bounds.getWidth();
            amended.height = bounds.getHeight();
        }
        if (const auto rules = rulesOf (peer->getComponent()))
        {
            const auto scale = peer->getPlatformScaleFactor();
            const auto physical = [scale] (int size) { return juce::jmax (1, juce::roundToInt (size * scale)); };
            amended.flags |= PMinSize | PMaxSize | PBaseSize;
            amended.min_width = physical (rules->minWidth);
            amended.min_height = physical (rules->minHeight);
            amended.max_width = juce::jmax (amended.min_width, physical (rules->maxWidth));
            amended.max_height = juce::jmax (amended.min_height, physical (rules->maxHeight));
            // The ratio holds for the window less its base size (the whole window where that is nothing).
            amended.base_width = juce::jmax (0, juce::roundToInt (rules->baseWidth * scale));
            amended.base_height = juce::jmax (0, juce::roundToInt (rules->baseHeight * scale));
            amended.flags &= ~PAspect;
            if (rules->aspectWidth > 0 && rules->aspectHeight > 0)
            {
                amended.flags |= PAspect;
                amended.min_aspect.x = amended.max_aspect.x = rules->aspectWidth;
                amended.min_aspect.y = amended.max_aspect.y = rules->aspectHeight;
            }
        }
        frameworksWrite (d, w, &amended);
    }

    /** Whether the window is still where it was created, on the screen itself: no other program took it in. */
    bool onRoot (::Display* d, ::Window w)
    {
        const auto tree = parentAndRoot (d, w);
        return tree && tree->first == tree->second;
    }

    /**
        Shows a window once it has been drawn. The framework's first drawing of a window
        also puts the window back where the framework believes it is; shown first, that
        drawing comes after the window manager has taken the window into its frame, and
        until the manager has moved the frame to its place the framework believes the
        window is at the frame's first place, the screen's top left corner: the window
        would be sent there. Drawn first, it is sent where it was put. A window that another
        program has taken in already is left to it.
    */
    void mapDrawn (::Display* d, ::Window w)
    {
        if (auto* peer = peerOf (w); peer != nullptr && onRoot (d, w) && peer->getComponent().isVisible())
            peer->performAnyPendingRepaintsNow();
        frameworksMap (d, w);
    }

    /**
        Whether the window manager has taken the window into a frame of its own and not
        shown that frame yet: it is placing the window. Until it has, where the framework
        believes the window is may be the frame's first place, the screen's top left corner.
    */
    bool beingPlaced (::Display* d, ::Window w)
    {
        const auto tree = parentAndRoot (d, w);
        XWindowAttributes frame{};
        return tree && tree->first != tree->second &&
               juce::X11Symbols::getInstance()->xGetWindowAttributes (d, tree->first, &frame) != 0 &&
               frame.map_state != IsViewable;
    }

    /** Every move and size the framework asks of a window; while the window manager places it, only its size. */
    void moveResizeInPlace (::Display* d, ::Window w, int x, int y, unsigned int width, unsigned int height)
    {
        if (peerOf (w) != nullptr && beingPlaced (d, w))
            return juce::X11Symbols::getInstance()->xResizeWindow (d, w, width, height);
        frameworksMoveResize (d, w, x, y, width, height);
    }

    /**
        A window of the program that a window manager took in, and its frame: the root
        window's child that holds it, with where the frame was last seen on the screen
        (none before its first move or resize is seen). Message thread only.
    */
    struct Framed
    {
        ::Window frame, window;
        std::optional<juce::Point<int>> framePosition = {};
    };
    std::vector<Framed> framedWindows;

    /** The root window's child that holds w (w itself where it is on the root); 0 once it has gone. Call under the X
     * lock. */
    ::Window outermostOf (::Display* d, ::Window w)
    {
        for (int depth = 0; depth < 16; ++depth)
        {
            const auto tree = parentAndRoot (d, w);
            if (! tree)
                return 0;
            if (tree->first == tree->second)
                return w;
            w = tree->first;
        }
        return 0;
    }

    /** After w was taken into another window or out of one: which frame holds each window of the program it held. */
    void refollow (::Display* d, ::Window w)
    {
        std::vector<::Window> held;
        if (peerOf (w) != nullptr)
            held.push_back (w);
        for (const auto& f : framedWindows)
            if (f.frame == w)
                held.push_back (f.window);
        std::erase_if (framedWindows, [&held] (const Framed& f)
                       { return std::find (held.begin(), held.end(), f.window) != held.end(); });

        juce::XWindowSystemUtilities::ScopedXLock lock;
        for (const auto window : held)
            if (const auto frame = outermostOf (d, window); frame != 0 && frame != window)
                framedWindows.push_back ({frame, window});
    }

    /**
        Tells the framework that its window has moved on the screen, as a window manager
        tells a window it moved (a ConfigureNotify of its own making, ICCCM 4.1.5), here
        to the program alone: the framework then reads where the window is now.
    */
    void tellMoved (::Display* d, ::Window w)
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* x = juce::X11Symbols::getInstance();
        XWindowAttributes a{};
        int screenX = 0, screenY = 0;
        ::Window child = 0;
        if (x->xGetWindowAttributes (d, w, &a) == 0 ||
            ! x->xTranslateCoordinates (d, w, a.root, 0, 0, &screenX, &screenY, &child))
            return;
        XEvent e{};
        e.xconfigure = {ConfigureNotify, 0, True, d, w, w, screenX, screenY, a.width, a.height, 0, None, False};
        x->xSendEvent (d, w, False, NoEventMask, &e);
    }

    /**
        The framework reads whether a window is minimised (its WM_STATE) only when the window
        moves, is resized or is mapped. A window manager that brings a window back from
        minimised may map it before it sets its state to normal (openbox does, now and then),
        and then the framework keeps it minimised, and its window never hears that it came
        back: each change of the state of a window of the program has the framework read it.
    */
    void followState (const XPropertyEvent& e)
    {
        // The framework's own name for the property, by which it reads the state.
        if (e.atom != juce::XWindowSystem::getInstance()->getAtoms().state)
            return;
        juce::MessageManager::callAsync (
            [w = e.window]
            {
                if (auto* peer = peerOf (w))
                    peer->handleMovedOrResized();
            });
    }

    /**
        The framework learns where a window is on the screen only from the window's own
        events (moved, resized or taken into another window), and keeps what it read then.
        A window manager moves the frame it took the window into, and the window, still
        where it was within its frame, has no event of its own: a manager need only tell a
        window that it moved from where it asked to be. openbox takes a window into a frame
        at the screen's top left corner and moves the frame to where the window was put a
        few requests later, and tells the window nothing: where the program read its place
        in between (more often the busier the machine), it kept the corner for good, and
        every window it opened over that window went to the corner of the screen. The
        framework hears of every move of a frame (it watches the root window's children),
        but only to close its menus: each move of a frame that holds a window of the
        program is passed to the window here.
    */
    void followFrames (const XEvent& e)
    {
        auto* d = displayEvents::frameworksDisplay();
        if (d == nullptr || e.xany.display != d)
            return;
        if (e.type == ReparentNotify)
            return refollow (d, e.xreparent.window);
        if (e.type == DestroyNotify)
        {
            const auto gone = e.xdestroywindow.window;
            std::erase_if (framedWindows, [gone] (const Framed& f) { return f.frame == gone || f.window == gone; });
            return;
        }
        if (e.type == PropertyNotify)
            return followState (e.xproperty);
        if (e.type != ConfigureNotify)
            return;
        // A frame that was only resized or restacked moved nothing the framework knows of.
        const juce::Point<int> position{e.xconfigure.x, e.xconfigure.y};
        for (auto& f : framedWindows)
            if (f.frame == e.xconfigure.window && std::exchange (f.framePosition, position) != position &&
                peerOf (f.window) != nullptr)
                tellMoved (d, f.window);
    }

    /** The framework reaches the display through a table of functions: these pass through here first. */
    void takeOverOnce()
    {
        auto* windowing = juce::XWindowSystem::getInstance();
        if (windowing == nullptr || windowing->getDisplay() == nullptr)
            return;
        displayEvents::watch (&followFrames);
        juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* x = juce::X11Symbols::getInstance();
        // Once per table: tests may shut the framework down and start it again.
        if (x->xSetWMNormalHints != &writeHints)
            frameworksWrite = std::exchange (x->xSetWMNormalHints, &writeHints);
        if (x->xMapWindow != &mapDrawn)
            frameworksMap = std::exchange (x->xMapWindow, &mapDrawn);
        if (x->xMoveResizeWindow != &moveResizeInPlace)
            frameworksMoveResize = std::exchange (x->xMoveResizeWindow, &moveResizeInPlace);
    }
} // namespace

void keepWindowsInPlace()
{
    takeOverOnce();
}

void tellModal (juce::Component& window)
{
    auto* d = displayEvents::frameworksDisplay();
    auto* peer = window.getPeer();
    if (d == nullptr || peer == nullptr)
        return;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x = juce::X11Symbols::getInstance();
    const auto w = handleOf (*peer);
    formGroup (d);

    const long dialog = static_cast<long> (Atoms::getCreating (d, "_NET_WM_WINDOW_TYPE_DIALOG"));
    x->xChangeProperty (d, w, Atoms::getCreating (d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*> (&dialog), 1);
    addAtom (d, w, "_NET_WM_STATE", "_NET_WM_STATE_MODAL");
    // Transient for the root window: for the whole group.
    const long root = static_cast<long> (x->xRootWindow (d, x->xDefaultScreen (d)));
    x->xChangeProperty (d, w, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*> (&root), 1);
}

void tellOwnTitleBar (juce::DocumentWindow& window)
{
    auto* d = displayEvents::frameworksDisplay();
    const auto handle = windowOf (window);
    if (d == nullptr || handle == 0)
        return;

    // The Motif window manager's hints: flags, functions, decorations, input mode, status.
    enum : long
    {
        functionsGiven = 1,
        decorationsGiven = 2,
        resize = 2,
        move = 4,
        minimise = 8,
        maximise = 16,
        close = 32,
    };
    const auto style = window.getDesktopWindowStyleFlags();
    const auto offers = [style] (int flag) { return (style & flag) != 0; };
    long hints[5] = {functionsGiven | decorationsGiven, move, 0, 0, 0};
    if (offers (juce::ComponentPeer::windowHasCloseButton))
        hints[1] |= close;
    if (offers (juce::ComponentPeer::windowHasMinimiseButton))
        hints[1] |= minimise;
    if (offers (juce::ComponentPeer::windowHasMaximiseButton))
        hints[1] |= maximise;
    if (window.isResizable())
        hints[1] |= resize;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto motif = Atoms::getCreating (d, "_MOTIF_WM_HINTS");
    juce::X11Symbols::getInstance()->xChangeProperty (d, handle, motif, motif, 32, PropModeReplace,
                                                      reinterpret_cast<const unsigned char*> (hints), 5);
}

void tellSizeRules (juce::Component& window, const SizeRules& rules)
{
    window.getProperties().set (rulesProperty,
                                juce::Array<juce::var>{rules.minWidth, rules.minHeight, rules.maxWidth, rules.maxHeight,
                                                       rules.aspectWidth, rules.aspectHeight, rules.baseWidth,
                                                       rules.baseHeight});
    takeOverOnce();
    auto* d = displayEvents::frameworksDisplay();
    const auto handle = windowOf (window);
    if (d == nullptr || handle == 0)
        return;

    // Written now too, with the place and size the window has.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XSizeHints hints{};
    juce::X11Symbols::getInstance()->xSetWMNormalHints (d, handle, &hints);
}

void tellApplicationWindow (juce::Component& window)
{
    auto* d = displayEvents::frameworksDisplay();
    const auto handle = windowOf (window);
    if (d == nullptr || handle == 0)
        return;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    const long normal = static_cast<long> (Atoms::getCreating (d, "_NET_WM_WINDOW_TYPE_NORMAL"));
    juce::X11Symbols::getInstance()->xChangeProperty (d, handle, Atoms::getCreating (d, "_NET_WM_WINDOW_TYPE"), XA_ATOM,
                                                      32, PropModeReplace,
                                                      reinterpret_cast<const unsigned char*> (&normal), 1);
}

void tellFixedSize (juce::Component& window)
{
    tellSizeRules (window, {window.getWidth(), window.getHeight(), window.getWidth(), window.getHeight(), 0, 0});
}
#else
void tellModal (juce::Component&) {}
void tellOwnTitleBar (juce::DocumentWindow&) {}
void keepWindowsInPlace() {}
void tellSizeRules (juce::Component&, const SizeRules&) {}
void tellApplicationWindow (juce::Component&) {}
void tellFixedSize (juce::Component&) {}
#endif
} // namespace sorvik::desktopWindows
