// Modal windows on the X11 desktop, through the framework's own connection, and the
// windows that wait for them.
#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "ui/ModalWindows.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <utility>

namespace sorvik::desktopWindows
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
    using Atoms = juce::XWindowSystemUtilities::Atoms;

    ::Display* modalDisplay()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    }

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

void tellModal (juce::Component& window)
{
    auto* d = modalDisplay();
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
#else
void tellModal (juce::Component&) {}
#endif

bool passesModalWindows (const juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<const juce::SystemTrayIconComponent*> (c) != nullptr)
            return true;
    return false;
}
} // namespace sorvik::desktopWindows

namespace sorvik::component
{
bool anyModalWindowOpen()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
}

void whenNoModalWindowIsOpen (std::function<void()> then)
{
    auto& manager = *juce::ModalComponentManager::getInstance();
    if (manager.getNumModalComponents() == 0)
    {
        if (then)
            then();
        return;
    }
    // Told when the front one ends (after its own answer has been heard), then asked again.
    manager.attachCallback (manager.getModalComponent (0),
                            juce::ModalCallbackFunction::create (
                                [then = std::move (then)] (int) mutable
                                {
                                    juce::MessageManager::callAsync ([then = std::move (then)]() mutable
                                                                     { whenNoModalWindowIsOpen (std::move (then)); });
                                }));
}
} // namespace sorvik::component
