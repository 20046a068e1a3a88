// The icon's window in the system tray on X11 (see TrayIconWindow.h).
#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/TrayIconWindow.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace sorvik
{
namespace
{
    constexpr long dockRequest = 0;  // SYSTEM_TRAY_REQUEST_DOCK
    constexpr long xembedMapped = 1; // XEMBED_MAPPED: the tray shows the window once it has taken it in

    ::Atom atomOf (::Display* d, const char* name)
    {
        return XInternAtom (d, name, False);
    }

    /** A 32-bit item of a window's property; nothing where it has none. */
    std::optional<unsigned long> propertyOf (::Display* d, ::Window w, const char* name)
    {
        ::Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<unsigned long> value;
        if (XGetWindowProperty (d, w, atomOf (d, name), 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                                &data) == Success &&
            data != nullptr)
        {
            if (format == 32 && count == 1)
                value = *reinterpret_cast<unsigned long*> (data);
            XFree (data);
        }
        return value;
    }

    /** The visual the tray asks its icons to use, where it has an alpha channel. */
    std::optional<XVisualInfo> visualWithAlpha (::Display* d, ::Window manager)
    {
        const auto id = propertyOf (d, manager, "_NET_SYSTEM_TRAY_VISUAL");
        if (! id)
            return std::nullopt;
        XVisualInfo wanted{};
        wanted.visualid = *id;
        int count = 0;
        std::optional<XVisualInfo> found;
        if (auto* infos = XGetVisualInfo (d, VisualIDMask, &wanted, &count))
        {
            if (count > 0 && infos[0].depth == 32)
                found = infos[0];
            XFree (infos);
        }
        return found;
    }

    /** A colour channel of a pixel, to eight bits, and back; mask is where the channel lies in the pixel. */
    std::uint8_t channelOf (unsigned long pixel, unsigned long mask)
    {
        if (mask == 0)
            return 0xff;
        const auto top = mask >> std::countr_zero (mask);
        return static_cast<std::uint8_t> (((pixel & mask) >> std::countr_zero (mask)) * 255 / top);
    }

    unsigned long pixelOf (std::uint8_t channel, unsigned long mask)
    {
        if (mask == 0)
            return 0;
        const auto top = mask >> std::countr_zero (mask);
        return ((static_cast<unsigned long> (channel) * top + 127) / 255) << std::countr_zero (mask);
    }
} // namespace

TrayIconWindow::TrayIconWindow (_XDisplay* display, unsigned long trayManager, juce::Component& component)
    : d (display)
    , manager (trayManager)
    , root (DefaultRootWindow (display))
    , icon (component)
{
    const auto named = propertyOf (d, manager, "_NET_SYSTEM_TRAY_ICON_SIZE");
    followsCell = ! named || *named == 0;
    side = followsCell ? defaultSide : juce::jlimit (smallestSide, largestSide, static_cast<int> (*named));

    XSetWindowAttributes attributes{};
    unsigned long mask = CWBorderPixel | CWEventMask;
    attributes.event_mask =
        ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask | PropertyChangeMask;
    const auto screen = DefaultScreen (d);
    auto* chosen = DefaultVisual (d, screen);
    depth = DefaultDepth (d, screen);
    if (const auto argb = visualWithAlpha (d, manager))
    {
        // Drawn with its transparency: the tray composes it over its own background.
        chosen = argb->visual;
        depth = argb->depth;
        colormap = XCreateColormap (d, root, chosen, AllocNone);
        attributes.colormap = colormap;
        attributes.background_pixel = 0;
        mask |= CWColormap | CWBackPixel;
        withAlpha = true;
    }
    else
    {
        // Drawn over the tray's own background, which the window shows where it is cleared.
        attributes.background_pixmap = ParentRelative;
        mask |= CWBackPixmap;
    }
    visual = chosen;
    window = XCreateWindow (d, root, 0, 0, static_cast<unsigned> (side), static_cast<unsigned> (side), 0, depth,
                            InputOutput, chosen, mask, &attributes);
    gc = XCreateGC (d, window, 0, nullptr);
    width = height = side;

    writeSizeHints();
    const long info[2] = {0, xembedMapped};
    const auto xembedInfo = atomOf (d, "_XEMBED_INFO");
    XChangeProperty (d, window, xembedInfo, xembedInfo, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (info), 2);
    const long pid = static_cast<long> (::getpid());
    XChangeProperty (d, window, atomOf (d, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (&pid), 1);
    if (auto* app = juce::JUCEApplicationBase::getInstance())
    {
        auto name = app->getApplicationName().toStdString();
        XClassHint hint{name.data(), name.data()};
        XSetClassHint (d, window, &hint);
    }

    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = manager;
    request.xclient.message_type = atomOf (d, "_NET_SYSTEM_TRAY_OPCODE");
    request.xclient.format = 32;
    request.xclient.data.l[0] = CurrentTime;
    request.xclient.data.l[1] = dockRequest;
    request.xclient.data.l[2] = static_cast<long> (window);
    XSendEvent (d, manager, False, NoEventMask, &request);
    XSync (d, False);
    studyFacts();
}

TrayIconWindow::~TrayIconWindow()
{
    for (auto w : known.within)
        if (w != root)
            XSelectInput (d, w, NoEventMask);
    XFreeGC (d, gc);
    XDestroyWindow (d, window);
    if (colormap != 0)
        XFreeColormap (d, colormap);
    XFlush (d);
}

void TrayIconWindow::writeSizeHints()
{
    // In every field a tray may read it from: the tray sizes the cell before it shows the window.
    XSizeHints hints{};
    hints.flags = PSize | PMinSize | PBaseSize;
    hints.width = hints.min_width = hints.base_width = side;
    hints.height = hints.min_height = hints.base_height = side;
    XSetWMNormalHints (d, window, &hints);
}

int TrayIconWindow::followNamedSize()
{
    const auto named = propertyOf (d, manager, "_NET_SYSTEM_TRAY_ICON_SIZE");
    if (! named || *named == 0)
        return nothing;
    const auto before = drawnArea();
    followsCell = false;
    side = juce::jlimit (smallestSide, largestSide, static_cast<int> (*named));
    writeSizeHints();
    if (drawnArea() == before)
        return nothing;
    // The cell may stay as it is: what was drawn outside the new place goes.
    XClearWindow (d, window);
    return draw;
}

int TrayIconWindow::handle (const XEvent& e)
{
    if (e.xany.window != window)
        return study; // about a window it lies in
    switch (e.type)
    {
        case Expose: return e.xexpose.count == 0 ? draw : nothing;
        case ButtonPress: pressed (e); return nothing;
        case ButtonRelease: return nothing;
        case ConfigureNotify:
        {
            const bool resized = e.xconfigure.width != width || e.xconfigure.height != height;
            width = e.xconfigure.width;
            height = e.xconfigure.height;
            // A cell that is not square, from a tray that names no size: a square as large as its longer side.
            if (followsCell && width != height)
                if (const auto wanted = juce::jlimit (defaultSide, largestSide, std::max (width, height));
                    wanted != side)
                {
                    side = wanted;
                    writeSizeHints();
                }
            return study | (resized ? draw : nothing);
        }
        default: return study;
    }
}

void TrayIconWindow::studyFacts()
{
    const auto before = known.within;
    const bool wasEmbedded = known.embedded;
    Facts f;
    XWindowAttributes own{};
    if (XGetWindowAttributes (d, window, &own) != 0)
    {
        f.exists = true;
        f.mapped = own.map_state != IsUnmapped;
        f.viewable = own.map_state == IsViewable;
        // What can be seen of it: each window it lies in cuts it to its own size.
        juce::Rectangle<int> seen (own.x, own.y, own.width, own.height);
        for (::Window w = window;;)
        {
            ::Window treeRoot = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            XWindowAttributes outer{};
            if (XQueryTree (d, w, &treeRoot, &parent, &children, &count) == 0)
            {
                f = {};
                break;
            }
            if (children != nullptr)
                XFree (children);
            f.within.push_back (parent);
            if (parent == root || parent == 0)
                break;
            if (XGetWindowAttributes (d, parent, &outer) == 0)
            {
                f = {};
                break;
            }
            seen = seen.getIntersection ({0, 0, outer.width, outer.height}).translated (outer.x, outer.y);
            w = parent;
        }
        f.seenWidth = seen.getWidth();
        f.seenHeight = seen.getHeight();
    }
    if (f.exists)
    {
        // A window manager that took it in marks it with its state; a tray does not.
        ::Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty (d, window, atomOf (d, "WM_STATE"), 0, 2, False, AnyPropertyType, &type, &format, &items,
                            &after, &data);
        if (data != nullptr)
            XFree (data);
        f.embedded = f.within.front() != root && type == None;
    }
    known = f;

    for (auto w : before)
        if (w != root && std::find (known.within.begin(), known.within.end(), w) == known.within.end())
            XSelectInput (d, w, NoEventMask);
    for (auto w : known.within)
        if (w != root && std::find (before.begin(), before.end(), w) == before.end())
            XSelectInput (d, w, StructureNotifyMask);

    // A tray that lets go of its icon hands it back to the screen, where nothing should show it.
    if (wasEmbedded && known.exists && ! known.embedded && known.mapped)
    {
        XUnmapWindow (d, window);
        known.mapped = known.viewable = false;
    }
}

juce::Rectangle<int> TrayIconWindow::drawnArea() const noexcept
{
    // The cell is the tray's to size: a cell larger than the icon asked for holds it in its middle.
    const int most = followsCell ? largestSide : side;
    const int w = std::min (width, most), h = std::min (height, most);
    return {(width - w) / 2, (height - h) / 2, w, h};
}

void TrayIconWindow::drawIcon()
{
    const auto area = drawnArea();
    if (area.isEmpty() || ! known.viewable)
        return;
    const int w = area.getWidth(), h = area.getHeight();
    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (image);
        if (! withAlpha)
            drawTraysBackground (area, image, g);
        icon.setBounds (0, 0, w, h);
        icon.paintEntireComponent (g, true);
    }

    auto* put = XCreateImage (d, static_cast<Visual*> (visual), static_cast<unsigned> (depth), ZPixmap, 0, nullptr,
                              static_cast<unsigned> (w), static_cast<unsigned> (h), 32, 0);
    if (put == nullptr)
        return;
    put->data = static_cast<char*> (
        std::malloc (static_cast<std::size_t> (put->bytes_per_line) * static_cast<std::size_t> (h)));
    if (put->data == nullptr)
    {
        XDestroyImage (put);
        return;
    }
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const auto alphaMask = withAlpha ? ~(put->red_mask | put->green_mask | put->blue_mask) & 0xffffffffUL : 0UL;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Premultiplied, as a tray that composes it expects.
            const auto* p = reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            XPutPixel (put, x, y,
                       pixelOf (p->getRed(), put->red_mask) | pixelOf (p->getGreen(), put->green_mask) |
                           pixelOf (p->getBlue(), put->blue_mask) | pixelOf (p->getAlpha(), alphaMask));
        }
    XPutImage (d, window, gc, put, 0, 0, area.getX(), area.getY(), static_cast<unsigned> (w),
               static_cast<unsigned> (h));
    XDestroyImage (put);
    XFlush (d);
}

