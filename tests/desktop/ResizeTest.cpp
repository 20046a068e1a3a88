// The main window keeps the shape of the page it shows, and its limits (half the page, 90 %
// of the monitor): through a drag of its corner, the window manager's maximise, or a size forced on it.
#include "Looks.h"
#include "Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <tuple>
#include <utility>

namespace sorvik::desktop
{
namespace
{
    struct Shape
    {
        const char* page;
        int width, height;                            // the page's own size: the ratio
        int minWidth, minHeight, maxWidth, maxHeight; // on a 1920 x 1080 screen
    };
    // Half the page at least; at most 90 % of the monitor's width (or height, where that is narrower).
    constexpr Shape kordan6{"kordan6",
                            kordan6Page.width,
                            kordan6Page.height,
                            652,
                            365,
                            kordan6LargestOnTheScreen.width,
                            kordan6LargestOnTheScreen.height};
    constexpr Shape kordan2{"kordan2", kordan2Page.width, kordan2Page.height, 386, 198, 1728, 885};
    constexpr Shape noInterface{"label", 600, 300, 300, 150, 1728, 864};

    /** Which of the shape's limits, ratio and base (its title bar and edge) the window tells the window manager. */
    struct Told
    {
        bool minimum, maximum, aspect, base;
        bool all() const { return minimum && maximum && aspect && base; }
    };

    Told toldOf (const SizeHints& hints, const Shape& s)
    {
        return {hints.hasMinimum && hints.minWidth == s.minWidth + OwnTitleBar::aroundWidth &&
                    hints.minHeight == s.minHeight + OwnTitleBar::aroundHeight,
                hints.hasMaximum && hints.maxWidth == s.maxWidth + OwnTitleBar::aroundWidth &&
                    hints.maxHeight == s.maxHeight + OwnTitleBar::aroundHeight,
                hints.hasAspect && hints.minAspectX * s.height == hints.minAspectY * s.width &&
                    hints.maxAspectX * s.height == hints.maxAspectY * s.width,
                hints.hasBase && hints.baseWidth == OwnTitleBar::aroundWidth &&
                    hints.baseHeight == OwnTitleBar::aroundHeight};
    }

    void expectToldOf (Desktop& desktop, WindowId main, const Shape& s)
    {
        // Told as the page changes, in its own time beside the resize.
        SizeHints hints;
        waitFor ([&] { return toldOf (hints = desktop.sizeHints (main), s).all(); }, patience);
        SCOPED_TRACE (s.page);
        const auto told = toldOf (hints, s);
        EXPECT_TRUE (told.minimum) << hints.minWidth << "x" << hints.minHeight;
        EXPECT_TRUE (told.maximum) << hints.maxWidth << "x" << hints.maxHeight;
        EXPECT_TRUE (told.aspect) << hints.minAspectX << ":" << hints.minAspectY;
        EXPECT_TRUE (told.base) << "the ratio is not of the page: base " << hints.baseWidth << "x" << hints.baseHeight;
    }

    /** Whether the page the window shows has the shape and size it may have. */
    bool inShape (Desktop& desktop, WindowId main, const Shape& s)
    {
        const auto area = contentOf (desktop, main);
        return std::abs (area.width * s.height - area.height * s.width) <= s.width + s.height &&
               area.width >= s.minWidth - 1 && area.width <= s.maxWidth + 1 && area.height >= s.minHeight - 1 &&
               area.height <= s.maxHeight + 1;
    }
} // namespace

TEST (DesktopResize, theMainWindowTellsTheWindowManagerTheShapeAndLimitsOfWhatItShows)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2,kordan6");
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();

    ASSERT_TRUE (waitFor ([&] { return contentOf (desktop, main).width == kordan6.width; }, patience));
    expectToldOf (desktop, main, kordan6);
    // A move makes the framework write its own hints: they are told again.
    desktop.requestMoveResize (
        main, {100, 100, kordan6.width + OwnTitleBar::aroundWidth, kordan6.height + OwnTitleBar::aroundHeight});
    ASSERT_TRUE (waitFor ([&] { return desktop.bounds (main).x < 200; }, patience));
    desktop.settledBounds (main);
    expectToldOf (desktop, main, kordan6);

