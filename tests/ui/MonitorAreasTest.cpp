// A monitor's user area: its share of the work area the window manager names for the shown
// desktop, read from the root window's property, which any program may write.
#include "ui/MonitorAreas.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace sorvik::test
{
namespace
{
    using Area = juce::Rectangle<int>;
} // namespace

// workAreaOf reads four items (x, y, width, height) per desktop. The current desktop's four are
// taken when they exist, have some size and lie on the screen; otherwise the first four are used
// if they pass. With the three-desktop case and current desktop 1, items 4 to 7 give (0, 30, 1920,
// 1050). An empty optional means no work area at all.
TEST (MonitorAreasTest, theShownDesktopsWorkAreaIsReadFromItsItemsAndNothingElse)
{
    // One past an int's largest, held as a long because the property's items are longs. It can
    // only fail the check that an item fits a position on the screen.
    const long tooLarge = static_cast<long> (std::numeric_limits<int>::max()) + 1;
    const long largest = std::numeric_limits<int>::max();
    const Area screen (0, 0, 1920, 1080);
    struct Case
    {
        const char* name;
        std::vector<long> items;
        // A long like the items, so that 0xffffffff, far past any desktop present, still reaches
        // workAreaOf and falls back to the first area.
        long currentDesktop;
        std::optional<Area> workArea;
    };
    // The cases cover both results: a work area taken from the current or the first desktop's
    // items, or none once neither set of four yields a rectangle on the screen.
    const std::vector<Case> cases{
        {"one desktop", {0, 0, 1000, 700}, 0, Area (0, 0, 1000, 700)},
        {"the current of three desktops",
         {0, 0, 1920, 1080, 0, 30, 1920, 1050, 0, 0, 1000, 700},
         1,
         Area (0, 30, 1920, 1050)},
        {"one area named for every desktop", {0, 30, 1920, 1050}, 3, Area (0, 30, 1920, 1050)},
        {"the current desktop's area of no size", {0, 30, 1920, 1050, 0, 0, 0, 0}, 1, Area (0, 30, 1920, 1050)},
        {"fewer items than the current desktop needs", {0, 30, 1920, 1050, 0, 0}, 1, Area (0, 30, 1920, 1050)},
        {"a current desktop far beyond the items", {0, 30, 1920, 1050}, 0xffffffffL, Area (0, 30, 1920, 1050)},
        {"the whole screen", {0, 0, 1920, 1080}, 0, screen},
        {"no item", {}, 0, std::nullopt},
        {"fewer than four items", {0, 0, 1000}, 0, std::nullopt},
        {"an area of no size", {0, 0, 1000, 0}, 0, std::nullopt},
        {"an item beyond a position on the screen", {0, 0, tooLarge, 700}, 0, std::nullopt},
        {"an item below zero", {-5, 0, 1000, 700}, 0, std::nullopt},
        // Each item an int, their sums not: no rectangle of ints.
        {"every item an int's largest", {largest, largest, largest, largest}, 0, std::nullopt},
        {"two thousand million each", {2000000000, 2000000000, 2000000000, 2000000000}, 0, std::nullopt},
        {"its right edge beyond the screen", {1500, 0, 1000, 700}, 0, std::nullopt},
        {"its bottom edge beyond the screen", {0, 800, 1000, 700}, 0, std::nullopt},
        {"larger than the screen", {0, 0, 3000, 2000}, 0, std::nullopt},
        {"wholly beyond the screen", {4000, 3000, 100, 100}, 0, std::nullopt},
        {"the current desktop's beyond the screen, the first one's on it",
         {0, 30, 1920, 1050, 0, 0, 5000, 700},
         1,
         Area (0, 30, 1920, 1050)},
    };
    // Each case is checked on its own, and its name is printed with a failing comparison so the
    // failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ (monitorAreas::workAreaOf (c.items, c.currentDesktop, screen), c.workArea) << c.name;
}

// shareOf intersects a monitor with the work area. If there is no work area, or it misses the
// monitor, the result is the whole monitor.
TEST (MonitorAreasTest, eachMonitorsUserAreaIsItsShareOfTheWorkArea)
{
    // Two monitors side by side, a panel along the top of both: the window manager names one
    // work area for the two.
    const Area left (0, 0, 1920, 1080), right (1920, 0, 1280, 1024), workArea (0, 30, 3200, 1050);
    EXPECT_EQ (monitorAreas::shareOf (left, workArea), Area (0, 30, 1920, 1050));
    // The work area spans y 30 to 1080, but the right monitor ends at 1024, so its share is 1024 -
    // 30 = 994 high.
    EXPECT_EQ (monitorAreas::shareOf (right, workArea), Area (1920, 30, 1280, 994));
    // No work area, or one that leaves the monitor out: the whole monitor.
    EXPECT_EQ (monitorAreas::shareOf (right, std::nullopt), right);
    // This area ends at x 1920, where the right monitor begins, so the two share nothing.
    EXPECT_EQ (monitorAreas::shareOf (right, Area (0, 0, 1920, 1080)), right);
}

TEST (MonitorAreasTest, aShareTooSmallToHoldTheWindowOrNoRectangleOfIntsIsNoneAndTheMonitorIsWhole)
{
    const Area monitor (0, 0, 1920, 1080);
    // With this least size, a share must be at least 654 wide and 393 high, or the whole monitor
    // is returned.
    const juce::Point<int> least (654, 393); // the Kordan 6 page at its smallest, with the title bar
    const int largest = std::numeric_limits<int>::max();
    struct Case
    {
        const char* name;
        Area workArea;
        Area userArea;
    };
    // The edge cases are exact. 654 x 393 is kept, and one pixel less either way gives the
    // monitor. A work area from x 1919 overlaps this monitor by only 1 pixel of width.
    const std::vector<Case> cases{
        {"a panel along the bottom", Area (0, 0, 1920, 1050), Area (0, 0, 1920, 1050)},
        {"just the window at its smallest", Area (100, 100, 654, 393), Area (100, 100, 654, 393)},
        {"a pixel narrower", Area (100, 100, 653, 393), monitor},
        {"a pixel lower", Area (100, 100, 654, 392), monitor},
        {"a pixel at the corner", Area (0, 0, 1, 1), monitor},
        {"a share of a pixel's width on this monitor", Area (1919, 0, 1000, 1080), monitor},
        // Rectangles that cannot be: their edges beyond an int (an intersection would overflow).
        {"two thousand million each", Area (2000000000, 2000000000, 2000000000, 2000000000), monitor},
        {"an int's largest each", Area (largest, largest, largest, largest), monitor},
        {"a right edge just beyond an int", Area (1, 0, largest, 700), monitor},
    };
    for (const auto& c : cases)
        EXPECT_EQ (monitorAreas::shareOf (monitor, c.workArea, least), c.userArea) << c.name;
    // Without a least size, a 1 x 1 share is kept as it is.
    EXPECT_EQ (monitorAreas::shareOf (monitor, Area (0, 0, 1, 1)), Area (0, 0, 1, 1))
        << "with nothing asked of it, any share of some size counts";
}
// monitorHolding returns the index of the monitor with the largest overlap. Ties go to the earlier
// monitor, and a window on none goes to the nearest. An empty list gives -1.
TEST (MonitorAreasTest, theMonitorHoldingAWindowIsTheOneWithTheLargestPartOfIt)
{
    // 1920 x 1080, and 1280 x 800 to its right.
    const std::vector<juce::Rectangle<int>> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 800}};
    const struct
    {
        const char* what;
        juce::Rectangle<int> window;
        std::vector<juce::Rectangle<int>> monitors;
        int expected;
    } cases[] = {
        {"wholly on the first", {100, 100, 1306, 758}, two, 0},
        {"wholly on the second", {2000, 40, 1154, 618}, two, 1},
        {"across both, 686 of 1306 pixels on the second", {1300, 40, 1306, 758}, two, 1},
        {"across both, more on the first", {1300, 40, 1154, 672}, two, 0},
        {"as much on each: the first", {1820, 0, 200, 100}, two, 0},
        {"below the second, on none: the nearest", {2500, 900, 100, 100}, two, 1},
        {"left of the first, on none: the nearest", {-500, 500, 100, 100}, two, 0},
        {"no monitor", {0, 0, 100, 100}, {}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ (monitorAreas::monitorHolding (c.window, c.monitors), c.expected) << c.what;
}

// withinReach is true when a single area shows a piece of the grip at least as large as the least
// piece. A grip smaller than that counts only when one area shows all of it. An empty grip is
// within reach, and no areas mean nothing is.
TEST (MonitorAreasTest, aTitleBarIsWithinReachWhereAMonitorShowsAPieceOfItLargeEnoughForThePointer)
{
    // 1920 x 1080, and 1280 x 800 to its right; a grip 1240 x 26, taken by a piece of 26 x 13.
    const std::vector<juce::Rectangle<int>> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 800}};
    // 26 wide and 13 high. At x -1214 the grip's last 26 pixels show; at -1215 only 25. At y -13,
    // 13 rows show.
    const juce::Point<int> least{26, 13};
    const struct
    {
        const char* what;
        juce::Rectangle<int> grip;
        std::vector<juce::Rectangle<int>> areas;
        bool expected;
    } cases[] = {
        {"wholly on the first", {100, 100, 1240, 26}, two, true},
        {"across both", {1300, 40, 1240, 26}, two, true},
        {"a pixel of it on the first", {1919, 1079, 1240, 26}, two, false},
        {"below both", {300, 3000, 1240, 26}, two, false},
        {"right of both", {5000, 40, 1240, 26}, two, false},
        {"on the screen below the second, on neither", {2500, 900, 1240, 26}, two, false},
        {"its end at the first's left edge, as wide as the least piece", {-1214, 100, 1240, 26}, two, true},
        {"its end at the first's left edge, narrower", {-1215, 100, 1240, 26}, two, false},
        {"half its height above the first's top", {100, -13, 1240, 26}, two, true},
        {"more than half its height above it", {100, -14, 1240, 26}, two, false},
        {"pieces too low on the second, too narrow on the first", {1906, 790, 1240, 26}, two, false},
        {"smaller than the least piece, all of it shown", {100, 100, 20, 10}, two, true},
        {"smaller than the least piece, split between the two", {1910, 100, 20, 10}, two, false},
        {"no monitor", {100, 100, 1240, 26}, {}, false},
        {"no grip", {}, two, true},
    };
    // Each grip is tested against its own list of areas, with the same least piece for every case.
    for (const auto& c : cases)
        EXPECT_EQ (monitorAreas::withinReach (c.grip, least, c.areas), c.expected) << c.what;
}

} // namespace sorvik::test
