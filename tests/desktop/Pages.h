#pragma once

// The pages the main window shows, at the program's own natural sizes, and where one shows in the window.

#include "Desktop.h"
#include "app/PageFactory.h"

#include <algorithm>
#include <cmath>

namespace sorvik::desktop
{
struct PageSize
{
    int width = 0, height = 0;
    bool operator== (const PageSize&) const = default;
};
inline constexpr PageSize kordan6Page{pages::kordan6Width, pages::kordan6Height};
inline constexpr PageSize kordan2Page{pages::kordan2Width, pages::kordan2Height};
/** The largest the Kordan 6 page shows on the tests' 1920 x 1080 screen: 90 % of its width, at the page's shape. */
inline constexpr PageSize kordan6LargestOnTheScreen{1728, 967};

/** A page as the main window shows it: its scale, and where it lies in the content area. */
struct Fitted
{
    double scale;
    Rect area;
};

/** The page in a content area of that size: as large as it fits, at its own shape, centred by whole pixels. */
inline Fitted fitted (PageSize page, int width, int height)
{
    const double scale =
        std::min (static_cast<double> (width) / page.width, static_cast<double> (height) / page.height);
    const auto pixels = [] (double v) { return static_cast<int> (std::lround (v)); };
    return {scale,
            {pixels ((width - page.width * scale) / 2), pixels ((height - page.height * scale) / 2),
             pixels (page.width * scale), pixels (page.height * scale)}};
}
} // namespace sorvik::desktop
