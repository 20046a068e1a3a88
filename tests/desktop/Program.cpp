/*
 * Drives the real program on a test desktop and reads its state as a user would see it.
 * UserFolders writes the settings and runtime folder before a start, and programEnvironment builds
 * the environment from them. Each Tonvane starts a ChildProcess with its own log file, and
 * followRelaunch can later swap in another process. Window lookups poll with waitFor up to
 * patience. Captures and clicks are placed relative to contentOf, which leaves out the title bar
 * the program draws itself, and onPage maps natural page points through fitted.
 */
#include "Program.h"

#include <juce_core/juce_core.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// The test's own environment, which programEnvironment walks entry by entry.
extern char** environ;

namespace sorvik::desktop
{
UserFolders::UserFolders (const std::string& under, Settings settings)
    : home (under + "/home")
    , runtime (under + "/runtime")
{
    const auto data = juce::File (home).getChildFile ("Documents/SORVIK/TONVANE");
    data.createDirectory();
    // With the default Settings this writes onboardingDidNotRunYet "0" and automaticUpdates "0",
    // so the tour stays hidden and no update check runs.
    data.getChildFile ("SORVIK TONVANE.settings")
        .replaceWithText (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n") +
                          "  <VALUE name=\"general.onboardingDidNotRunYet\" val=\"" + (settings.tourSeen ? "0" : "1") +
                          "\"/>\n" + "  <VALUE name=\"general.automaticUpdates\" val=\"" +
                          (settings.automaticUpdates ? "1" : "0") + "\"/>\n</PROPERTIES>\n");
    ::mkdir (runtime.c_str(), 0700);
}

bool OwnTitleBar::of (Desktop& desktop, WindowId w)
{
    const auto hints = desktop.motifHints (w);
    // The window counts as having its own title bar only when both Motif fields are given and the
    // decorations ask for neither all decorations nor a title.
    return hints.functionsGiven && hints.decorationsGiven &&
           (hints.decorations & (MotifHints::allDecorations | MotifHints::title)) == 0;
}

Rect contentOf (Desktop& desktop, WindowId w)
{
    const auto area = desktop.bounds (w);
    if (! OwnTitleBar::of (desktop, w))
        return area;
    constexpr int border = OwnTitleBar::border, top = border + OwnTitleBar::height;
    // With border 1 and height 26, top is 27, so a 400 x 300 window at (100, 50) gives content
    // (101, 77, 398, 272).
    return {area.x + border, area.y + top, area.width - 2 * border, area.height - top - border};
}

bool gone (Desktop& desktop, WindowId w, std::chrono::milliseconds deadline)
{
    // A window that still exists but is unmapped also counts as gone.
    return waitFor ([&] { return ! desktop.exists (w) || ! desktop.viewable (w); }, deadline);
}

std::string Tonvane::programPath()
{
    // The environment variable wins over the path built into the tests.
    if (const char* program = std::getenv ("TONVANE_DESKTOP_PROGRAM"))
        return program;
    return TONVANE_PROGRAM;
}

std::vector<std::string> programEnvironment (const std::string& display, const UserFolders& user,
                                             const std::string& emulate, const std::vector<std::string>& environment)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        // The name is everything before the first '=', or the whole entry when it has none.
        const auto name = entry.substr (0, entry.find ('='));
        // A test entry for this name drops the inherited one, so each name appears once.
        const bool replaced =
            std::any_of (environment.begin(), environment.end(),
                         [&name] (const std::string& e) { return e.substr (0, e.find ('=')) == name; });
        // The user's cache is below the home given, as the test's own would be shared with every other start.
        if (name != "DISPLAY" && name != "HOME" && name != "XDG_RUNTIME_DIR" && name != "XDG_CACHE_HOME" &&
            name.rfind ("TONVANE_", 0) != 0 && ! replaced)
            env.push_back (entry);
    }
    // The given entries come before the start's own variables. TONVANE_EMULATE is always set, even
    // when empty, while DISPLAY is added only when a display is named.
    env.insert (env.end(), environment.begin(), environment.end());
    if (! display.empty())
        env.push_back ("DISPLAY=" + display);
    env.push_back ("HOME=" + user.home);
    if (! user.runtime.empty())
        env.push_back ("XDG_RUNTIME_DIR=" + user.runtime);
    env.push_back ("TONVANE_EMULATE=" + emulate);
    return env;
}

