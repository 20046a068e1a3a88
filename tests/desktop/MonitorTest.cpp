// The main window keeps within 90 % of its monitor's user area, the part of the screen the
// panels leave, and follows it: a change of the panels or of the resolution is applied about
// a second after the program saw it, and one made while the window was minimised when it
// comes back. Where RandR lists no monitor the screen is the monitor; a work area that no
// screen can have, or that leaves less than the window needs at its smallest, is none.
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
    // The second the program waits before it applies a change, as its timers count it: in
    // whole frames of 20 ms from the start of the frame in which it saw the change.
    constexpr auto aSecondInFrames = 1000ms - 20ms;

    std::string toString (const PageSize& s)
    {
        return std::to_string (s.width) + "x" + std::to_string (s.height);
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
    EXPECT_GE (Clock::now() - changed, aSecondInFrames) << "applied at once";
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

TEST (DesktopMonitor, aChangeResizesTheWindowOnceToItsNewLimitsWhereItStays)
{
    ShownOnTheWholeScreen shown;
    ASSERT_NE (shown.main, 0u) << shown.program.log();
    auto& desktop = shown.desktop;
    const auto main = shown.main;

    // Every size the page shows from the change on, as often as the test can look.
    std::vector<PageSize> sizes{pageOf (desktop, main)};
    const auto look = [&]
    {
        if (const auto now = pageOf (desktop, main); now != sizes.back())
            sizes.push_back (now);
    };
    ASSERT_TRUE (desktop.changeResolution (1280, 800));
    // 0.9 x 1280 = 1152 wide, 1152 / (1304 / 730) = 644 high.
    ASSERT_TRUE (waitFor (
        [&]
        {
            look();
            return toldLargest (desktop, main) == PageSize{1152, 644} && sizes.back() == PageSize{1152, 644};
        },
        patience, 5ms))
        << described (desktop, main);
    // Twice the second the program waits before it applies a change, and more than the
    // window manager and the program's shape hold take to answer a size.
    waitFor (
        [&]
        {
            look();
            return false;
        },
        2s, 5ms);
    std::string seen;
    for (const auto& size : sizes)
        seen += " " + toString (size);
    EXPECT_EQ (sizes.size(), 2u) << "the page showed" << seen;
    EXPECT_EQ (sizes.back(), (PageSize{1152, 644})) << "the page showed" << seen;
}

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

namespace
{
    /** A sanitizer's report in the program's log (under the sanitizer build, TONVANE_DESKTOP_PROGRAM). */
    bool reportedByASanitizer (const std::string& log)
    {
        return log.find ("runtime error") != std::string::npos || log.find ("Sanitizer") != std::string::npos;
    }

    bool wholly (const Rect& inner, const Rect& outer)
    {
        return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
               inner.bottom() <= outer.bottom();
    }

    /** Whether the window is centred on that point, give or take a pixel of rounding. */
    bool centredOn (const Rect& window, int x, int y)
    {
        return std::abs (window.x + window.width / 2 - x) <= 1 && std::abs (window.y + window.height / 2 - y) <= 1;
    }

    constexpr Rect wholeScreen{0, 0, 1920, 1080};
    // A work area away from the screen's corner: the program once took such a one for the
    // monitor where RandR lists none.
    const std::vector<long> offsetWorkArea{400, 200, 1000, 700};

    struct Model
    {
        const char* name;
        const char* emulate;
        PageSize largest, page; // on offsetWorkArea: at most 900 wide, at the page's shape
    };

    void PrintTo (const Model& m, std::ostream* out)
    {
        *out << m.name;
    }

    class DesktopWithoutAMonitor : public ::testing::TestWithParam<Model>
    {
    };
} // namespace

TEST_P (DesktopWithoutAMonitor, theScreenIsTheMonitorAndTheWindowTakesItsLimitsAndItsCentreFromTheWorkArea)
{
    const auto& m = GetParam();
    Desktop desktop ({.windowManager = Desktop::Manager::none});
    ASSERT_TRUE (desktop.turnMonitorsOff());
    desktop.setWorkArea (offsetWorkArea);
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, m.emulate);
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();

    EXPECT_TRUE (waitFor ([&] { return limitedTo (desktop, main, m.largest, m.page); }, patience))
        << described (desktop, main);
    const auto area = desktop.settledBounds (main);
    // The work area's centre: 400 + 1000 / 2, 200 + 700 / 2.
    EXPECT_TRUE (centredOn (area, 900, 550)) << toString (area);
    EXPECT_FALSE (reportedByASanitizer (program.log())) << program.log();
}

INSTANTIATE_TEST_SUITE_P (ByModel, DesktopWithoutAMonitor,
                          // 0.9 x 1000 = 900 wide: 503 high for the Kordan 6 (which is made that size), 461 for the
                          // Kordan 2 (which fits whole).
                          ::testing::Values (Model{"kordan6", "kordan6", {900, 503}, {900, 503}},
                                             Model{"kordan2", "kordan2", {900, 461}, kordan2Page}),
                          [] (const ::testing::TestParamInfo<Model>& info) { return std::string (info.param.name); });