    ASSERT_TRUE (program.setCable (1, false));
    ASSERT_TRUE (waitFor ([&] { return contentOf (desktop, main).width == kordan2.width; }, patience));
    desktop.settledBounds (main);
    expectToldOf (desktop, main, kordan2);

    ASSERT_TRUE (program.setCable (0, false));
    ASSERT_TRUE (waitFor ([&] { return contentOf (desktop, main).width == noInterface.width; }, patience));
    desktop.settledBounds (main);
    expectToldOf (desktop, main, noInterface);
}

TEST (DesktopResize, aCornerDragAndMaximisingKeepThePageWhole)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();
    auto area = desktop.settledBounds (main);
    ASSERT_EQ (contentOf (desktop, main).width, kordan2.width);

    // The window's resize corner, at its bottom right, dragged 300 to the right and 50 down: wider than the page.
    const auto corner = [] (const Rect& a) { return std::pair{a.right() - 5, a.bottom() - 5}; };
    auto [cornerX, cornerY] = corner (area);
    ASSERT_TRUE (desktop.drag (cornerX, cornerY, cornerX + 300, cornerY + 50,
                               [&] { return desktop.bounds (main).width > area.width + 100; }))
        << "the drag did not resize the window: " << toString (desktop.bounds (main));
    // The window manager may read where the mouse is while it catches up: the mouse stays until it has.
    area = desktop.settledBounds (main);
    program.parkMouse();
    // Where the window manager left it out of shape, the window puts itself back in shape once the drag is over.
    EXPECT_TRUE (waitFor ([&] { return inShape (desktop, main, kordan2); }, patience))
        << toString (desktop.bounds (main)) << ": the page is cut or squeezed";
    const bool painted =
        waitFor ([&] { return unpaintedSquares (desktop.capture (contentOf (desktop, main))) == 0; }, patience);
    desktop.saveScreenshot ("corner-drag");
    EXPECT_TRUE (painted);

    // Far smaller than the smallest: the smallest.
    std::tie (cornerX, cornerY) = corner (area);
    ASSERT_TRUE (desktop.drag (cornerX, cornerY, area.x + 100, area.y + 40,
                               [&] { return desktop.bounds (main).width < area.width; }));
    program.parkMouse();
    EXPECT_TRUE (waitFor (
        [&] {
            return inShape (desktop, main, kordan2) &&
                   std::abs (contentOf (desktop, main).width - kordan2.minWidth) <= 1;
        },
        patience))
        << toString (desktop.bounds (main)) << ": not the smallest in shape, " << kordan2.minWidth << " wide";
    area = desktop.settledBounds (main);

    // Maximised by the window manager (its shortcut; the title bar has no such button): within the limits.
    desktop.requestMaximised (main, true);
    ASSERT_TRUE (waitFor ([&] { return desktop.bounds (main).width > area.width; }, patience))
        << "not maximised; it may: " << ::testing::PrintToString (desktop.allowedActions (main));
    EXPECT_TRUE (waitFor ([&] { return inShape (desktop, main, kordan2); }, patience))
        << toString (desktop.bounds (main)) << " maximised";
}

TEST (DesktopResize, aSizeForcedOnTheWindowIsPutBackIntoShape)
{
    // No window manager to hold the rules: the window holds them itself.
    Desktop desktop ({.windowManager = Desktop::Manager::none});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();
    const auto area = desktop.settledBounds (main);

    desktop.requestMoveResize (main, {area.x, area.y, 1073, 446});
    EXPECT_TRUE (waitFor ([&] { return inShape (desktop, main, kordan2); }, patience))
        << toString (desktop.bounds (main)) << ": the page stays cut";
    EXPECT_NEAR (desktop.bounds (main).width, 1073, 1) << "the width, which moved most, decides";
}

namespace
{
    constexpr std::uint32_t pageGround = 0x1f1e1e; // what the pages and the window around them are painted on

    /** Where the page shows in the picture: the rows and columns that hold anything but the ground. */
    Rect drawnOnTheGround (const Pixels& p, const Rect& leftOut)
    {
        const auto ground = [&] (int x, int y)
        {
            const bool left = x >= leftOut.x && x < leftOut.right() && y >= leftOut.y && y < leftOut.bottom();
            return left || p.at (x, y) == pageGround;
        };
        int top = p.height, bottom = -1, left = p.width, right = -1;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (! ground (x, y))
                {
                    top = std::min (top, y);
                    bottom = std::max (bottom, y);
                    left = std::min (left, x);
                    right = std::max (right, x);
                }
        return {left, top, right - left + 1, bottom - top + 1};
    }

