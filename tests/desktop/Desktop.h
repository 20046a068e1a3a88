#pragma once

// A desktop of the test's own: a virtual X server, a window manager (openbox, fluxbox) and, where
// a case needs one, a system tray host, with the test's own connection to ask the server
// what a user would see and to move the mouse and type as a user would (XTest). Nothing
// here includes Xlib: its macros clash with the test framework's names.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "helpers/Patience.h"

namespace sorvik::desktop
{
using sorvik::test::patience; // every wait here ends as soon as its condition holds
using namespace std::chrono_literals;
using WindowId = unsigned long;

/** Checks done() until it holds or the deadline has passed; whether it held. */
bool waitFor (const std::function<bool()>& done, std::chrono::milliseconds deadline,
              std::chrono::milliseconds every = 25ms);

struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator== (const Rect&) const = default;
};

std::string toString (const Rect&);

/** What a window asks of the window manager about its size (WM_NORMAL_HINTS). */
struct SizeHints
{
    bool hasMinimum = false, hasMaximum = false, hasAspect = false, hasBase = false;
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    int minAspectX = 0, minAspectY = 0, maxAspectX = 0, maxAspectY = 0;
    int baseWidth = 0, baseHeight = 0;
};

/** What a window asks of the window manager about its title bar and frame (_MOTIF_WM_HINTS). */
struct MotifHints
{
    bool given = false; // the window has the property at all
    bool functionsGiven = false, decorationsGiven = false;
    unsigned long functions = 0, decorations = 0;

    // The functions (ALL offers every one but those named) and the decorations.
    static constexpr unsigned long allFunctions = 1, resize = 2, move = 4, minimise = 8, maximise = 16, close = 32;
    static constexpr unsigned long allDecorations = 1, border = 2, resizeHandle = 4, title = 8;
};

/** Pixels read back from the server, 0xRRGGBB each. */
struct Pixels
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;

    std::uint32_t at (int x, int y) const { return rgb[static_cast<std::size_t> (y * width + x)]; }
    bool savePng (const std::string& path) const;
};

/** A program of the test, with its output in a file; ended (TERM, then KILL) when destroyed. */
class ChildProcess
{
public:
    ChildProcess (const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                  const std::string& logFile);
    /** Takes over a child that was started by hand. */
    explicit ChildProcess (int startedPid)
        : processId (startedPid)
    {
    }
    ~ChildProcess();

    ChildProcess (const ChildProcess&) = delete;
    ChildProcess& operator= (const ChildProcess&) = delete;

    int pid() const noexcept { return processId; }
    bool running();
    /** The exit status once the process has ended within the deadline (a signal counts as 128 + its number). */
    std::optional<int> waitForExit (std::chrono::milliseconds deadline);
    /** Asks it to end (TERM) and waits, then ends it (KILL). */
    void end();
    /** Ends it (KILL) and waits: for a program that keeps nothing and may not end when asked. */
    void kill();

private:
    int processId = -1;
    std::optional<int> status;
};

/** What a new window went through before the window manager showed it. */
struct WindowHistory
{
    WindowId id = 0;
    Rect created;                       // the size and place the program created it with
    std::vector<Rect> changedBeforeMap; // every change of size or place before it was first mapped
    bool mapped = false;
};

class Desktop
{
public:
    enum class Tray
    {
        none,
        /**
            trayer 1.1, a panel at the screen's top right corner, 26 high: it takes an icon
            in at the size the icon's window asks for (its size hints), and the panel's
            background shows where the icon's window is cleared.
        */
        trayer,
        /**
            tint2 17, a panel at the top left corner of one colour (tint2Colour), in cells
            of 22 pixels that it names: it composes an icon with an alpha channel over the
            panel.
        */
        tint2,
        /** One of the test's own that owns the tray but never takes an icon in. */
        leavesIconsOut,
        /** One of the test's own that takes each icon into a cell one pixel wide, whatever it asks for. */
        narrowCells,
        /**
            One of the test's own that names icon size 24 and takes each icon into a cell of
            that size in the middle of its panel, and later sizes the cells as it is told
            (resizeTrayCells), however large.
        */
        stretchingCells,
    };
    static constexpr std::uint32_t tint2Colour = 0x3070b0;
    /** The colour of the test's own trays' panels and cells, at the screen's top right corner (120 x 26). */
    static constexpr std::uint32_t testTrayColour = 0x808080;