TEST (DesktopMonitor, withoutAMonitorAWorkAreaBeyondAnyScreenIsNoneFromTheStartOn)
{
    // The framework would take this work area for its display before the window is made.
    Desktop desktop ({.windowManager = Desktop::Manager::none});
    ASSERT_TRUE (desktop.turnMonitorsOff());
    desktop.setWorkArea ({2000000000, 2000000000, 2000000000, 2000000000});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan6");
    const auto main = kordan6Window (desktop, program, kordan6LargestOnTheScreen, kordan6Page);
    ASSERT_NE (main, 0u) << program.log();
    const auto area = desktop.bounds (main);
    EXPECT_TRUE (wholly (area, wholeScreen)) << toString (area);
    EXPECT_TRUE (centredOn (area, 960, 540)) << toString (area);

    // Set again while it is shown, and a pixel: nothing changes.
    for (const auto& items : {std::vector<long>{2100000000, 0, 2000000000, 2000000000}, {0, 0, 1, 1}})
    {
        desktop.setWorkArea (items);
        EXPECT_FALSE (waitFor (
            [&] {
                return ! limitedTo (desktop, main, kordan6LargestOnTheScreen, kordan6Page) ||
                       desktop.bounds (main) != area;
            },
            2s))
            << described (desktop, main) << " at " << toString (desktop.bounds (main));
    }
    EXPECT_FALSE (reportedByASanitizer (program.log())) << program.log();
}

TEST (DesktopMonitor, aMonitorTurnedOffLeavesTheScreenTheMonitorAndTheWindowAsItWas)
{
    Desktop desktop ({.windowManager = Desktop::Manager::none});
    desktop.setWorkArea (offsetWorkArea);
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan6");
    const auto main = kordan6Window (desktop, program, {900, 503}, {900, 503});
    ASSERT_NE (main, 0u) << program.log();
    const auto before = desktop.settledBounds (main);
    EXPECT_TRUE (centredOn (before, 900, 550)) << toString (before);

    ASSERT_TRUE (desktop.turnMonitorsOff());
    // Twice the second the program waits before it applies a change: nothing changes.
    EXPECT_FALSE (waitFor (
        [&] {
            return ! limitedTo (desktop, main, {900, 503}, {900, 503});
        },
        2s))
        << described (desktop, main);
    EXPECT_EQ (desktop.bounds (main), before);

    // It goes on following the work area: 0.9 x 800 = 720 wide, at the page's shape 403 high
    // (not at the shape of the window's 900 x 503, whose height is the page's truncated), and
    // within it.
    desktop.setWorkArea ({200, 100, 800, 600});
    EXPECT_TRUE (waitFor (
        [&] {
            return limitedTo (desktop, main, {720, 403}, {720, 403});
        },
        patience))
        << described (desktop, main);
    EXPECT_TRUE (waitFor (
        [&] {
            return wholly (desktop.bounds (main), {200, 100, 800, 600});
        },
        patience))
        << toString (desktop.bounds (main));
    EXPECT_FALSE (reportedByASanitizer (program.log())) << program.log();
}

namespace
{
    constexpr long huge = 2000000000, intMax = 2147483647;

    struct Hostile
    {
        const char* name;
        std::vector<long> workArea;
        long desktops = 0, current = 0; // the desktops named beside it, where any are
    };

    void PrintTo (const Hostile& h, std::ostream* out)
    {
        *out << h.name;
    }

    // Work areas that another client of the display may set, which no screen has or which
    // leave too little: each counts as none, and the monitor's whole area is the user area.
    const std::vector<Hostile> hostileWorkAreas{
        {"huge", {huge, huge, huge, huge}},
        {"anIntsLargest", {intMax, intMax, intMax, intMax}},
        {"negative", {-400, -200, 1000, 700}},
        {"beyondTheScreen", {1500, 800, 1000, 700}},
        {"largerThanTheScreen", {0, 0, 3000, 2000}},
        {"aPixelAtTheCorner", {0, 0, 1, 1}},
        {"aPixelAtTheOtherCorner", {1919, 1079, 1, 1}},
        // The Kordan 6 page at its smallest needs 652 x 365 and the title bar.
        {"tooSmallForThePage", {100, 100, 640, 480}},
        {"fewerItemsThanDesktops", {0, 0, 1000}, 4, 2},
    };

    class DesktopHostileWorkArea : public ::testing::TestWithParam<Hostile>
    {
    };
} // namespace