    struct Maximised
    {
        Desktop::Manager manager;
        const Shape* shape;
        const char* emulate;
    };

    std::string nameOf (const Maximised& m)
    {
        return std::string (m.manager == Desktop::Manager::fluxbox ? "fluxbox" : "openbox") + "_" + m.emulate;
    }

    std::string caseName (const ::testing::TestParamInfo<Maximised>& info)
    {
        return nameOf (info.param);
    }

    void PrintTo (const Maximised& m, std::ostream* out)
    {
        *out << nameOf (m);
    }

    class DesktopMaximised : public ::testing::TestWithParam<Maximised>
    {
    };
} // namespace

// fluxbox maximises a window to the whole screen but its toolbar, whatever size the window
// may have; openbox holds the window's limits.
TEST_P (DesktopMaximised, showsTheWholePageAtItsShapeCentredOnItsGroundWithTheResizeCornerInReach)
{
    const auto& [manager, shape, emulate] = GetParam();
    Desktop desktop ({.windowManager = manager});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, emulate);
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();
    auto area = desktop.settledBounds (main);

    desktop.requestMaximised (main, true);
    ASSERT_TRUE (waitFor ([&] { return desktop.bounds (main).width > area.width; }, patience)) << "not maximised";
    area = desktop.settledBounds (main);
    program.parkMouse();
    // The emulated interfaces' window opens over the main window's top right corner: out of the way.
    const auto emulation = program.emulationWindow();
    desktop.requestClose (emulation);
    ASSERT_TRUE (gone (desktop, emulation));
    const auto content = contentOf (desktop, main);
    const auto name = "maximised-" + nameOf (GetParam());

    // The resize corner lies over the bottom right of the window, where it may hold more than the ground.
    constexpr int cornerSide = 18;
    const Rect corner{content.width + OwnTitleBar::border - cornerSide,
                      content.height + OwnTitleBar::border - cornerSide, cornerSide, cornerSide};
    const auto expected = fitted ({shape->width, shape->height}, content.width, content.height).area;
    Rect shown;
    const bool whole = waitFor (
        [&]
        {
            shown = drawnOnTheGround (desktop.capture (content), corner);
            return std::abs (shown.x - expected.x) <= 2 && std::abs (shown.y - expected.y) <= 2 &&
                   std::abs (shown.right() - expected.right()) <= 2 &&
                   std::abs (shown.bottom() - expected.bottom()) <= 2;
        },
        patience);
    const auto shot = desktop.saveScreenshot (name);
    EXPECT_TRUE (whole) << "the page shows at " << toString (shown) << " in a content area of " << toString (content)
                        << ", where the whole page fits at " << toString (expected) << ": " << shot;

    // The resize corner is on the screen, at the window's bottom right, and drawn there: its light marks show.
    EXPECT_LE (area.right(), desktop.screenWidth());
    EXPECT_LE (area.bottom(), desktop.screenHeight());
    const auto marked = [&]
    {
        const auto marks =
            desktop.capture ({area.right() - cornerSide, area.bottom() - cornerSide, cornerSide, cornerSide});
        return std::any_of (marks.rgb.begin(), marks.rgb.end(),
                            [] (std::uint32_t c) {
                                return std::min ({c >> 16, (c >> 8) & 0xff, c & 0xff}) > 0xb0;
                            });
    };
    EXPECT_TRUE (waitFor (marked, patience)) << "no resize corner: " << shot;
}

INSTANTIATE_TEST_SUITE_P (ByWindowManagerAndModel, DesktopMaximised,
                          ::testing::Values (Maximised{Desktop::Manager::fluxbox, &kordan6, "kordan6"},
                                             Maximised{Desktop::Manager::fluxbox, &kordan2, "kordan2"},
                                             Maximised{Desktop::Manager::openbox, &kordan6, "kordan6"},
                                             Maximised{Desktop::Manager::openbox, &kordan2, "kordan2"}),
                          caseName);
} // namespace sorvik::desktop
