/*
 * Asks the X server directly whether a framework window is mapped and viewable, and whether the
 * pixels it shows on the screen hold more than one colour. Both functions get the native X window
 * id from the component's peer. Both answer false when there is no peer or no display connection.
 */
#include "DisplayWindows.h"

#include "app/XlibSetup.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>

namespace sorvik::test
{
namespace
{
    // A connection of its own (the one the run holds): the answers are the server's, whatever the framework believes.
    Display* display()
    {
        return reachRunDisplay();
    }

    ::Window handleOf (const juce::Component& window)
    {
        auto* peer = window.getPeer();
        // The peer's native handle is a pointer-sized value that is cast to the X window id; a
        // component with no peer gives 0, which both callers treat as not shown.
        return peer != nullptr ? static_cast<::Window> (reinterpret_cast<std::uintptr_t> (peer->getNativeHandle())) : 0;
    }
} // namespace

bool isViewableOnTheDisplay (const juce::Component& window)
{
    const auto handle = handleOf (window);
    // The framework's own isShowing must agree as well, so a window the server maps but the
    // framework hides still counts as not viewable.
    if (handle == 0 || display() == nullptr || ! window.isShowing())
        return false;
    XWindowAttributes attributes{};
    // XGetWindowAttributes returns 0 when the request fails, and that also gives false.
    return XGetWindowAttributes (display(), handle, &attributes) != 0 && attributes.map_state == IsViewable;
}

bool showsADrawing (const juce::Component& window)
{
    const auto handle = handleOf (window);
    XWindowAttributes attributes{};
    if (handle == 0 || display() == nullptr || XGetWindowAttributes (display(), handle, &attributes) == 0)
        return false;

    // Only the part on the screen can be read back.
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates (display(), handle, attributes.root, 0, 0, &x, &y, &child);
    const int screenWidth = WidthOfScreen (attributes.screen), screenHeight = HeightOfScreen (attributes.screen);
    // The window's origin is translated to root coordinates and the rectangle is clipped to the
    // screen. For example, with x = -30, a width of 100 and a screen 1920 wide: left = 30 and
    // width = min(100, 1950) - 30 = 70.
    const int left = std::max (0, -x), top = std::max (0, -y);
    const int width = std::min (attributes.width, screenWidth - x) - left;
    const int height = std::min (attributes.height, screenHeight - y) - top;
    if (width <= 0 || height <= 0)
        return false;

    XImage* image = XGetImage (display(), handle, left, top, static_cast<unsigned> (width),
                               static_cast<unsigned> (height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    const auto first = XGetPixel (image, 0, 0);
    bool differs = false;
    // Every second pixel in each direction is compared with the top-left one, stopping at the
    // first difference, so a window filled with one colour counts as not drawn.
    for (int row = 0; row < height && ! differs; row += 2)
        for (int column = 0; column < width && ! differs; column += 2)
            differs = XGetPixel (image, column, row) != first;
    XDestroyImage (image);
    return differs;
}
} // namespace sorvik::test
