#pragma once

// The real program on a test desktop, as a user starts it, with emulated interfaces.

#include "Desktop.h"
#include "Pages.h"

namespace sorvik::desktop
{
/**
    A user's own folders: a home with settings and a private runtime folder (mode 0700).
    A runtime folder cleared before the program starts is none: XDG_RUNTIME_DIR is not set.
*/
struct UserFolders
{
    struct Settings
    {
        bool tourSeen = true;          // the first-run tour would lie over the page
        bool automaticUpdates = false; // the automatic check would open its offer after 30 s
    };

    explicit UserFolders (const std::string& under, Settings settings);
    explicit UserFolders (const std::string& under)
        : UserFolders (under, Settings{})
    {
    }

    std::string home, runtime;
};

/**
    The title bar the program draws on a window itself, where the window manager would put
    buttons on its own title bar that the window does not show (every window but the main
    window; the questions have none): a border of a pixel round the window, the title bar
    inside it at the top, its buttons at its right end (the close button last).
*/
struct OwnTitleBar
{
    static constexpr int border = 1, height = 26;
    static constexpr int buttonWidth = 31; // 1.2 times its height
    // The title bar and border around the window's content, in width and height.
    static constexpr int aroundWidth = 2 * border, aroundHeight = height + 2 * border;

    /** Whether the window has one: it asks the window manager for no title bar, and says which of its actions it
     * offers. */
    static bool of (Desktop& desktop, WindowId w);
};

/** Where a window shows its content: below the title bar it draws itself, where it has one; the whole window otherwise.
 */
Rect contentOf (Desktop& desktop, WindowId w);

/** The size of the page a main window shows: its content's. */
PageSize pageOf (Desktop& desktop, WindowId main);

/** The largest page the main window tells the window manager it may show (0 x 0 where it tells no largest size). */
PageSize toldLargest (Desktop& desktop, WindowId main);

/** Waits until the window has gone: closed, or no longer shown. Whether it went within the deadline. */
bool gone (Desktop& desktop, WindowId w, std::chrono::milliseconds deadline = patience);

/**
    The program's environment: the test's own but for what a start is given here (the
    display, where one is named, the user's folders, the emulated interfaces; the user's
    cache is then below the home) and the NAME=VALUE entries of environment, which take the
    place of the test's own.
*/
std::vector<std::string> programEnvironment (const std::string& display, const UserFolders& user,
                                             const std::string& emulate,
                                             const std::vector<std::string>& environment = {});

/** Where a page's header has its gear, which opens the settings window. */
struct Gear
{
    int x, y;
    PageSize page;
};
inline constexpr Gear kordan2Gear{736, 24, kordan2Page}, kordan6Gear{1264, 33, kordan6Page};

class Tonvane
{
public:
    /**
        Starts the program (TONVANE_DESKTOP_PROGRAM, else the one built beside the tests,
        unless another file is given); environment: NAME=VALUE entries that take the place
        of the test's own.
    */
    Tonvane (Desktop& desktop, const UserFolders& user, const std::string& emulate,
             const std::vector<std::string>& arguments = {}, const std::vector<std::string>& environment = {},
             const std::string& program = programPath());

    static std::string programPath();

    /**
        Follows the program as it starts itself again (after a firmware update): waits for
        this process to end and for another to show the main window, and from then on
        stands for that one (its log goes on in the same file); it is ended with this
        object. Whether the new process came.
    */
    bool followRelaunch();

    ChildProcess& process() noexcept { return *child; }
    int pid() const noexcept { return child->pid(); }
    std::string log() const;

    /** The main window, once it is shown; 0 when it never came. */
    WindowId mainWindow();
    /** The "Emulated interfaces" window. */
    WindowId emulationWindow();
    /** The status item's window once the tray host has taken it in; 0 when it never did. */
    WindowId trayIcon();

    /** Whether the emulation window's switch in that row is ticked (its interface attached); nothing while it is not
     * drawn. */
    std::optional<bool> cableIn (int row);
    /**
        Ticks or unticks the emulation window's switch in that row, as a user does: clicks it
        and waits for its tick to follow (a click the window manager kept for itself is
        made again). Whether the switch shows the wanted state.
    */
    bool setCable (int row, bool attached);
    /** The settings window, opened from the page header's gear as a user does; 0 when it never came. */
    WindowId openSettings (Gear gear = kordan2Gear);
    /**
        Opens a section of the settings window as a user does: clicks its header and waits
        until the section has opened all the way, the headers below it come to rest at the
        window's bottom. A click the window did not take is made again. Whether it is open.
        A Kordan 2's window has three sections (0 "Audio", 1 "LEDs", 2 "Custom button"), a
        Kordan 6's two (0 "General", 1 "Channel mapping info").
    */
    bool openSettingsSection (WindowId settings, int section, int sections = 3);
    /** Where the settings window's section headers are now: the top of each, from the top down. */
    std::vector<int> settingsHeaderTops (WindowId settings);

    /** Moves the mouse off every window of the program, to the screen's bottom left corner. */
    void parkMouse();

    /** A point of the shown page (at its natural size) on the screen, as the main window fits the page in. */
    std::pair<int, int> onPage (int x, int y, PageSize page);
    void clickOnPage (int x, int y, PageSize page);

private:
    Desktop& desktop;
    std::string logFile;
    std::unique_ptr<ChildProcess> child;
};
} // namespace sorvik::desktop
