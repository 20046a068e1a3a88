// The status item and the program's one instance: a window closed to the tray only where
// the tray shows the icon, and a later start that brings the window back.
#include "Program.h"

#include <gtest/gtest.h>

namespace sorvik::desktop
{
TEST (DesktopTray, withATrayThatNeverTakesTheIconInClosingTheWindowQuits)
{
    Desktop desktop ({.tray = Desktop::Tray::selectionOnly});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();

    desktop.requestClose (main);
    EXPECT_EQ (program.process().waitForExit (patience), 0)
        << (desktop.viewable (main) ? "closing did nothing" : "the window went, the program stays out of reach") << "\n"
        << program.log();
}

TEST (DesktopTray, withATrayThatShowsTheIconClosingHidesTheWindowAndTheIconBringsItBack)
{
    Desktop desktop ({.tray = Desktop::Tray::embedding});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();
    const auto icon = program.trayIcon();
    ASSERT_NE (icon, 0u) << "the tray never took the icon in";
    const auto shown = desktop.settledBounds (main);

    desktop.requestClose (main);
    ASSERT_TRUE (waitFor ([&] { return ! desktop.viewable (main); }, patience));
    EXPECT_TRUE (program.process().running());

    const auto area = desktop.bounds (icon);
    desktop.click (area.centreX(), area.centreY());
    ASSERT_TRUE (waitFor ([&] { return desktop.viewable (main); }, patience)) << "a click on the icon shows nothing";
    EXPECT_EQ (toString (desktop.settledBounds (main)), toString (shown)) << "shown again elsewhere";
}

TEST (DesktopTray, aSecondStartShowsTheHiddenWindowAndEnds)
{
    Desktop desktop ({.tray = Desktop::Tray::embedding});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();
    ASSERT_NE (program.trayIcon(), 0u);
    desktop.requestClose (main);
    ASSERT_TRUE (waitFor ([&] { return ! desktop.viewable (main); }, patience));

    Tonvane second (desktop, user, "kordan2");
    EXPECT_EQ (second.process().waitForExit (patience), 0) << second.log();
    EXPECT_TRUE (waitFor (
        [&]
        {
            const auto stacking = desktop.stackingOrder();
            return desktop.viewable (main) && ! stacking.empty() && stacking.back() == main &&
                   desktop.activeWindow() == main;
        },
        patience))
        << "the running instance's window stays hidden";
    EXPECT_TRUE (program.process().running()) << "one instance runs on";
}
} // namespace sorvik::desktop