void TrayIconWindow::drawTraysBackground (juce::Rectangle<int> area, juce::Image& image, juce::Graphics& g)
{
    // Cleared, the window shows its parent's background: read back, it is what the tray shows here.
    XClearArea (d, window, area.getX(), area.getY(), static_cast<unsigned> (area.getWidth()),
                static_cast<unsigned> (area.getHeight()), False);
    auto* ground = XGetImage (d, window, area.getX(), area.getY(), static_cast<unsigned> (area.getWidth()),
                              static_cast<unsigned> (area.getHeight()), AllPlanes, ZPixmap);
    if (ground == nullptr) // not all of it on the screen, where the display cannot read it
    {
        g.fillAll (icon.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
        return;
    }
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (ground, x, y);
            image.setPixelAt (x, y,
                              juce::Colour (channelOf (pixel, ground->red_mask), channelOf (pixel, ground->green_mask),
                                            channelOf (pixel, ground->blue_mask)));
        }
    XDestroyImage (ground);
}

void TrayIconWindow::pressed (const XEvent& event)
{
    const auto& e = event.xbutton;
    if (e.button != Button1 && e.button != Button2 && e.button != Button3)
        return; // the wheel
    const auto button =
        e.button == Button3 ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    const auto area = drawnArea(); // the icon's place in the cell
    const juce::Point<float> at (static_cast<float> (e.x - area.getX()), static_cast<float> (e.y - area.getY()));
    const auto now = juce::Time::getCurrentTime();
    // The framework's own event, as a click on a window of its own would give it.
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys (button),
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, &icon, &icon, now, at, now, 1, false);
    icon.mouseDown (click);
}
} // namespace sorvik
#endif
