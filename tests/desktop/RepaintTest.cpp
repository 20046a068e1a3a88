// A window is painted whole as soon as it changes size or something that covered it goes,
// with no mouse moving over it.
#include "Looks.h"
#include "Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace sorvik::desktop
{
namespace
{
    /** Whether the window shows a page of this size (below its title bar). */
    bool hasSize (Desktop& desktop, WindowId w, int width, int height)
    {
        const auto area = contentOf (desktop, w);
        return area.width == width && area.height == height;
    }

    Rect within (const Rect& window, const Rect& part)
    {
        return {window.x + part.x, window.y + part.y, part.width, part.height};
    }
} // namespace

TEST (DesktopRepaint, aPageThatArrivesWhileTheLabelIsShownIsPaintedWholeWithoutTheMouse)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2,kordan6");
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();

    // Both cables out: the window shrinks to the label.
    ASSERT_TRUE (program.setCable (1, false));
    ASSERT_TRUE (waitFor ([&] { return hasSize (desktop, main, 773, 396); }, patience))
        << toString (desktop.bounds (main)) << " " << desktop.saveScreenshot ("debug");
    ASSERT_TRUE (program.setCable (0, false));
    ASSERT_TRUE (waitFor ([&] { return hasSize (desktop, main, 600, 300); }, patience));

    const struct
    {
        int row;
        const char* name;
        int width, height;
    } arrivals[] = {{0, "kordan2", 773, 396}, {1, "kordan6", 1304, 730}};
    for (const auto& arrival : arrivals)
    {
        ASSERT_TRUE (program.setCable (arrival.row, true));
        program.parkMouse();
        ASSERT_TRUE (waitFor ([&] { return hasSize (desktop, main, arrival.width, arrival.height); }, patience))
            << arrival.name << " never shown";
        const bool painted = waitFor (
            [&] { return unpaintedSquares (desktop.capture (contentOf (desktop, main))) == 0; }, patience, 100ms);
        desktop.saveScreenshot (std::string ("replug-") + arrival.name);
        EXPECT_TRUE (painted) << arrival.name << ": parts of the page stay unpainted";

        ASSERT_TRUE (program.setCable (arrival.row, false));
        ASSERT_TRUE (waitFor ([&] { return hasSize (desktop, main, 600, 300); }, patience));
    }
}

TEST (DesktopRepaint, aMenuThatClosesLeavesNoTraceOnTheWindowBelow)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    ASSERT_NE (program.mainWindow(), 0u) << program.log();

    // The page header's gear opens the settings; their "Audio" section holds a choice box.
    program.clickOnPage (736, 24, kordan2Page);
    const auto settings = desktop.waitForWindow ("Settings", program.pid());
    ASSERT_NE (settings, 0u);
    ASSERT_TRUE (program.openSettingsSection (settings, 0)) << "the section did not open";
    desktop.settledBounds (settings);
    const auto window = contentOf (desktop, settings);
    const Rect box = within (window, {280, 112, 150, 27});

    // The rows below the box: what the box's menu lies over while it is open. The mouse
    // stays off them but while it clicks: its tooltips are no trace of the menu.
    const Rect below = within (window, {20, 150, 420, 220});
    program.parkMouse();
    const auto before = desktop.capture (below);
    const auto shown = [&]
    {
        std::vector<WindowId> viewable;
        for (auto w : desktop.windowsOf (program.pid()))
            if (desktop.viewable (w))
                viewable.push_back (w);
        return viewable;
    };
    const auto windowsBefore = shown();
    desktop.click (box.centreX(), box.centreY());
    WindowId menu = 0;
    ASSERT_TRUE (waitFor (
        [&]
        {
            for (auto w : shown())
                if (std::find (windowsBefore.begin(), windowsBefore.end(), w) == windowsBefore.end() &&
                    desktop.bounds (w).height > 2 * box.height) // not a tooltip
                    menu = w;
            return menu != 0;
        },
        patience))
        << "the menu did not open";
    ASSERT_TRUE (waitFor ([&] { return ! samePicture (desktop.capture (below), before); }, patience))
        << "the menu is not drawn over the window";

    desktop.pressKey ("Down");
    desktop.pressKey ("Return");
    ASSERT_TRUE (gone (desktop, menu)) << "the menu did not close";
    program.parkMouse();
    const bool repainted = waitFor ([&] { return samePicture (desktop.capture (below), before); }, patience, 100ms);
    desktop.saveScreenshot ("menu-closed");
    EXPECT_TRUE (repainted) << "the closed menu stays drawn over the window";
}
} // namespace sorvik::desktop
