#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Xlib's own names, without its headers (their macros clash with the framework's and the tests' names).
struct _XDisplay;
struct _XGC;
union _XEvent;

namespace sorvik
{
/**
    The program's icon in the system tray on X11 (see SystemTray): a window of the
    program's own, offered to one tray after the system tray protocol and XEmbed, drawn by
    painting a component that is never on the desktop itself, whose button presses reach
    that component's mouseDown(), and what the display says about it.

    It asks the tray for a square cell: of the size the tray names
    (_NET_SYSTEM_TRAY_ICON_SIZE), or else of defaultSide, and once the tray has given it a
    cell that is not square, of the cell's longer side. The size is in the window's size
    and size hints from the start, before the tray is asked to take it in. It is drawn with
    its transparency where the tray's visual (_NET_SYSTEM_TRAY_VISUAL) has an alpha channel,
    and otherwise over what the tray shows behind it (the window's background is its
    parent's).

    The cell is the tray's to size, and any program can be the tray: what is drawn is never
    larger than the size the icon asked for (where the tray names none, largestSide), in the
    middle of a larger cell, whose rest shows the window's background. So neither the
    memory nor the time a drawing takes grows with the cell.
*/
class TrayIconWindow
{
public:
    /** What the display says about the window and the windows it lies in. */
    struct Facts
    {
        bool exists = false;
        bool embedded = false;             // another program's window holds it, and no window manager's frame
        bool mapped = false;               // mapped itself
        bool viewable = false;             // and every window it lies in is too
        int seenWidth = 0, seenHeight = 0; // what of it can be seen, cut by the windows it lies in
        std::vector<unsigned long> within; // the windows it lies in, the nearest first, up to the screen's root
    };

    /** What an event about the window asks for. */
    enum Follow
    {
        nothing = 0,
        study = 1, // the facts may have changed
        draw = 2,
    };

    /** Makes the window for the tray that manager stands for, and asks the tray to take it in. */
    TrayIconWindow (_XDisplay* display, unsigned long manager, juce::Component& icon);
    /** Destroys the window: the tray lets go of it. */
    ~TrayIconWindow();

    unsigned long id() const noexcept { return window; }
    const Facts& facts() const noexcept { return known; }

    /** Handles an event about the window (a press reaches the component at once); what follows from it. */
    int handle (const _XEvent& event);
    /** Reads the facts again, and follows the windows it lies in for their sizes and whether they are shown. */
    void studyFacts();
    /** Draws the icon (where it can be seen). */
    void drawIcon();
    /** The tray named an icon size, or another one; what follows from it. */
    int followNamedSize();
    /** Where in the window the icon is drawn: at most the size it asked for, in the middle of the cell. */
    juce::Rectangle<int> drawnArea() const noexcept;

    static constexpr int defaultSide = 22;
    static constexpr int smallestSide = 16; // less is no place to click
    static constexpr int largestSide = 64;  // a cell larger than this is a tray's mistake, not an icon size

private:
    _XDisplay* const d;
    const unsigned long manager, root;
    juce::Component& icon;
    unsigned long window = 0, colormap = 0;
    _XGC* gc = nullptr;
    void* visual = nullptr; // Xlib's Visual, which has no name to declare
    int depth = 0, side = defaultSide, width = 0, height = 0;
    bool withAlpha = false, followsCell = true;
    Facts known;

    void writeSizeHints();
    void pressed (const _XEvent& event);
    void drawTraysBackground (juce::Rectangle<int> area, juce::Image& image, juce::Graphics& g);

    JUCE_DECLARE_NON_COPYABLE (TrayIconWindow)
};
} // namespace sorvik
