// The status item and the program's one instance: a window closed to the tray only where
// the tray shows the icon where it can be clicked, and otherwise a close that quits, every
// time; a window hidden behind the icon that comes back when the tray goes; a later start
// that brings the window back; an icon that costs no more when the tray makes its cell huge.
#include "Program.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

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
            case Desktop::Tray::stretchingCells: return "aTrayOfStretchingCells";
        }
        return "?";
    }

    /** The program's resident memory in KiB (VmRSS); 0 once it has gone. */
    long residentKiB (int pid)
    {
        std::ifstream status ("/proc/" + std::to_string (pid) + "/status");
        for (std::string line; std::getline (status, line);)
            if (line.rfind ("VmRSS:", 0) == 0)
                return std::stol (line.substr (6));
        return 0;
    }

    /** The processor time the program has had, in seconds (user and system). */
    double processorSeconds (int pid)
    {
        std::ifstream stat ("/proc/" + std::to_string (pid) + "/stat");
        std::string all ((std::istreambuf_iterator<char> (stat)), std::istreambuf_iterator<char>());
        const auto end = all.rfind (')');
        if (end == std::string::npos)
            return 0;
        // After the name: the state (field 3) and on to utime and stime (fields 14 and 15).
        std::istringstream fields (all.substr (end + 2));
        std::string field;
        for (int i = 3; i < 14; ++i)
            fields >> field;
        long user = 0, system = 0;
        fields >> user >> system;
        return static_cast<double> (user + system) / static_cast<double> (::sysconf (_SC_CLK_TCK));
    }

    /**
        Whether the tray's panel shows the icon within square and over the tray's colour:
        everything that is not the tray's colour lies in the square and spans most of it, and
        the square's corners (the icon's are clear) show the tray.
    */
    bool iconWithin (const Pixels& panel, const Rect& square)
    {
        int left = panel.width, top = panel.height, right = -1, bottom = -1;
        for (int y = 0; y < panel.height; ++y)
            for (int x = 0; x < panel.width; ++x)
                if (panel.at (x, y) != Desktop::testTrayColour)
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                    top = std::min (top, y);
                    bottom = std::max (bottom, y);
                }
        const auto tray = [&] (int x, int y) { return panel.at (x, y) == Desktop::testTrayColour; };
        return right >= 0 && left >= square.x && right < square.right() && top >= square.y &&
               bottom < square.bottom() && right - left >= square.width * 2 / 3 &&
               bottom - top >= square.height * 2 / 3 && tray (square.x, square.y) &&
               tray (square.right() - 1, square.y) && tray (square.x, square.bottom() - 1) &&
               tray (square.right() - 1, square.bottom() - 1);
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

TEST (DesktopTray, aTrayThatSizesTheCellHugeGetsTheIconAtItsAskedSizeCentredOverItsBackgroundAtNoCost)
{
    Desktop desktop ({.tray = Desktop::Tray::stretchingCells});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    ASSERT_NE (program.mainWindow(), 0u) << program.log();
    ASSERT_NE (program.trayIcon(), 0u) << "the tray never took the icon in";

    // The tray names size 24 and its cells lie about the middle of its panel (120 x 26).
    const Rect panel{desktop.screenWidth() - 120, 0, 120, 26}, asked{48, 1, 24, 24};
    Pixels seen;
    ASSERT_TRUE (waitFor ([&] { return iconWithin (seen = desktop.capture (panel), asked); }, patience))
        << "the icon is not drawn in a cell of its size";
    const auto memoryBefore = residentKiB (program.pid());
    const auto processorBefore = processorSeconds (program.pid());
    ASSERT_GT (memoryBefore, 0);

    // A storm of sizes, up to the largest a window can have, and that one last: each resize
    // clears the cell, so only a drawing made after it shows the icon again.
    constexpr int sizes[] = {32767, 23200, 8192, 25, 30000, 1000, 16, 4096};
    constexpr int storm = 400;
    for (int resize = 0; resize < storm; ++resize)
        desktop.resizeTrayCells (sizes[resize % std::size (sizes)]);
    desktop.resizeTrayCells (32767);

    constexpr long allowanceKiB = 256 * 1024; // the icon's drawings are a few KiB: this is a generous bound
    long mostKiB = memoryBefore;
    const bool drawn = waitFor (
        [&]
        {
            mostKiB = std::max (mostKiB, residentKiB (program.pid()));
            if (mostKiB > memoryBefore + allowanceKiB || ! program.process().running())
                return true; // no need to wait on
            return iconWithin (seen = desktop.capture (panel), asked);
        },
        patience);
    const auto processorUsed = processorSeconds (program.pid()) - processorBefore;
    seen.savePng (shotsFolder() + "/tray-icon-" + nameOf (Desktop::Tray::stretchingCells) + ".png");

    ASSERT_TRUE (program.process().running()) << "the program ended\n" << program.log();
    EXPECT_LE (mostKiB, memoryBefore + allowanceKiB) << "resident memory grew from " << memoryBefore << " KiB";
    EXPECT_TRUE (drawn && iconWithin (seen, asked))
        << "the icon is not drawn at its asked size in the middle of the huge cell over the tray's colour";
    EXPECT_LT (processorUsed, 3.0) << "the storm cost " << processorUsed << " s of processor time";
    std::printf ("the storm of %d resizes cost %.2f s of processor time; resident memory %ld KiB before, %ld at most\n",
                 storm + 1, processorUsed, memoryBefore, mostKiB);
}
} // namespace sorvik::desktop
