// The manual firmware update as a user meets it: a file picked in the desktop's file
// dialog goes into the interface while the window's bar follows it, the window's close
// button is answered, and the interface comes back with its new firmware.
#include "Looks.h"
#include "Program.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace sorvik::desktop
{
namespace
{
    constexpr int k6PageWidth = 1304;

    bool isAccent (std::uint32_t c)
    {
        const auto r = c >> 16, g = (c >> 8) & 0xff, b = c & 0xff;
        return g > 150 && r > 100 && r < 200 && b < 80;
    }

    /** How much of the window's progress bar (x 99, y 48, 295 x 8 in the window) is filled. */
    double barFilled (Desktop& desktop, WindowId window)
    {
        const auto area = contentOf (desktop, window);
        const auto row = desktop.capture ({area.x + 99, area.y + 52, 295, 1});
        return static_cast<double> (std::count_if (row.rgb.begin(), row.rgb.end(), isAccent)) / 295.0;
    }

    /** A stand-in for the desktop's file dialog (zenity) that picks file, in a folder of its own; that folder. */
    std::string fileDialogPicking (const std::string& folder, const std::string& file)
    {
        const auto bin = folder + "/bin";
        ::mkdir (bin.c_str(), 0755);
        std::ofstream (bin + "/zenity") << "#!/bin/sh\necho '" << file << "'\nexit 0\n";
        ::chmod ((bin + "/zenity").c_str(), 0755);
        return bin;
    }
} // namespace

TEST (DesktopManualUpdate, theBarFollowsTheDownloadClosingWaitsForItsEndAndTheInterfaceComesBackWithItsNewFirmware)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    const auto file = desktop.folder() + "/kordan6-2.4.0.dfu";
    ASSERT_EQ (std::system ((std::string (TONVANE_MAKE_DFU) + " kordan6 2.4.0 '" + file + "' >/dev/null").c_str()), 0);
    const auto dialogs = fileDialogPicking (desktop.folder(), file);
    const char* path = std::getenv ("PATH");
    Tonvane program (desktop, user, "kordan6@2.2.4", {}, {"PATH=" + dialogs + ":" + (path != nullptr ? path : "")});
    ASSERT_NE (program.mainWindow(), 0u) << program.log();

    // Its firmware is too old: the page offers the update, "Manual update" among it.
    WindowId window = 0;
    for (int attempt = 0; attempt < 3 && window == 0; ++attempt)
    {
        program.clickOnPage (640, 430, k6PageWidth);
        window = desktop.waitForWindow ("Software update", program.pid());
    }
    ASSERT_NE (window, 0u) << program.log();

    // The bar follows the blocks as they go in.
    double partly = 0.0;
    ASSERT_TRUE (waitFor (
        [&]
        {
            const auto filled = barFilled (desktop, window);
            if (filled > 0.05 && filled < 0.95)
                partly = filled;
            return partly > 0.0 || ! desktop.exists (window);
        },
        2 * patience, 10ms))
        << "the bar never showed part of the download";
    ASSERT_GT (partly, 0.0) << "the bar jumped to its end";
    desktop.saveScreenshot ("manual-update-under-way");

    // Its close button is answered: the window says the download cannot be stopped, and stays.
    const auto area = contentOf (desktop, window);
    const Rect message{area.x + 95, area.y + 74, 320, 50};
    const auto said = desktop.capture (message);
    desktop.requestClose (window);
    EXPECT_TRUE (waitFor ([&] { return ! samePicture (desktop.capture (message), said); }, patience))
        << "closing during the download does nothing visible";
    EXPECT_TRUE (desktop.exists (window) && desktop.viewable (window)) << "a firmware download was cut short";
    desktop.saveScreenshot ("manual-update-closing");

    // Once the update is complete, the window closes as asked.
    ASSERT_TRUE (waitFor ([&] { return ! desktop.exists (window) || ! desktop.viewable (window); }, 2 * patience))
        << program.log();
    EXPECT_NE (program.log().find ("Firmware download succeeded"), std::string::npos) << program.log();

    // The interface is back with its new firmware: its page no longer asks for an update, so the
    // page header's settings open.
    WindowId settings = 0;
    EXPECT_TRUE (waitFor (
        [&]
        {
            program.clickOnPage (1265, 33, k6PageWidth);
            return (settings = desktop.waitForWindow ("Settings", program.pid(), 1s)) != 0;
        },
        2 * patience, 500ms))
        << program.log();
    desktop.saveScreenshot ("manual-update-settings-after");
}
} // namespace sorvik::desktop
