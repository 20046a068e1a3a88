// The status item and the program's one instance: a window closed to the tray only where
// the tray shows the icon where it can be clicked, and otherwise a close that quits, every
// time; a window hidden behind the icon that comes back when the tray goes; a later start
// that brings the window back.
#include "Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace sorvik::desktop
{
namespace
{
    /** What can be seen of a docked icon: its window, cut by the cell the tray holds it in. */
    Rect cellOf (Desktop& desktop, WindowId icon)
    {
        const auto own = desktop.bounds (icon), cell = desktop.bounds (desktop.parentOf (icon));
        const int left = std::max (own.x, cell.x), top = std::max (own.y, cell.y);
        return {left, top, std::min (own.right(), cell.right()) - left, std::min (own.bottom(), cell.bottom()) - top};
    }

    bool usableSquare (const Rect& cell)
    {
        return cell.width >= 16 && cell.width == cell.height;
    }

    const char* nameOf (Desktop::Tray tray)
    {
        switch (tray)
        {
            case Desktop::Tray::none: return "noTray";
            case Desktop::Tray::trayer: return "trayer";
            case Desktop::Tray::tint2: return "tint2";
            case Desktop::Tray::leavesIconsOut: return "aTrayThatLeavesIconsOut";
            case Desktop::Tray::narrowCells: return "aTrayOfNarrowCells";
        }
        return "?";
    }
} // namespace

/** The trays and cases by name, in the tests' names. */
void PrintTo (Desktop::Tray tray, std::ostream* out)
{
    *out << nameOf (tray);
}

class DesktopTrayShowing : public ::testing::TestWithParam<Desktop::Tray>
{
};

TEST_P (DesktopTrayShowing, theIconInAUsableSquareOverTheTraysGroundWhereClosingHidesTheWindowAndAClickBringsItBack)
{
    Desktop desktop ({.tray = GetParam()});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();
    const auto icon = program.trayIcon();
    ASSERT_NE (icon, 0u) << "the tray never took the icon in";
    Rect cell;
    EXPECT_TRUE (waitFor ([&] { return usableSquare (cell = cellOf (desktop, icon)); }, patience))
        << "the icon's cell: " << toString (cell);

    // Its ground is the tray's: a corner shows what the tray shows beside the cell, and
    // the knob is drawn in the middle.
    const Rect around{cell.x - 1, cell.y, cell.width + 1, cell.height};
    Pixels seen;
    const bool grounded = waitFor (
        [&]
        {
            seen = desktop.capture (around);
            return seen.width == around.width && seen.at (1, 0) == seen.at (0, 0) &&
                   seen.at (1, cell.height - 1) == seen.at (0, cell.height - 1) &&
                   seen.at (1 + cell.width / 2, cell.height / 2) != seen.at (0, cell.height / 2);
        },
        patience);
    seen.savePng (shotsFolder() + "/tray-icon-" + nameOf (GetParam()) + ".png");
    EXPECT_TRUE (grounded) << "the icon's ground is not the tray's";
    if (GetParam() == Desktop::Tray::tint2)
    {
        EXPECT_EQ (seen.at (1, 0), Desktop::tint2Colour);
    }

    const auto shown = desktop.settledBounds (main);
    desktop.requestClose (main);
    ASSERT_TRUE (waitFor ([&] { return ! desktop.viewable (main); }, patience)) << "closing did nothing\n"
                                                                                << program.log();
    EXPECT_TRUE (program.process().running());

    desktop.click (cell.centreX(), cell.centreY());
    ASSERT_TRUE (waitFor ([&] { return desktop.viewable (main); }, patience)) << "a click on the icon shows nothing";
    EXPECT_EQ (toString (desktop.settledBounds (main)), toString (shown)) << "shown again elsewhere";
}

INSTANTIATE_TEST_SUITE_P (Trays, DesktopTrayShowing, ::testing::Values (Desktop::Tray::trayer, Desktop::Tray::tint2),
                          [] (const auto& info) { return nameOf (info.param); });

/** Where no tray shows the icon where it can be clicked: closing quits, at once or once the tray has answered. */
struct QuittingCase
{
    Desktop::Tray tray;
    bool afterTheAnswer; // closed once the log says that the tray does not show the icon, else as soon as it opens
};

void PrintTo (const QuittingCase& c, std::ostream* out)
{
    *out << nameOf (c.tray) << (c.afterTheAnswer ? ", closed once it has answered" : ", closed at once");
}

class DesktopTrayQuitting : public ::testing::TestWithParam<QuittingCase>
{
};

TEST_P (DesktopTrayQuitting, closingTheWindowQuits)
{
    Desktop desktop ({.tray = GetParam().tray});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();
    if (GetParam().afterTheAnswer)
    {
        ASSERT_TRUE (waitFor ([&] { return program.log().find ("does not show Tonvane's icon") != std::string::npos; },
                              patience))
            << program.log();
    }

    desktop.requestClose (main);
    EXPECT_EQ (program.process().waitForExit (patience), 0)
        << (desktop.viewable (main) ? "closing did nothing" : "the window went, the program stays out of reach") << "\n"
        << program.log();
}

INSTANTIATE_TEST_SUITE_P (Trays, DesktopTrayQuitting,
                          ::testing::Values (QuittingCase{Desktop::Tray::none, false},
                                             QuittingCase{Desktop::Tray::leavesIconsOut, false},
                                             QuittingCase{Desktop::Tray::narrowCells, true}),
                          [] (const auto& info) {
                              return std::string (nameOf (info.param.tray)) +
                                     (info.param.afterTheAnswer ? "OnceItHasAnswered" : "AtOnce");
                          });

TEST (DesktopTray, aTrayThatComesLaterTakesTheIconAndTheHiddenWindowComesBackWhenTheTrayGoes)
{
    Desktop desktop ({.tray = Desktop::Tray::none});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();

    desktop.startTray (Desktop::Tray::tint2);
    const auto icon = program.trayIcon();
    ASSERT_NE (icon, 0u) << "the tray that came never took the icon in\n" << program.log();
    ASSERT_TRUE (waitFor ([&] { return usableSquare (cellOf (desktop, icon)); }, patience));
    desktop.requestClose (main);
    ASSERT_TRUE (waitFor ([&] { return ! desktop.viewable (main); }, patience)) << program.log();

    desktop.stopTray();
    EXPECT_TRUE (waitFor ([&] { return desktop.viewable (main); }, patience))
        << "the window stays hidden behind an icon that went with its tray\n"
        << program.log();
    EXPECT_EQ (desktop.dockedWindowOf (program.pid()), 0u);

    desktop.requestClose (main);
    EXPECT_EQ (program.process().waitForExit (patience), 0) << "without a tray closing quits\n" << program.log();
}

TEST (DesktopTray, aSecondStartShowsTheHiddenWindowAndEnds)
{
    Desktop desktop ({.tray = Desktop::Tray::tint2});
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