    enum class Manager
    {
        none,
        openbox,
        /**
            fluxbox 1.3, with its toolbar along the screen's bottom edge (its maximise leaves
            that out, and gives a window all the rest, whatever size the window may have).
        */
        fluxbox,
        /**
            One of the test's own that takes its time to place a window, as a busy window
            manager does: it takes the window into a frame at the screen's top left corner
            at once, and only a while later moves the frame to where the window was put and
            shows it, without telling the window (as openbox does not: the window is where it
            was put). It draws no decorations, does what a window asks of its place and
            size, and closes a window on request (_NET_CLOSE_WINDOW).
        */
        slowToPlace,
    };

    enum class Server
    {
        /** Xvfb; with a second monitor, Xephyr's screens under Xinerama (see Options). */
        virtualFramebuffer,
        /**
            Xorg with its dummy video driver, as a desktop with real monitors has it: RandR
            lists each monitor as an output with its own mode, a second one to the right of
            the first (xrandr --right-of), on one screen around both. Xorg runs as root only
            (where it cannot start, the desktop throws ServerUnavailable); it takes no
            virtual terminal, reads no input device (XTest is the user's hands) and listens
            on no TCP port.
        */
        xorgDummy,
    };

    /** The server the options ask for cannot run here (not installed, not root): a test skips. */
    struct ServerUnavailable : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    struct Options
    {
        Manager windowManager = Manager::openbox;
        Tray tray = Tray::none;
        int width = 1920, height = 1080;
        /**
            A second monitor of this size to the right of the first (width x height), their
            tops level, where it is not 0 x 0. On the virtual framebuffer: the screens of
            Xephyr under Xinerama, on a virtual server of its own; Xinerama lists the two
            monitors, RandR lists the first alone, and the framework takes Xinerama's list
            where the window manager names no work area (no window manager). On Xorg: a
            second RandR output.
        */
        int secondWidth = 0, secondHeight = 0;
        Server server = Server::virtualFramebuffer;
    };

    /**
        Starts the server (with -noreset: a property a test sets before the program connects
        stays, whoever else comes and goes), the window manager and the tray host.
    */
    explicit Desktop (Options options);
    ~Desktop();

    /** The display name (":N") for the programs started on this desktop. */
    const std::string& display() const noexcept { return displayName; }
    /** The first monitor's size now (the screen's, where it has one monitor). */
    int screenWidth() const noexcept { return options.width; }
    int screenHeight() const noexcept { return options.height; }

    /** Starts a tray host now (the one named in the options started with the desktop); one at a time. */
    void startTray (Tray);
    /** Ends the tray host, as one that quits. */
    void stopTray();
    /**
        Has the tray of stretching cells size each icon's cell, and the icon in it, side x side
        about the middle of its panel; returns once the server has done so.
    */
    void resizeTrayCells (int side);

    /**
        Ends the virtual server as a display goes away (its session's server ended, the link
        to it cut): the tray host and the window manager go first and the test's own
        connections are closed, so that only the programs on the desktop find theirs broken.
        Nothing may be asked of the server afterwards; the folder stays.
    */
    void endServer();

    /** Where the test's programs may leave their logs and files. */
    const std::string& folder() const noexcept { return workFolder; }

    // What the server says about windows. A program's windows are those whose _NET_WM_PID is its id.
    std::vector<WindowId> windowsOf (int pid);
    WindowId findWindow (const std::string& title, int pid);
    /** The programs that show a viewable window with this title, whichever started them. */
    std::vector<int> programsShowing (const std::string& title);
    /** Waits for a viewable window of the program with this title; 0 when none came. */
    WindowId waitForWindow (const std::string& title, int pid, std::chrono::milliseconds deadline = patience);
    bool exists (WindowId);
    std::string title (WindowId);
    /** The window's own area on the screen (without the window manager's frame). */
    Rect bounds (WindowId);
    /** The window's area once it has stopped changing (the same twice in a row, a fifth of a second apart). */
    Rect settledBounds (WindowId);
    /** The frame the window manager draws around it: left, right, top, bottom. */
    std::vector<int> frameExtents (WindowId);
    bool viewable (WindowId);
    SizeHints sizeHints (WindowId);
    MotifHints motifHints (WindowId);
    /** What the window manager lets the user do with the window (_NET_WM_ALLOWED_ACTIONS), as the names of the actions.
     */
    std::vector<std::string> allowedActions (WindowId);
    WindowId activeWindow();
    /** The managed windows from the bottom to the top. */
    std::vector<WindowId> stackingOrder();
    /** The window of a program docked in the tray host, if one is; 0 otherwise. */
    WindowId dockedWindowOf (int pid);
    WindowId parentOf (WindowId);

