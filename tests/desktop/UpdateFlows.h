#pragma once

// What the firmware update tests do on the desktop: read the update windows' bar and
// lines, press their button as soon as it shows, pick a file in the desktop's file
// dialog, and read the firmware version a Kordan 6 page holds in its settings.

#include "Looks.h"
#include "Program.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace sorvik::desktop::updates
{
inline bool isAccent (std::uint32_t c)
{
    const auto r = c >> 16, g = (c >> 8) & 0xff, b = c & 0xff;
    return g > 150 && r > 100 && r < 200 && b < 80;
}

/** How much of an update window's progress bar (x 99, y 48, 295 x 8 in the window) is filled. */
inline double barFilled (Desktop& desktop, WindowId window)
{
    const auto area = contentOf (desktop, window);
    const auto row = desktop.capture ({area.x + 99, area.y + 52, 295, 1});
    return static_cast<double> (std::count_if (row.rgb.begin(), row.rgb.end(), isAccent)) / 295.0;
}

/** Whether an update window has been drawn: its emblem (x 24, y 22, 48 x 48 in the window) shows. */
inline bool windowDrawn (Desktop& desktop, WindowId window)
{
    const auto area = contentOf (desktop, window);
    const auto emblem = desktop.capture ({area.x + 24, area.y + 22, 48, 48});
    return std::count_if (emblem.rgb.begin(), emblem.rgb.end(), isAccent) > 100;
}

/**
    How far to the right the line under an update window's bar (x 94, y 58, 300 x 25 in
    the window) holds text: "37%" ends within 40 pixels, a sentence reaches far beyond.
*/
inline int lineReach (Desktop& desktop, WindowId window)
{
    const auto area = contentOf (desktop, window);
    const auto line = desktop.capture ({area.x + 94, area.y + 60, 300, 14});
    const auto ground = line.at (line.width - 1, 0);
    int reach = 0;
    for (int y = 0; y < line.height; ++y)
        for (int x = 0; x < line.width; ++x)
            if (line.at (x, y) != ground)
                reach = std::max (reach, x + 1);
    return reach;
}

/** Whether an update window's button (x 258, y 134, 152 x 32 in the window) is shown. */
inline bool buttonShown (Desktop& desktop, WindowId window)
{
    const auto area = contentOf (desktop, window);
    const auto button = desktop.capture ({area.x + 258 + 8, area.y + 134 + 4, 12, 4});
    return std::all_of (button.rgb.begin(), button.rgb.end(), isAccent);
}

/**
    How much text an update window's button carries: its dark pixels, the letters on the
    accent ground. "Install update" carries well over half as much again as "Download",
    "Cancel" less than it.
*/
inline int buttonInk (Desktop& desktop, WindowId window)
{
    const auto area = contentOf (desktop, window);
    const auto button = desktop.capture ({area.x + 258 + 4, area.y + 134 + 4, 152 - 8, 32 - 8});
    return static_cast<int> (std::count_if (
        button.rgb.begin(), button.rgb.end(),
        [] (std::uint32_t c) { return (c >> 16) < 100 && ((c >> 8) & 0xff) < 100 && (c & 0xff) < 100; }));
}

/**
    Presses an update window's button as soon as it shows, as a user waiting for it does,
    until the window has gone; never clicks where the window no longer is. Whether it went.
*/
inline bool pressWhenShown (Desktop& desktop, WindowId window, std::chrono::milliseconds deadline)
{
    const auto gone = [&] { return ! desktop.exists (window) || ! desktop.viewable (window); };
    return waitFor (
        [&]
        {
            if (gone())
                return true;
            if (buttonShown (desktop, window))
            {
                const auto area = contentOf (desktop, window);
                desktop.click (area.x + 258 + 76, area.y + 134 + 16);
                waitFor (gone, 2s);
            }
            return gone();
        },
        deadline, 100ms);
}

/** A stand-in for the desktop's file dialog (zenity) that picks file, in a folder of its own; that folder. */
inline std::string fileDialogPicking (const std::string& folder, const std::string& file)
{
    const auto bin = folder + "/bin";
    ::mkdir (bin.c_str(), 0755);
    std::ofstream (bin + "/zenity") << "#!/bin/sh\necho '" << file << "'\nexit 0\n";
    ::chmod ((bin + "/zenity").c_str(), 0755);
    return bin;
}

/** The environment entry that puts the stand-in file dialog first on the program's path. */
inline std::string pathWith (const std::string& bin)
{
    const char* path = std::getenv ("PATH");
    return "PATH=" + bin + ":" + (path != nullptr ? path : "");
}

/** Makes a firmware file with the program's own tool; its path. */
inline std::string firmwareFile (Desktop& desktop, const std::string& model, const std::string& version)
{
    const auto file = desktop.folder() + "/" + model + "-" + version + ".dfu";
    const auto made = std::system (
        (std::string (TONVANE_MAKE_DFU) + " " + model + " " + version + " '" + file + "' >/dev/null").c_str());
    return made == 0 ? file : std::string();
}

/** Picks file after "Manual update" on the firmware prompt of a Kordan 6 whose firmware is too old; its window. */
inline WindowId openManualUpdate (Desktop& desktop, Tonvane& program)
{
    WindowId window = 0;
    for (int attempt = 0; attempt < 3 && window == 0; ++attempt)
    {
        program.clickOnPage (640, 430, kordan6Page);
        window = desktop.waitForWindow ("Software update", program.pid());
    }
    return window;
}

/**
    A Kordan 6 at 2.2.4 (or the interface emulate names) whose desktop file dialog picks a
    file of firmware 2.4.0 (the program's file given, or the one built beside the tests,
    with further environment entries given); none when the file cannot be made.
*/
inline std::unique_ptr<Tonvane> startPickingNewFirmware (Desktop& desktop, UserFolders& user,
                                                         const std::string& programFile = Tonvane::programPath(),
                                                         std::vector<std::string> environment = {},
                                                         const std::string& emulate = "kordan6@2.2.4")
{
    const auto file = firmwareFile (desktop, "kordan6", "2.4.0");
    if (file.empty())
        return nullptr;
    environment.push_back (pathWith (fileDialogPicking (desktop.folder(), file)));
    return std::make_unique<Tonvane> (desktop, user, emulate, std::vector<std::string>{}, environment, programFile);
}

/** startPickingNewFirmware, its main window, then openManualUpdate: the program and its update window. */
inline void startManualUpdate (Desktop& desktop, UserFolders& user, std::unique_ptr<Tonvane>& program, WindowId& window,
                               const std::string& programFile = Tonvane::programPath(),
                               const std::vector<std::string>& environment = {},
                               const std::string& emulate = "kordan6@2.2.4")
{
    program = startPickingNewFirmware (desktop, user, programFile, environment, emulate);
    ASSERT_NE (program, nullptr) << "the firmware file could not be made: " << TONVANE_MAKE_DFU << " failed";
    ASSERT_NE (program->mainWindow(), 0u) << program->log();
    window = openManualUpdate (desktop, *program);
    ASSERT_NE (window, 0u) << program->log();
}

/**
    The rows of a Kordan 6 page's settings that name the program's version and the
    interface's firmware ("TONVANE version 5.2.2", "KORDAN 6 firmware version 2.4.0"), as
    a user reads them: the settings opened by the page header's gear, looked at once they
    are still (and left in the shots folder as shot, if named), and closed again. Every
    device event closes open dialogs, and a program started anew may still hear of its
    interfaces settling: settings closed before their rows were read are opened again.
    Empty when the settings never stayed open.
*/
inline Pixels kordan6VersionRows (Desktop& desktop, Tonvane& program, const std::string& shot = {})
{
    Pixels seen;
    const auto read = [&]
    {
        WindowId settings = 0;
        waitFor (
            [&]
            {
                program.clickOnPage (1265, 33, kordan6Page);
                return (settings = desktop.waitForWindow ("Settings", program.pid(), 1s)) != 0;
            },
            patience, 500ms);
        if (settings == 0)
            return false;
        program.parkMouse();
        // Drawn and in view once its "Check for updates" shows, below those rows.
        const auto drawn = [&]
        {
            const auto area = contentOf (desktop, settings);
            const auto button = desktop.capture ({area.x + area.width / 2 + 25, area.y + 137, 6, 14});
            return std::all_of (button.rgb.begin(), button.rgb.end(), isAccent);
        };
        if (! waitFor (drawn, patience))
            return false;
        // The right column's first two rows, below the title band.
        const auto rows = [&]
        {
            const auto area = contentOf (desktop, settings);
            return desktop.capture ({area.x + area.width / 2 + 22, area.y + 65, area.width / 2 - 42, 60});
        };
        // A window is painted in parts as the server asks for them, and a part not yet
        // painted still shows the page beneath: the rows count once their right end,
        // past the longest text, shows the column's ground, as beside the buttons.
        const auto painted = [&] (const Pixels& now)
        {
            const auto area = contentOf (desktop, settings);
            const auto ground = desktop.capture ({area.x + area.width - 15, area.y + 137, 1, 1});
            if (ground.rgb.empty() || now.width < 60)
                return false;
            for (int y = 0; y < now.height; ++y)
                for (int x = now.width - 60; x < now.width; ++x)
                    if (now.at (x, y) != ground.rgb.front())
                        return false;
            return true;
        };
        seen = rows();
        const bool settled = waitFor (
            [&]
            {
                auto now = rows();
                const bool still = samePicture (now, seen) && painted (now);
                seen = std::move (now);
                return still;
            },
            patience, 200ms);
        // Closed while the rows were read: a window on its way out may still exist, unmapped,
        // and the page then shows where its button was.
        if (! settled || ! desktop.exists (settings) || ! desktop.viewable (settings) || ! drawn())
            return false;
        if (! shot.empty())
            desktop.saveScreenshot (shot);
        desktop.requestClose (settings);
        gone (desktop, settings);
        return true;
    };
    if (! waitFor (read, 2 * patience, 500ms))
        return {};
    return seen;
}

/** What a fresh Kordan 6 page shows in those rows with firmware version, started on its own for it. */
inline Pixels kordan6VersionRowsOf (Desktop& desktop, const std::string& version)
{
    UserFolders user (desktop.folder() + "/reference-" + version);
    Tonvane program (desktop, user, "kordan6@" + version);
    if (program.mainWindow() == 0)
        return {};
    return kordan6VersionRows (desktop, program);
}

/** Whether rows show what expected shows; when not, both are left in the shots folder as NAME-shown and NAME-expected.
 */
inline bool sameRows (const Pixels& rows, const Pixels& expected, const std::string& name)
{
    if (samePicture (rows, expected))
        return true;
    rows.savePng (shotsFolder() + "/" + name + "-shown.png");
    expected.savePng (shotsFolder() + "/" + name + "-expected.png");
    return false;
}

/** The part of the program's log written since it was at length from. */
inline std::string logSince (const Tonvane& program, std::size_t from)
{
    const auto log = program.log();
    return from < log.size() ? log.substr (from) : std::string();
}
} // namespace sorvik::desktop::updates
