// The main window keeps within 90 % of its monitor's user area, the part of the screen the
// panels leave, and follows it: a change of the panels or of the resolution is applied about
// a second after the program saw it, and one made while the window was minimised when it
// comes back.
#include "Program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace sorvik::desktop
{
namespace
{
    using Clock = std::chrono::steady_clock;

    std::string toString (const PageSize& s)
    {
        return std::to_string (s.width) + "x" + std::to_string (s.height);
    }

    /** The largest page the window tells the window manager it may show. */
    PageSize toldLargest (Desktop& desktop, WindowId main)
    {
        const auto hints = desktop.sizeHints (main);
        return hints.hasMaximum
                   ? PageSize{hints.maxWidth - OwnTitleBar::aroundWidth, hints.maxHeight - OwnTitleBar::aroundHeight}
                   : PageSize{};
    }

    PageSize pageOf (Desktop& desktop, WindowId main)
    {
        const auto content = contentOf (desktop, main);
        return {content.width, content.height};
    }

    /**
        Whether the window tells that largest page and shows that page, give or take the
        pixels a window manager rounds the size by to keep the page's shape (fluxbox makes
        900 x 503 898 x 503), and never larger than the largest.
    */
    bool limitedTo (Desktop& desktop, WindowId main, PageSize largest, PageSize page)
    {
        const auto shown = pageOf (desktop, main);
        return toldLargest (desktop, main) == largest && shown.width <= largest.width &&
               shown.height <= largest.height && std::abs (shown.width - page.width) <= 2 &&
               std::abs (shown.height - page.height) <= 2;
    }

    std::string described (Desktop& desktop, WindowId main)
    {
        return "the window tells " + toString (toldLargest (desktop, main)) + " at most and shows " +
               toString (pageOf (desktop, main)) + " (work area " + toString (desktop.workArea()) + ")";
    }

    // A panel that keeps the screen's right and bottom edges leaves a work area of 1000 x 700:
    // 0.9 x 1000 = 900 wide, 900 / (1304 / 730) = 503 high, and the page is made that size.
    constexpr Desktop::Edges panelRightAndBottom{.right = 920, .bottom = 380};
    constexpr Rect smallWorkArea{0, 0, 1000, 700};
    constexpr PageSize smallLargest{900, 503};

    /** The main window showing the Kordan 6 page, once it is limited to largest, shows page and is at rest. */
    WindowId kordan6Window (Desktop& desktop, Tonvane& program, PageSize largest, PageSize page)
    {
        const auto main = program.mainWindow();
        if (main == 0)
            return 0;
        EXPECT_TRUE (waitFor ([&] { return limitedTo (desktop, main, largest, page); }, patience))
            << described (desktop, main);
        desktop.settledBounds (main);
        return main;
    }

    /** The Kordan 6 page shown on the whole screen of an openbox desktop, its window at rest. */
    struct ShownOnTheWholeScreen
    {
        Desktop desktop{Desktop::Options{}};
        UserFolders user{desktop.folder()};
        Tonvane program{desktop, user, "kordan6"};
        WindowId main = kordan6Window (desktop, program, kordan6LargestOnTheScreen, kordan6Page);
    };

    struct Opening
    {
        const char* name;
        Desktop::Manager manager;
        Desktop::Edges panel;
        Rect workArea;
        PageSize largest, page; // at most 90 % of the work area at the page's shape
    };

    void PrintTo (const Opening& o, std::ostream* out)
    {
        *out << o.name;
    }

    class DesktopMonitorOpening : public ::testing::TestWithParam<Opening>
    {
    };
} // namespace

TEST_P (DesktopMonitorOpening, theWindowKeepsWithinNinetyPercentOfTheWorkAreaCentredOnIt)
{
    const auto& o = GetParam();
    Desktop desktop ({.windowManager = o.manager});
    desktop.reserveEdges (o.panel);
    // The work area may lie within the rest before it is the one expected: fluxbox names the
    // whole screen until it has its toolbar's edge.
    ASSERT_TRUE (waitFor ([&] { return desktop.workArea() == o.workArea; }, patience))
        << "the work area is " << toString (desktop.workArea());
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan6");
    const auto main = kordan6Window (desktop, program, o.largest, o.page);
    ASSERT_NE (main, 0u) << program.log();

    const auto area = desktop.bounds (main);
    const auto frame = desktop.frameExtents (main);
    EXPECT_LE (std::abs (area.centreX() - o.workArea.centreX()), frame[0] + frame[1] + 1) << toString (area);
    EXPECT_LE (std::abs (area.centreY() - o.workArea.centreY()), frame[2] + frame[3] + 1) << toString (area);
}

INSTANTIATE_TEST_SUITE_P (
    ByWindowManagerAndPanel, DesktopMonitorOpening,
    ::testing::Values (
        Opening{"openbox_aPanelAtTheRightAndBottom", Desktop::Manager::openbox, panelRightAndBottom, smallWorkArea,
                smallLargest, smallLargest},
        Opening{"fluxbox_aPanelAtTheRightAndBottom", Desktop::Manager::fluxbox, panelRightAndBottom, smallWorkArea,
                smallLargest, smallLargest},
        // fluxbox's toolbar keeps the bottom 20 pixels: 0.9 x 1060 = 954 high decides, 1704 wide.
        Opening{
            "fluxbox_itsToolbarAlone", Desktop::Manager::fluxbox, {}, {0, 0, 1920, 1060}, {1704, 954}, kordan6Page}),
    [] (const ::testing::TestParamInfo<Opening>& info) { return std::string (info.param.name); });

namespace
{
    struct Change
    {
        const char* name;
        void (*make) (Desktop&);
        PageSize largest; // at most 90 % of the new user area at the page's shape, and the page made that size
        Rect userArea;
    };

    void PrintTo (const Change& c, std::ostream* out)
    {
        *out << c.name;
    }

    class DesktopMonitorChange : public ::testing::TestWithParam<Change>
    {
    };
} // namespace

TEST_P (DesktopMonitorChange, bringsTheShownWindowWithinTheNewLimitsAboutASecondLater)
{
    const auto& c = GetParam();
    ShownOnTheWholeScreen shown;
    ASSERT_NE (shown.main, 0u) << shown.program.log();
    auto& desktop = shown.desktop;
    const auto main = shown.main;

    const auto changed = Clock::now();
    ASSERT_NO_FATAL_FAILURE (c.make (desktop));
    ASSERT_TRUE (waitFor ([&] { return limitedTo (desktop, main, c.largest, c.largest); }, patience))
        << described (desktop, main);
    // The program saw the change after it was made, and waits a second from then.
    EXPECT_GE (Clock::now() - changed, 1000ms) << "applied at once";
    // Its title bar and resize corner stay in reach: no window manager here moves it in.
    EXPECT_TRUE (waitFor (
        [&]
        {
            const auto b = desktop.bounds (main);
            return b.x >= c.userArea.x && b.y >= c.userArea.y && b.right() <= c.userArea.right() &&
                   b.bottom() <= c.userArea.bottom();
        },
        patience))
        << toString (desktop.bounds (main)) << " beyond " << toString (c.userArea);
}

INSTANTIATE_TEST_SUITE_P (PanelsAndResolution, DesktopMonitorChange,
                          ::testing::Values (Change{"aPanelTakesTheRightAndBottom",
                                                    [] (Desktop& d) {
                                                        ASSERT_EQ (d.reserveEdges (panelRightAndBottom), smallWorkArea);
                                                    },
                                                    smallLargest, smallWorkArea},
                                             // 1280 x 800: 0.9 x 1280 = 1152 wide, 1152 / (1304 / 730) = 644 high.
                                             Change{"aSmallerResolution",
                                                    [] (Desktop& d) { ASSERT_TRUE (d.changeResolution (1280, 800)); },
                                                    {1152, 644},
                                                    {0, 0, 1280, 800}}),
                          [] (const ::testing::TestParamInfo<Change>& info) { return std::string (info.param.name); });

TEST (DesktopMonitor, aChangeWhileTheWindowIsMinimisedIsAppliedWhenItComesBack)
{
    ShownOnTheWholeScreen shown;
    ASSERT_NE (shown.main, 0u) << shown.program.log();
    auto& desktop = shown.desktop;
    const auto main = shown.main;

    desktop.requestMinimised (main);
    ASSERT_TRUE (waitFor ([&] { return ! desktop.viewable (main); }, patience)) << "not minimised";
    ASSERT_EQ (desktop.reserveEdges (panelRightAndBottom), smallWorkArea);
    // Twice the second the program waits before it applies a change: nothing while minimised.
    EXPECT_FALSE (waitFor ([&] { return ! limitedTo (desktop, main, kordan6LargestOnTheScreen, kordan6Page); }, 2s))
        << "applied while minimised: " << described (desktop, main);

    desktop.requestActivate (main);
    ASSERT_TRUE (waitFor ([&] { return desktop.viewable (main); }, patience)) << "not shown again";
    EXPECT_TRUE (waitFor ([&] { return limitedTo (desktop, main, smallLargest, smallLargest); }, patience))
        << described (desktop, main);
}
} // namespace sorvik::desktop