    /** The histories of the windows created since the desktop started, in order. */
    std::vector<WindowHistory> windowHistories();

    // A user's hands, through XTest.
    void moveMouse (int x, int y);
    void click (int x, int y, int button = 1);
    /**
        Presses at from, waits for the window manager to have read the press, moves in
        steps to to and holds the button there until followed() says the drag has been
        followed (as a hand waits for the window it drags), then releases. Whether it was
        followed.
    */
    bool drag (int fromX, int fromY, int toX, int toY, const std::function<bool()>& followed);
    /** Presses and lets go a key, by its symbol's name, or keys together ("Alt_L+F4"; let go in reverse). */
    void pressKey (const std::string& keys);
    /** Types a text of lower case letters, digits, points and dashes, key by key. */
    void typeText (const std::string& text);
    /** Presses a key (by its symbol's name) and holds it. */
    void keyDown (const std::string& keySymbolName);
    /** Lets go of a key. */
    void keyUp (const std::string& keySymbolName);

    // What other programs and the window manager ask of a window.
    void requestMoveResize (WindowId, const Rect& area);
    /** Asks the window manager to activate the window, as a task bar or Alt+Tab does (_NET_ACTIVE_WINDOW). */
    void requestActivate (WindowId);
    /** As the title bar's close button does: WM_DELETE_WINDOW. */
    void requestClose (WindowId);
    /** Asks the window manager to maximise the window (both directions) or to restore it. */
    void requestMaximised (WindowId, bool maximised);
    /** Asks the window manager to minimise the window, as its title bar's button does. */
    void requestMinimised (WindowId);

    // The screen's monitors and panels, as a user's display settings and panels change them.
    /** The edges of the screen a panel keeps for itself: so many pixels from each. */
    struct Edges
    {
        int left = 0, right = 0, top = 0, bottom = 0;
    };
    /** The work area the window manager leaves the windows on the current desktop (_NET_WORKAREA); empty where it names
     * none. */
    Rect workArea();
    /**
        Shows a panel of the test's own that keeps those edges of the screen for itself, as a
        real panel does (a dock on every desktop that names them in _NET_WM_STRUT_PARTIAL and
        _NET_WM_STRUT), or has the panel keep other edges; the window manager makes the rest
        the work area. Waits until the work area lies within the rest, and returns it; throws
        where the window manager does not take the panel in or the work area does not come
        within the rest within the patience. Needs a window manager.
    */
    Rect reserveEdges (Edges);
    /**
        Gives the screen another resolution through RandR, as a user's display settings do
        (no larger than the screen the desktop started with); whether the server took it.
    */
    bool changeResolution (int width, int height);
    /**
        Turns every monitor off through RandR, as `xrandr --output screen --off` does (some
        virtual and remote servers run so): RandR then lists no active monitor, and the
        screen keeps its size. Whether none is left.
    */
    bool turnMonitorsOff();
    /**
        Sets the root window's _NET_WORKAREA to these items (x, y, width and height for each
        desktop in turn) as any client of the display can, whatever they are: each goes as a
        32-bit cardinal (-1 as 0xffffffff). With no window manager nobody sets it again. The
        server keeps it for programs that connect later (it never starts afresh meanwhile).
    */
    void setWorkArea (const std::vector<long>& items);
    /** Sets the root window's _NET_NUMBER_OF_DESKTOPS and _NET_CURRENT_DESKTOP, as a window manager does. */
    void setDesktops (long count, long current);

    Pixels capture (const Rect& area);
    /** Saves a picture of the whole screen into the shots folder as NAME.png; its path. */
    std::string saveScreenshot (const std::string& name);

private:
    /** Starts Xorg with its dummy driver on a configuration of the test's own, with the first monitor's mode. */
    void startXorg();
    /** Turns the second RandR output on at its mode, to the right of the first, as a user does with xrandr. */
    void placeSecondOutput();

    struct Impl;
    Options options;
    std::string displayName, workFolder;
    std::unique_ptr<ChildProcess> hostServer, server, windowManager, trayHost; // hostServer: Xephyr's
    std::unique_ptr<Impl> impl;
    class SlowWindowManager;
    std::unique_ptr<SlowWindowManager> slowWindowManager;
    class TestTray;
    std::unique_ptr<TestTray> testTray;
};

/** The folder the desktop tests leave their screenshots in. */
std::string shotsFolder();
} // namespace sorvik::desktop