Tonvane::Tonvane (Desktop& d, const UserFolders& user, const std::string& emulate,
                  const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                  const std::string& program)
    : desktop (d)
{
    static int started = 0;
    // The static counter gives each start in this test process its own log, starting at
    // tonvane-1.log.
    logFile = desktop.folder() + "/tonvane-" + std::to_string (++started) + ".log";
    const auto env = programEnvironment (desktop.display(), user, emulate, environment);

    std::vector<std::string> args{program};
    args.insert (args.end(), arguments.begin(), arguments.end());
    // The program starts itself again as a process of its own, whose parent ends at once:
    // it comes to the test, which can then wait for it and end it.
    ::prctl (PR_SET_CHILD_SUBREAPER, 1);
    child = std::make_unique<ChildProcess> (args, env, logFile);
}

bool Tonvane::followRelaunch()
{
    // The old pid is taken before the wait, so the relaunched process can be told apart from it.
    const int old = pid();
    if (! child->waitForExit (patience))
        return false;
    int next = 0;
    waitFor (
        [&]
        {
            // Any process showing the title other than the old one is taken; if several show it,
            // the last one listed wins.
            for (const int p : desktop.programsShowing ("SORVIK TONVANE"))
                if (p != old)
                    next = p;
            return next != 0;
        },
        patience);
    if (next == 0)
        return false;
    // From here on, pid() and running() refer to the adopted process.
    child = std::make_unique<ChildProcess> (next);
    return true;
}

std::string Tonvane::log() const
{
    return juce::File (logFile).loadFileAsString().toStdString();
}

WindowId Tonvane::mainWindow()
{
    WindowId found = 0;
    waitFor (
        [&]
        {
            found = desktop.findWindow ("SORVIK TONVANE", pid());
            // The wait also stops once the child has ended, so a crash costs no full patience.
            return (found != 0 && desktop.viewable (found)) || ! child->running();
        },
        patience);
    // Viewability is checked again because the wait may have ended on timeout or exit.
    return found != 0 && desktop.viewable (found) ? found : 0;
}

WindowId Tonvane::emulationWindow()
{
    return desktop.waitForWindow ("Emulated interfaces", pid());
}

WindowId Tonvane::trayIcon()
{
    WindowId icon = 0;
    // The assignment inside the condition keeps the last id found.
    waitFor ([&] { return (icon = desktop.dockedWindowOf (pid())) != 0; }, patience);
    return icon;
}

namespace
{
    // The rows of switches start below a caption row; each is 30 high, with a margin of 10.
    int rowCentre (int row)
    {
        // Row 0 centres at 10 + 30 + 15 = 55, and row 2 at 115.
        return 10 + 30 * (row + 1) + 15;
    }
} // namespace

std::optional<bool> Tonvane::cableIn (int row)
{
    // The switch's box spans x 14 to 38 and 24 rows about the row's centre: a grey outline,
    // with a white tick inside when it is on.
    const auto area = contentOf (desktop, emulationWindow());
    const auto box = desktop.capture ({area.x + 14, area.y + rowCentre (row) - 12, 24, 24});
    // This takes the lowest of the three channels, so a pixel scores high only when every channel
    // is bright (grey or white).
    const auto brightest = [] (std::uint32_t c) { return std::min ({c & 0xff, (c >> 8) & 0xff, c >> 16}); };
    bool drawn = false, ticked = false;
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x)
        {
            const auto level = brightest (box.at (x, y));
            drawn = drawn || level > 0x50;
            // The outline only needs one pixel above 0x50 anywhere in the box. The tick needs one
            // above 0xd0 inside x 4 to 19, y 6 to 17.
            ticked = ticked || (level > 0xd0 && x >= 4 && x < 20 && y >= 6 && y < 18);
        }
    // Nothing is returned while the box is blank, for example before the window has painted.
    return drawn ? std::optional<bool> (ticked) : std::nullopt;
}

bool Tonvane::setCable (int row, bool attached)
{
    // The switch must be drawn first, or the comparisons below would compare against nothing.
    if (! waitFor ([&] { return cableIn (row).has_value(); }, patience))
        return false;
    // There are up to three clicks. The window's position is read again each time, in case it
    // moved.
    for (int attempt = 0; attempt < 3 && cableIn (row) != attached; ++attempt)
    {
        const auto area = contentOf (desktop, emulationWindow());
        desktop.click (area.x + 60, area.y + rowCentre (row));
        waitFor ([&] { return cableIn (row) == attached; }, patience);
    }
    return cableIn (row) == attached;
}