TEST_P (DesktopHostileWorkArea, setBeforeTheStartIsNoneAndTheWindowOpensWholeOnTheScreen)
{
    const auto& h = GetParam();
    Desktop desktop ({.windowManager = Desktop::Manager::none});
    if (h.desktops > 0)
        desktop.setDesktops (h.desktops, h.current);
    desktop.setWorkArea (h.workArea);
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan6");
    const auto main = kordan6Window (desktop, program, kordan6LargestOnTheScreen, kordan6Page);
    ASSERT_NE (main, 0u) << program.log();
    const auto area = desktop.bounds (main);
    EXPECT_TRUE (wholly (area, wholeScreen)) << toString (area);
    EXPECT_TRUE (centredOn (area, 960, 540)) << toString (area);
    EXPECT_FALSE (reportedByASanitizer (program.log())) << program.log();
}

INSTANTIATE_TEST_SUITE_P (OnAScreenOf1920x1080, DesktopHostileWorkArea, ::testing::ValuesIn (hostileWorkAreas),
                          [] (const ::testing::TestParamInfo<Hostile>& info) { return std::string (info.param.name); });

TEST (DesktopMonitor, hostileWorkAreasSetWhileTheWindowIsShownChangeNothingAndARealOneIsStillFollowed)
{
    Desktop desktop ({.windowManager = Desktop::Manager::none});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan6");
    const auto main = kordan6Window (desktop, program, kordan6LargestOnTheScreen, kordan6Page);
    ASSERT_NE (main, 0u) << program.log();
    const auto before = desktop.settledBounds (main);

    // One after another, each for twice the second the program waits before it applies a
    // change: the window is neither resized (step by step smaller) nor moved out of reach.
    for (const auto& h : hostileWorkAreas)
    {
        if (h.desktops > 0)
            desktop.setDesktops (h.desktops, h.current);
        desktop.setWorkArea (h.workArea);
        EXPECT_FALSE (waitFor (
            [&] {
                return ! limitedTo (desktop, main, kordan6LargestOnTheScreen, kordan6Page) ||
                       desktop.bounds (main) != before;
            },
            2s))
            << h.name << ": " << described (desktop, main) << " at " << toString (desktop.bounds (main));
        desktop.setDesktops (1, 0);
    }

    // A panel's work area is followed as ever.
    desktop.setWorkArea ({0, 0, 1000, 700});
    EXPECT_TRUE (waitFor ([&] { return limitedTo (desktop, main, smallLargest, smallLargest); }, patience))
        << described (desktop, main);
    EXPECT_TRUE (waitFor ([&] { return wholly (desktop.bounds (main), smallWorkArea); }, patience))
        << toString (desktop.bounds (main));
    EXPECT_FALSE (reportedByASanitizer (program.log())) << program.log();
}

TEST (DesktopMonitor, aWindowMovedOntoAMonitorOfAnotherSizeTakesItsLimitsASecondLater)
{
    // A 1920 x 1080 monitor with a 1280 x 800 one to its right; a window manager that takes
    // the window into a frame of its own and moves the frame, telling the window where it is
    // (none that names a work area: the framework would then take RandR's list of monitors,
    // which names the first alone on this server).
    Desktop desktop ({.windowManager = Desktop::Manager::slowToPlace, .secondWidth = 1280, .secondHeight = 800});
    const Rect large{0, 0, 1920, 1080}, small{1920, 0, 1280, 800};
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan6");
    const auto main = kordan6Window (desktop, program, kordan6LargestOnTheScreen, kordan6Page);
    ASSERT_NE (main, 0u) << program.log();
    const auto before = desktop.settledBounds (main);
    ASSERT_TRUE (wholly (before, large)) << toString (before);

    // Moved as a user drags it: the window manager moves its frame.
    const auto moved = Clock::now();
    desktop.requestMoveResize (main, {2000, 40, before.width, before.height});
    // 0.9 x 1280 = 1152 wide, 1152 / (1304 / 730) = 644 high, and the page made that size.
    EXPECT_TRUE (waitFor (
        [&] {
            return limitedTo (desktop, main, {1152, 644}, {1152, 644});
        },
        patience))
        << described (desktop, main);
    EXPECT_GE (Clock::now() - moved, aSecondInFrames) << "applied at once";
    EXPECT_TRUE (waitFor ([&] { return wholly (desktop.bounds (main), small); }, patience))
        << toString (desktop.bounds (main)) << " beyond " << toString (small);

    // And back onto the large monitor: its limits (the window keeps its size, as on any
    // larger monitor): 0.9 x 1920 = 1728 wide, 967 high at the page's shape.
    const auto now = desktop.settledBounds (main);
    desktop.requestMoveResize (main, {200, 100, now.width, now.height});
    EXPECT_TRUE (waitFor (
        [&] {
            return limitedTo (desktop, main, kordan6LargestOnTheScreen, {1152, 644});
        },
        patience))
        << described (desktop, main);
    EXPECT_FALSE (reportedByASanitizer (program.log())) << program.log();
}
} // namespace sorvik::desktop
