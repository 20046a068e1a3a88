// The windows on the X11 desktop, through the framework's own connection.
#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "ui/DesktopWindows.h"

#include <optional>

namespace sorvik::desktopWindows
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
    ::Display* display()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    }

    ::Window windowOf (juce::Component& c)
    {
        auto* peer = c.getPeer();
        return peer != nullptr ? reinterpret_cast<::Window> (peer->getNativeHandle()) : 0;
    }
} // namespace

namespace
{
    const juce::Identifier rulesProperty ("tonvaneSizeRules");

    /** The rules a window was given, kept with the component itself: they go when it goes. */
    std::optional<SizeRules> rulesOf (const juce::Component& c)
    {
        const auto* kept = c.getProperties().getVarPointer (rulesProperty);
        if (kept == nullptr || ! kept->isArray() || kept->size() != 6)
            return std::nullopt;
        return SizeRules{(*kept)[0], (*kept)[1], (*kept)[2], (*kept)[3], (*kept)[4], (*kept)[5]};
    }

    juce::X11Symbols::XSetWMNormalHints frameworksWrite = nullptr;

    /** Every write of a window's size hints, the framework's own included, with the window's rules in it. */
    void writeWithRules (::Display* d, ::Window w, XSizeHints* hints)
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        {
            auto* peer = juce::ComponentPeer::getPeer (i);
            if (peer == nullptr || reinterpret_cast<::Window> (peer->getNativeHandle()) != w)
                continue;
            const auto rules = rulesOf (peer->getComponent());
            if (! rules)
                break;
            const auto scale = peer->getPlatformScaleFactor();
            const auto physical = [scale] (int size) { return juce::jmax (1, juce::roundToInt (size * scale)); };
            XSizeHints amended = *hints;
            amended.flags |= PMinSize | PMaxSize | PBaseSize;
            amended.min_width = physical (rules->minWidth);
            amended.min_height = physical (rules->minHeight);
            amended.max_width = juce::jmax (amended.min_width, physical (rules->maxWidth));
            amended.max_height = juce::jmax (amended.min_height, physical (rules->maxHeight));
            // A base size of nothing: the ratio holds for the whole window, none of it taken off first.
            amended.base_width = 0;
            amended.base_height = 0;
            amended.flags &= ~PAspect;
            if (rules->aspectWidth > 0 && rules->aspectHeight > 0)
            {
                amended.flags |= PAspect;
                amended.min_aspect.x = amended.max_aspect.x = rules->aspectWidth;
                amended.min_aspect.y = amended.max_aspect.y = rules->aspectHeight;
            }
            frameworksWrite (d, w, &amended);
            return;
        }
        frameworksWrite (d, w, hints);
    }
} // namespace

void tellSizeRules (juce::Component& window, const SizeRules& rules)
{
    window.getProperties().set (rulesProperty,
                                juce::Array<juce::var>{rules.minWidth, rules.minHeight, rules.maxWidth, rules.maxHeight,
                                                       rules.aspectWidth, rules.aspectHeight});
    auto* d = display();
    const auto handle = windowOf (window);
    auto* peer = window.getPeer();
    if (d == nullptr || handle == 0 || peer == nullptr)
        return;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x = juce::X11Symbols::getInstance();
    if (frameworksWrite == nullptr)
    {
        frameworksWrite = x->xSetWMNormalHints;
        x->xSetWMNormalHints = writeWithRules;
    }
    // Written now too, with the place and size the window has.
    const auto bounds = juce::Desktop::getInstance().getDisplays().logicalToPhysical (peer->getBounds());
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = bounds.getX();
    hints.y = bounds.getY();
    hints.width = bounds.getWidth();
    hints.height = bounds.getHeight();
    x->xSetWMNormalHints (d, handle, &hints);
}

void tellFixedSize (juce::Component& window)
{
    tellSizeRules (window, {window.getWidth(), window.getHeight(), window.getWidth(), window.getHeight(), 0, 0});
}

unsigned long trayHostId()
{
    auto* d = display();
    if (d == nullptr)
        return 0;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x = juce::X11Symbols::getInstance();
    const auto selection = "_NET_SYSTEM_TRAY_S" + juce::String (x->xDefaultScreen (d));
    const auto atom = juce::XWindowSystemUtilities::Atoms::getCreating (d, selection.toRawUTF8());
    return x->xGetSelectionOwner (d, atom);
}

bool trayHostAvailable()
{
    return trayHostId() != 0;
}

bool isShownInTray (juce::Component& trayIcon)
{
    // Less than this is no place to click: a host that takes the icon in a cell of a pixel.
    constexpr int smallestUsable = 8;
    auto* d = display();
    const auto handle = windowOf (trayIcon);
    if (d == nullptr || handle == 0)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x = juce::X11Symbols::getInstance();
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (x->xQueryTree (d, handle, &root, &parent, &children, &count) == 0)
        return false;
    if (children != nullptr)
        x->xFree (children);
    XWindowAttributes attributes{};
    if (parent == root || x->xGetWindowAttributes (d, handle, &attributes) == 0)
        return false;
    return attributes.map_state == IsViewable && attributes.width >= smallestUsable &&
           attributes.height >= smallestUsable;
}
#else
void tellSizeRules (juce::Component&, const SizeRules&) {}
void tellFixedSize (juce::Component&) {}

unsigned long trayHostId()
{
    return 1;
}

bool trayHostAvailable()
{
    return true;
}

bool isShownInTray (juce::Component&)
{
    return true;
}
#endif
} // namespace sorvik::desktopWindows
