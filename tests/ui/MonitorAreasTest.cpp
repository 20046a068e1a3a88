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

TEST (MonitorAreasTest, theShownDesktopsWorkAreaIsReadFromItsItemsAndNothingElse)
{
    const long tooLarge = static_cast<long> (std::numeric_limits<int>::max()) + 1;
    struct Case
    {
        const char* name;
        std::vector<long> items;
        long currentDesktop;
        std::optional<Area> workArea;
    };
    const std::vector<Case> cases{
        {"one desktop", {0, 0, 1000, 700}, 0, Area (0, 0, 1000, 700)},
        {"the current of three desktops",
         {0, 0, 1920, 1080, 0, 30, 1920, 1050, 0, 0, 1000, 700},
         1,
         Area (0, 30, 1920, 1050)},
        {"one area named for every desktop", {0, 30, 1920, 1050}, 3, Area (0, 30, 1920, 1050)},
        {"the current desktop's area of no size", {0, 30, 1920, 1050, 0, 0, 0, 0}, 1, Area (0, 30, 1920, 1050)},
        {"no item", {}, 0, std::nullopt},
        {"fewer than four items", {0, 0, 1000}, 0, std::nullopt},
        {"an area of no size", {0, 0, 1000, 0}, 0, std::nullopt},
        {"an item beyond a position on the screen", {0, 0, tooLarge, 700}, 0, std::nullopt},
        {"an item below zero", {-5, 0, 1000, 700}, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ (monitorAreas::workAreaOf (c.items, c.currentDesktop), c.workArea) << c.name;
}

TEST (MonitorAreasTest, eachMonitorsUserAreaIsItsShareOfTheWorkArea)
{
    // Two monitors side by side, a panel along the top of both: the window manager names one
    // work area for the two.
    const Area left (0, 0, 1920, 1080), right (1920, 0, 1280, 1024), workArea (0, 30, 3200, 1050);
    EXPECT_EQ (monitorAreas::shareOf (left, workArea), Area (0, 30, 1920, 1050));
    EXPECT_EQ (monitorAreas::shareOf (right, workArea), Area (1920, 30, 1280, 994));
    // No work area, or one that leaves the monitor out: the whole monitor.
    EXPECT_EQ (monitorAreas::shareOf (right, std::nullopt), right);
    EXPECT_EQ (monitorAreas::shareOf (right, Area (0, 0, 1920, 1080)), right);
}
} // namespace sorvik::test
