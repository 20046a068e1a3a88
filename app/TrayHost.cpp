// The only file that talks to X11 itself, through the framework's own connection.
#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "app/SorvikTray.h"

namespace sorvik
{
bool trayHostAvailable()
{
#if JUCE_LINUX || JUCE_BSD
    using namespace juce;
    auto* windowSystem = XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    // With no window system or display made yet, no tray is reported.
    if (display == nullptr)
        return false;

    // Held across the Xlib calls, which share the framework's own connection.
    XWindowSystemUtilities::ScopedXLock lock;
    auto* x = X11Symbols::getInstance();
    // A tray host owns the selection _NET_SYSTEM_TRAY_S followed by the default screen's number,
    // as the freedesktop system tray protocol has it.
    const auto selection = "_NET_SYSTEM_TRAY_S" + String (x->xDefaultScreen (display));
    const auto atom = XWindowSystemUtilities::Atoms::getCreating (display, selection.toRawUTF8());
    return x->xGetSelectionOwner (display, atom) != None;
#else
    // On other platforms a tray is taken to be there.
    return true;
#endif
}
} // namespace sorvik