WindowId Tonvane::openSettings (Gear gear)
{
    // There are three tries, and each one waits up to patience for the window.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        clickOnPage (gear.x, gear.y, gear.page);
        if (const auto w = desktop.waitForWindow ("Settings", pid()))
            return w;
    }
    return 0;
}

namespace
{
    // The settings' section headers, 25 high: closed, one every 45 from the top of the first;
    // the content of an open section pushes the headers below it down to the window's bottom.
    constexpr int firstHeaderTop = 67, headerPitch = 45, headerHeight = 25, lastHeaderTopBelowOpen = 495;
} // namespace

std::vector<int> Tonvane::settingsHeaderTops (WindowId settings)
{
    // Down a column clear of the headers' texts: the runs of the headers' own colour.
    const auto area = contentOf (desktop, settings);
    // This captures a column one pixel wide at x 300, over the whole content height.
    const auto column = desktop.capture ({area.x + 300, area.y, 1, area.height});
    // A column no taller than the first header's top has no headers to find.
    if (column.height <= firstHeaderTop)
        return {};
    // The colour is sampled at the middle of the first header, y 79.
    const auto headerColour = column.at (0, firstHeaderTop + headerHeight / 2);
    std::vector<int> tops;
    for (int y = 0; y < column.height;)
    {
        int end = y;
        while (end < column.height && column.at (0, end) == headerColour)
            ++end;
        // Only runs exactly 25 high count, so larger areas of the same colour are not taken for
        // headers.
        if (end - y == headerHeight)
            tops.push_back (y);
        // The scan always moves at least one row, even where the run was empty.
        y = std::max (end, y + 1);
    }
    return tops;
}

bool Tonvane::openSettingsSection (WindowId settings, int section, int sections)
{
    std::vector<int> open;
    for (int i = 0; i < sections; ++i)
        open.push_back (i <= section ? firstHeaderTop + headerPitch * i
                                     : lastHeaderTopBelowOpen - headerPitch * (sections - 1 - i));
    const auto isOpen = [&] { return settingsHeaderTops (settings) == open; };
    for (int attempt = 0; attempt < 2 && ! isOpen(); ++attempt)
    {
        // Whatever lay over the window (a window that has just gone) has gone too.
        std::vector<int> tops;
        // The wait lasts until exactly that many headers show, so a window lying over this one has
        // gone before the click.
        if (! waitFor ([&] { return static_cast<int> ((tops = settingsHeaderTops (settings)).size()) == sections; },
                       patience))
            return false;
        const auto area = contentOf (desktop, settings);
        // The click lands at the middle of the header's height, at x 220.
        desktop.click (area.x + 220, area.y + tops[static_cast<std::size_t> (section)] + headerHeight / 2);
        waitFor (isOpen, patience);
    }
    return isOpen();
}

void Tonvane::parkMouse()
{
    // This spot is one pixel in from the left edge and two up from the bottom.
    desktop.moveMouse (1, desktop.screenHeight() - 2);
}

std::pair<int, int> Tonvane::onPage (int x, int y, PageSize page)
{
    const auto content = contentOf (desktop, mainWindow());
    const auto [scale, area] = fitted (page, content.width, content.height);
    // Offsets are truncated, not rounded. At scale 0.5 with area.x 10, page x 101 gives 10 + 50 =
    // 60 past the content's left.
    return {content.x + area.x + static_cast<int> (x * scale), content.y + area.y + static_cast<int> (y * scale)};
}

void Tonvane::clickOnPage (int x, int y, PageSize page)
{
    const auto [sx, sy] = onPage (x, y, page);
    desktop.click (sx, sy);
}

PageSize pageOf (Desktop& desktop, WindowId main)
{
    const auto content = contentOf (desktop, main);
    // The content's whole size is taken as the page, with no fitting margin left out.
    return {content.width, content.height};
}

PageSize toldLargest (Desktop& desktop, WindowId main)
{
    const auto hints = desktop.sizeHints (main);
    // The title bar and border are subtracted, so a maximum of 1730 x 995 gives 1728 x 967.
    return hints.hasMaximum
               ? PageSize{hints.maxWidth - OwnTitleBar::aroundWidth, hints.maxHeight - OwnTitleBar::aroundHeight}
               : PageSize{};
}
} // namespace sorvik::desktop
