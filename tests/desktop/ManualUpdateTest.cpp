// The manual firmware update as a user meets it: a file picked in the desktop's file
// dialog goes into the interface while the window's bar and percentage follow the blocks,
// the window manager's close changes nothing, and "Relaunch app" starts the program again,
// meeting the interface with its new firmware; a cable pulled meanwhile in "Emulated
// interfaces" fails the transfer.
#include "UpdateFlows.h"

#include <gtest/gtest.h>

#include <memory>

namespace sorvik::desktop
{
namespace
{
    using namespace updates;
} // namespace

TEST (DesktopManualUpdate, theBarAndItsPercentageFollowTheBlocksAndRelaunchAppShowsTheNewFirmware)
{
    Desktop desktop ({});
    const auto newFirmware = kordan6VersionRowsOf (desktop, "2.4.0");
    ASSERT_GT (newFirmware.width, 0) << "the settings of a Kordan 6 at 2.4.0 never opened";

    UserFolders user (desktop.folder());
    std::unique_ptr<Tonvane> started;
    WindowId window = 0;
    ASSERT_NO_FATAL_FAILURE (startManualUpdate (desktop, user, started, window));
    auto& program = *started;

    // The Kordan 6 restarts in its update mode for seconds, with the bar at its start, and
    // then the bar follows the blocks as they go in. The line under the bar holds the
    // percentage alone all the while.
    ASSERT_TRUE (waitFor ([&] { return windowDrawn (desktop, window); }, patience));
    EXPECT_LT (barFilled (desktop, window), 0.05);
    desktop.saveScreenshot ("manual-update-started");
    double partly = 0.0;
    int reach = 0;
    ASSERT_TRUE (waitFor (
        [&]
        {
            reach = std::max (reach, lineReach (desktop, window));
            const auto filled = barFilled (desktop, window);
            if (filled > 0.05 && filled < 0.95)
                partly = filled;
            return partly > 0.0 || buttonShown (desktop, window);
        },
        2 * patience, 10ms))
        << "the bar never showed part of the download";
    ASSERT_GT (partly, 0.0) << "the bar jumped to its end";
    EXPECT_GT (reach, 0) << "the line under the bar stayed empty";
    EXPECT_LT (reach, 60) << "the line under the bar held more than the percentage";
    desktop.saveScreenshot ("manual-update-under-way");

    // Over: "Relaunch app", and the program starts again.
    ASSERT_TRUE (waitFor ([&] { return buttonShown (desktop, window); }, 2 * patience)) << program.log();
    desktop.saveScreenshot ("manual-update-relaunch-app");
    EXPECT_NE (program.log().find ("Firmware download succeeded"), std::string::npos) << program.log();
    ASSERT_TRUE (pressWhenShown (desktop, window, patience)) << program.log();
    ASSERT_TRUE (program.followRelaunch()) << "no new instance came\n" << program.log();
    ASSERT_NE (program.mainWindow(), 0u) << program.log();

    // The new instance meets the interface with its new firmware: no prompt, and its
    // settings name the version.
    const auto shown = kordan6VersionRows (desktop, program, "manual-update-relaunched");
    ASSERT_GT (shown.width, 0) << "the relaunched page's settings never opened\n" << program.log();
    EXPECT_TRUE (sameRows (shown, newFirmware, "manual-update-version"))
        << "the relaunched page names another firmware: " << desktop.saveScreenshot ("manual-update-other-version");
}

TEST (DesktopManualUpdate, theWindowManagersCloseDuringTheDownloadChangesNothingAndRelaunchAppStartsTheProgramAgain)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    std::unique_ptr<Tonvane> started;
    WindowId window = 0;
    ASSERT_NO_FATAL_FAILURE (startManualUpdate (desktop, user, started, window));
    auto& program = *started;
    ASSERT_TRUE (waitFor ([&] { return barFilled (desktop, window) > 0.05; }, 2 * patience))
        << "the download never began\n"
        << program.log();

    // The window manager's close is not answered: the window goes on following the
    // download, its message as it was.
    const auto area = contentOf (desktop, window);
    const Rect message{area.x + 95, area.y + 80, 320, 40}; // below the percentage
    const auto said = desktop.capture (message);
    const auto filled = barFilled (desktop, window);
    desktop.requestClose (window);
    ASSERT_TRUE (waitFor ([&] { return barFilled (desktop, window) > filled + 0.1 || buttonShown (desktop, window); },
                          2 * patience))
        << "the window stopped following the download\n"
        << program.log();
    EXPECT_TRUE (samePicture (desktop.capture (message), said))
        << "closing during the download changed the window: " << desktop.saveScreenshot ("manual-update-closing");
    EXPECT_TRUE (desktop.exists (window) && desktop.viewable (window)) << "closing ended the window";

    // Once the download is over the window waits for its button; "Relaunch app" starts the program again.
    ASSERT_TRUE (waitFor ([&] { return buttonShown (desktop, window); }, 2 * patience))
        << "the window ended without its button\n"
        << program.log();
    EXPECT_NE (program.log().find ("Firmware download succeeded"), std::string::npos) << program.log();
    ASSERT_TRUE (pressWhenShown (desktop, window, patience)) << program.log();
    ASSERT_TRUE (program.followRelaunch()) << "no new instance came\n" << program.log();
    ASSERT_NE (program.mainWindow(), 0u) << program.log();

    // The new instance meets the interface with its new firmware: its page no longer asks
    // for an update, so the page header's settings open.
    EXPECT_GT (kordan6VersionRows (desktop, program, "manual-update-closed-relaunched").width, 0) << program.log();
}

TEST (DesktopManualUpdate, aCablePulledInTheEmulationWindowDuringTheTransferFailsItAndTheWindowSaysSo)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    std::unique_ptr<Tonvane> started;
    WindowId window = 0;
    // Its flash stalls a quarter into the transfer until the cable is pulled: the user's pull
    // comes during the transfer however long they, or a busy machine, take to make it.
    ASSERT_NO_FATAL_FAILURE (
        startManualUpdate (desktop, user, started, window, Tonvane::programPath(), {}, "kordan6-flash-stalls@2.2.4"));
    auto& program = *started;
    ASSERT_TRUE (waitFor ([&] { return windowDrawn (desktop, window); }, patience));
    const auto area = contentOf (desktop, window);
    const Rect message{area.x + 95, area.y + 80, 320, 40}; // the warning not to unplug the interface
    const auto warning = desktop.capture (message);

    // The Kordan 6 restarts in its update mode, and the blocks go in up to the stall; then
    // the user pulls the cable in "Emulated interfaces", while the update window is open.
    ASSERT_TRUE (waitFor ([&] { return barFilled (desktop, window) > 0.05; }, 2 * patience))
        << "the transfer never began\n"
        << program.log();
    ASSERT_TRUE (program.setCable (0, false)) << "the switch took no click while the update window was open";
    ASSERT_TRUE (waitFor ([&] { return buttonShown (desktop, window); }, 2 * patience))
        << "the window never showed its button\n"
        << program.log();
    desktop.saveScreenshot ("manual-update-cable-pulled");

    // The transfer failed: "Close", and the failure in place of the warning.
    EXPECT_NE (program.log().find ("Firmware download failed"), std::string::npos) << program.log();
    EXPECT_EQ (program.log().find ("Firmware download succeeded"), std::string::npos) << program.log();
    EXPECT_FALSE (samePicture (desktop.capture (message), warning)) << "the window still warns as it did";
    EXPECT_EQ (program.cableIn (0), false) << "the cable went back in by itself";
}
} // namespace sorvik::desktop
