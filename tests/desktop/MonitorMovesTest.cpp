// Moves between two monitors side by side, as RandR lists them on a real desktop (Xorg's
// dummy driver: 1920 x 1080, and 1280 x 800 to its right): a move onto the other monitor
// sizes the main window anew once, to the same size every time and within a pixel of the
// page's shape, whatever the window manager makes of the sizes it is asked for; a move onto
// the larger one leaves the size as it is. One monitor holds the window, and both its limits
// and its place come from that one. A window moved where no monitor shows its title bar comes
// back whole onto the nearest.
#include "Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sorvik::desktop
{
namespace
{
    constexpr Rect large{0, 0, 1920, 1080}, small{1920, 0, 1280, 800};

    /** The desktop of two RandR outputs, or nothing (and why) where Xorg cannot run here. */
    std::unique_ptr<Desktop> twoMonitors (Desktop::Manager manager, std::string& whyNot)
    {
        try
        {
            return std::make_unique<Desktop> (Desktop::Options{.windowManager = manager,
                                                               .secondWidth = small.width,
                                                               .secondHeight = small.height,
                                                               .server = Desktop::Server::xorgDummy});
        }
        catch (const Desktop::ServerUnavailable& e)
        {
            whyNot = std::string ("two RandR outputs need Xorg's dummy driver, which cannot start here: ") + e.what();
            return nullptr;
        }
    }

    std::string toString (const std::vector<PageSize>& sizes)
    {
        std::string text;
        for (const auto& s : sizes)
            text += " " + std::to_string (s.width) + "x" + std::to_string (s.height);
        return text;
    }

    /** Within a pixel of the page's shape, in width or in height. */
    bool inShape (PageSize size, PageSize page)
    {
        const double ratio = static_cast<double> (page.width) / page.height;
        return std::abs (size.height - size.width / ratio) <= 1.0 || std::abs (size.width - size.height * ratio) <= 1.0;
    }

    /** Every size the page shows, from the one given on (the one it has by default). */
    struct SizesSeen
    {
        SizesSeen (Desktop& d, WindowId w)
            : SizesSeen (d, w, pageOf (d, w))
        {
        }

        SizesSeen (Desktop& d, WindowId w, PageSize from)
            : desktop (d)
            , main (w)
            , sizes{from}
        {
        }

        void look()
        {
            if (const auto now = pageOf (desktop, main); now != sizes.back())
                sizes.push_back (now);
        }

        /**
            Looks until the window tells largest, the program's sign that it has taken the
            monitor's limits, and shown() holds for the size it shows; whether it did within
            the patience. The program sizes the window a second after the move (longer on a
            busy machine), and the window manager answers that in its own time.
        */
        bool until (PageSize largest, const std::function<bool (PageSize)>& shown)
        {
            return waitFor (
                [&]
                {
                    look();
                    return toldLargest (desktop, main) == largest && shown (sizes.back());
                },
                patience, 5ms);
        }

        Desktop& desktop;
        WindowId main;
        std::vector<PageSize> sizes;
    };

    enum class Mover
    {
        xdotool,  // xdotool windowmove, as a script or another program moves it
        titleBar, // a drag on the title bar the window draws itself
    };

    struct Moves
    {
        const char* name;
        Desktop::Manager manager;
        Mover mover;
    };

    void PrintTo (const Moves& m, std::ostream* out)
    {
        *out << m.name;
    }

    /** Moves the window's top left corner to x, y as the mover does, looking all along; whether it came there. */
    bool move (SizesSeen& seen, Mover mover, int x, int y)
    {
        auto& desktop = seen.desktop;
        const auto main = seen.main;
        const auto arrived = [&]
        {
            seen.look();
            const auto b = desktop.bounds (main);
            return std::abs (b.x - x) <= 2 && std::abs (b.y - y) <= 2;
        };
        if (mover == Mover::xdotool)
        {
            ChildProcess xdotool (
                {"/usr/bin/xdotool", "windowmove", std::to_string (main), std::to_string (x), std::to_string (y)},
                {"DISPLAY=" + desktop.display()}, desktop.folder() + "/xdotool.log");
            return xdotool.waitForExit (patience) == 0 && waitFor (arrived, patience, 5ms);
        }
        // Held a third along the title bar, away from its buttons at the right end.
        const auto b = desktop.bounds (main);
        const int alongX = b.width / 3, alongY = OwnTitleBar::border + OwnTitleBar::height / 2;
        return desktop.drag (b.x + alongX, b.y + alongY, x + alongX, y + alongY, arrived);
    }

    class DesktopMonitorMoves : public ::testing::TestWithParam<Moves>
    {
    };
} // namespace

TEST_P (DesktopMonitorMoves, eachMoveOntoTheSmallerMonitorResizesTheWindowOnceToTheSameSizeInShape)
{
    const auto& m = GetParam();
    std::string whyNot;
    const auto desktop = twoMonitors (m.manager, whyNot);
    if (desktop == nullptr)
        GTEST_SKIP() << whyNot;
    UserFolders user (desktop->folder());
    Tonvane program (*desktop, user, "kordan2");
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();
    desktop->settledBounds (main);

    // 0.9 x 1280 = 1152 wide, 1152 / (773 / 396) = 590 high; 0.9 x 1920 = 1728, 885 high.
    constexpr PageSize onSmall{1152, 590}, onLarge{1728, 885};
    std::vector<PageSize> atRest;
    for (int round = 1; round <= 6; ++round)
    {
        SCOPED_TRACE ("move " + std::to_string (round));
        // Made larger on the large monitor than the small one lets it be, a little wider than
        // the page's exact shape, as a corner drag or a window manager's rounding leaves it
        // (1600 x 819: 819.7 high at the page's shape).
        desktop->requestMoveResize (main, {100, 100, 1600 + OwnTitleBar::aroundWidth, 819 + OwnTitleBar::aroundHeight});
        // (A window manager may give it another size, out of shape: it is put back into shape first.)
        ASSERT_TRUE (waitFor (
            [&]
            {
                const auto page = pageOf (*desktop, main);
                return page.width > onSmall.width + 100 && inShape (page, kordan2Page);
            },
            patience))
            << toString (desktop->bounds (main));
        desktop->settledBounds (main);

        // Until the window has come within the small monitor's limits: any size it shows on
        // the way is one resize too many.
        SizesSeen there (*desktop, main);
        ASSERT_TRUE (move (there, m.mover, 2000, 40)) << toString (desktop->bounds (main));
        const auto fitsTheSmallMonitor = [&] (PageSize shown)
        { return shown.width <= onSmall.width && shown.height <= onSmall.height; };
        EXPECT_TRUE (there.until (onSmall, fitsTheSmallMonitor))
            << "the window tells " << toString (std::vector<PageSize>{toldLargest (*desktop, main)})
            << " at most; the page showed" << toString (there.sizes);
        const auto& sizes = there.sizes;
        EXPECT_EQ (sizes.size(), 2u) << "the page showed" << toString (sizes);
        const auto last = sizes.back();
        EXPECT_TRUE (inShape (last, kordan2Page) && fitsTheSmallMonitor (last) && last.width >= onSmall.width - 2)
            << "the page showed" << toString (sizes);
        atRest.push_back (last);
        EXPECT_EQ (last, atRest.front()) << "at rest after the moves:" << toString (atRest);

        // And back: the large monitor's limits, and the size as it is. Followed on from the
        // last size seen, so that a later resize after the first move shows here too: the
        // program puts a size in shape a third of a second after it came, and applies the
        // move back a second after the move.
        SizesSeen back (*desktop, main, last);
        ASSERT_TRUE (move (back, m.mover, 100, 100)) << toString (desktop->bounds (main));
        EXPECT_TRUE (back.until (onLarge, [] (PageSize) { return true; }))
            << "the window tells " << toString (std::vector<PageSize>{toldLargest (*desktop, main)}) << " at most";
        EXPECT_EQ (back.sizes.size(), 1u) << "the page showed" << toString (back.sizes);
    }
}

INSTANTIATE_TEST_SUITE_P (ByWindowManagerAndMove, DesktopMonitorMoves,
                          ::testing::Values (Moves{"openbox_xdotool", Desktop::Manager::openbox, Mover::xdotool},
                                             Moves{"openbox_titleBarDrag", Desktop::Manager::openbox, Mover::titleBar},
                                             Moves{"fluxbox_xdotool", Desktop::Manager::fluxbox, Mover::xdotool},
                                             Moves{"fluxbox_titleBarDrag", Desktop::Manager::fluxbox, Mover::titleBar}),
                          [] (const ::testing::TestParamInfo<Moves>& info) { return std::string (info.param.name); });

TEST (DesktopMonitorMoves, aWindowLeftAcrossTwoMonitorsTakesItsLimitsAndItsPlaceFromTheOneHoldingMoreOfIt)
{
    std::string whyNot;
    const auto desktop = twoMonitors (Desktop::Manager::none, whyNot);
    if (desktop == nullptr)
        GTEST_SKIP() << whyNot;
    UserFolders user (desktop->folder());
    Tonvane program (*desktop, user, "kordan6");
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();
    const auto before = desktop->settledBounds (main);
    ASSERT_EQ (pageOf (*desktop, main), kordan6Page);

    // 686 of its 1306 pixels on the small monitor, 620 on the large one.
    ASSERT_EQ (before.width, 1306);
    SizesSeen seen (*desktop, main);
    ASSERT_TRUE (move (seen, Mover::xdotool, 1300, 40)) << toString (desktop->bounds (main));
    // 0.9 x 1280 = 1152 wide, 1152 / (1304 / 730) = 644 high.
    constexpr PageSize onSmall{1152, 644};
    EXPECT_TRUE (seen.until (onSmall, [&] (PageSize shown) { return shown == onSmall; }))
        << "the page showed" << toString (seen.sizes);
    // Moved onto it right after the resize (no window manager here moves it).
    EXPECT_TRUE (waitFor (
        [&]
        {
            const auto after = desktop->bounds (main);
            return after.x >= small.x && after.right() <= small.right() && after.y >= small.y &&
                   after.bottom() <= small.bottom();
        },
        patience))
        << toString (desktop->bounds (main)) << " is not on the monitor it was sized for, " << toString (small);
}

namespace
{
    struct OutOfReach
    {
        const char* name;
        int x, y;  // where a script moves the window's top left corner
        Rect onto; // the monitor it comes back onto
    };

    std::string toString (const OutOfReach& o)
    {
        return std::string (o.name) + " (moved to " + std::to_string (o.x) + ", " + std::to_string (o.y) + ")";
    }
} // namespace

TEST (DesktopMonitorMoves, aWindowMovedWhereNoMonitorShowsItsTitleBarComesBackWholeOntoTheNearest)
{
    // Without a window manager nothing else brings it back, and the user cannot reach it.
    std::string whyNot;
    const auto desktop = twoMonitors (Desktop::Manager::none, whyNot);
    if (desktop == nullptr)
        GTEST_SKIP() << whyNot;
    UserFolders user (desktop->folder());
    Tonvane program (*desktop, user, "kordan6");
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();
    desktop->settledBounds (main);

    // One after the other: each comes back to a place of its own, moved no further than it must.
    const OutOfReach moves[] = {
        {"below both", 300, 3000, large},
        {"a pixel on the large one", 1919, 1079, large},
        {"right of both", 5000, 40, small},
        {"on the screen below the small one, on neither", 2500, 900, small},
        {"above and left of both", -3000, -3000, large},
    };
    for (const auto& m : moves)
    {
        SCOPED_TRACE (toString (m));
        ChildProcess xdotool (
            {"/usr/bin/xdotool", "windowmove", std::to_string (main), std::to_string (m.x), std::to_string (m.y)},
            {"DISPLAY=" + desktop->display()}, desktop->folder() + "/xdotool.log");
        ASSERT_EQ (xdotool.waitForExit (patience), 0);
        // Whole on the monitor, at the place nearest to the one it was moved to (at its size by then).
        const auto back = [&]
        {
            const auto b = desktop->bounds (main);
            const int x = std::clamp (m.x, m.onto.x, m.onto.right() - b.width);
            const int y = std::clamp (m.y, m.onto.y, m.onto.bottom() - b.height);
            return b.x == x && b.y == y && b.right() <= m.onto.right() && b.bottom() <= m.onto.bottom();
        };
        EXPECT_TRUE (waitFor (back, patience))
            << toString (desktop->bounds (main)) << " is not back whole on " << toString (m.onto);
    }
    EXPECT_TRUE (program.process().running()) << program.log();
}
} // namespace sorvik::desktop
