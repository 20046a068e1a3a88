// Windows with transparent parts (the colour picker's call-out) on a desktop without a
// compositing manager, which cannot show through them.
#include "Program.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sorvik::desktop
{
namespace
{
    /** How far a pixel is from grey: the noise of memory nobody drew in is full of colour. */
    int colourfulness (std::uint32_t c)
    {
        const int r = static_cast<int> ((c >> 16) & 0xff), g = static_cast<int> ((c >> 8) & 0xff),
                  b = static_cast<int> (c & 0xff);
        return std::max ({r, g, b}) - std::min ({r, g, b});
    }

    /** The pixels of the window's outer ring, width pixels deep. */
    std::vector<std::uint32_t> ringOf (const Pixels& p, int width)
    {
        std::vector<std::uint32_t> ring;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (x < width || y < width || x >= p.width - width || y >= p.height - width)
                    ring.push_back (p.at (x, y));
        return ring;
    }

    int mostColourful (const std::vector<std::uint32_t>& pixels)
    {
        int most = 0;
        for (auto c : pixels)
            most = std::max (most, colourfulness (c));
        return most;
    }
} // namespace

TEST (DesktopLooks, windowsWithTransparentPartsShowNoNoiseWithoutACompositingManager)
{
    // (The status item's ground is the tray's own: see the tray's tests.)
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();

    // The colour picker of the LED settings opens in a call-out: its rim around the arrow's shape.
    program.clickOnPage (736, 24, kordan2Page);
    const auto settings = desktop.waitForWindow ("Settings", program.pid());
    ASSERT_NE (settings, 0u);
    ASSERT_TRUE (program.openSettingsSection (settings, 1)); // "LEDs"
    desktop.settledBounds (settings);
    const auto window = contentOf (desktop, settings);
    ASSERT_GT (colourfulness (desktop.capture ({window.x + 400, window.y + 268, 1, 1}).at (0, 0)), 100)
        << "the LED colours did not show " << desktop.saveScreenshot ("leds");
    const auto before = desktop.windowsOf (program.pid());
    desktop.click (window.x + 400, window.y + 268); // the metering's colour
    WindowId callOut = 0;
    ASSERT_TRUE (waitFor (
        [&]
        {
            for (auto w : desktop.windowsOf (program.pid()))
                if (std::find (before.begin(), before.end(), w) == before.end() && desktop.viewable (w) &&
                    desktop.bounds (w).width > 100)
                    callOut = w;
            return callOut != 0;
        },
        patience))
        << "no call-out opened";
    const auto area = desktop.bounds (callOut);
    ASSERT_TRUE (waitFor ([&] { return mostColourful (desktop.capture (area).rgb) > 100; }, patience))
        << "the picker was never drawn";
    const bool rimQuiet = waitFor ([&] { return mostColourful (ringOf (desktop.capture (area), 6)) <= 24; }, patience);
    desktop.saveScreenshot ("colour-call-out");
    EXPECT_TRUE (rimQuiet) << "the call-out's rim shows noise";
}
} // namespace sorvik::desktop
