// A question the program asks stands above every window it blocks and takes the user's
// answer, whichever window the user turns to; a prompt that comes while a question is open
// waits for its answer; the tray's menu and the emulation window stay usable meanwhile; the
// windows it blocks are drawn.
#include "Looks.h"
#include "Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace sorvik::desktop
{
namespace
{
    /** The program's windows the window manager holds, from the bottom to the top. */
    std::vector<WindowId> stackedWindowsOf (Desktop& desktop, int pid)
    {
        const auto ours = desktop.windowsOf (pid);
        std::vector<WindowId> stacked;
        for (auto w : desktop.stackingOrder())
            if (std::find (ours.begin(), ours.end(), w) != ours.end() && desktop.viewable (w))
                stacked.push_back (w);
        return stacked;
    }

    /** Whether the window is shown above every other window of the program, and has the keyboard. */
    bool onTopAndActive (Desktop& desktop, int pid, WindowId w)
    {
        const auto stacked = stackedWindowsOf (desktop, pid);
        return ! stacked.empty() && stacked.back() == w && desktop.activeWindow() == w;
    }

    std::string stackingOf (Desktop& desktop, int pid)
    {
        std::string out;
        for (auto w : stackedWindowsOf (desktop, pid))
            out += "\"" + desktop.title (w) + "\" ";
        return out + "(top last), active \"" + desktop.title (desktop.activeWindow()) + "\"";
    }

    /** "Factory reset" in the settings asks first (an interface in its first mode). */
    WindowId askFactoryReset (Desktop& desktop, Tonvane& program, WindowId settings)
    {
        desktop.settledBounds (settings);
        const auto area = contentOf (desktop, settings);
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            desktop.click (area.x + 810, area.y + 515);
            if (const auto w = desktop.waitForWindow ("Factory reset", program.pid()))
                return w;
        }
        return 0;
    }

    /** Whether a picture holds the program's accent green (an emblem, a confirming button). */
    bool showsAccent (const Pixels& p)
    {
        return std::any_of (p.rgb.begin(), p.rgb.end(),
                            [] (std::uint32_t c)
                            {
                                const auto r = c >> 16, g = (c >> 8) & 0xff, b = c & 0xff;
                                return g > 150 && r > 100 && r < 200 && b < 80;
                            });
    }

    /** The window with the frame the window manager draws around it. */
    Rect framed (Desktop& desktop, WindowId w)
    {
        const auto area = desktop.bounds (w);
        const auto frame = desktop.frameExtents (w);
        if (frame.size() != 4)
            return area;
        return {area.x - frame[0], area.y - frame[2], area.width + frame[0] + frame[1],
                area.height + frame[2] + frame[3]};
    }

    /** Whether two pictures of the area at origin show the same wherever the hole does not cover them. */
    bool samePictureOutside (const Pixels& a, const Pixels& b, const Rect& origin, const Rect& hole)
    {
        if (a.width != b.width || a.height != b.height)
            return false;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
            {
                const int sx = origin.x + x, sy = origin.y + y;
                if (sx >= hole.x && sx < hole.right() && sy >= hole.y && sy < hole.bottom())
                    continue;
                const Pixels one{1, 1, {a.at (x, y)}}, other{1, 1, {b.at (x, y)}};
                if (! samePicture (one, other))
                    return false;
            }
        return true;
    }
} // namespace

TEST (DesktopModalWindows, aQuestionStaysAboveEveryWindowItBlocksWhicheverTheUserTurnsTo)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();
    const auto emulation = program.emulationWindow();
    const auto settings = program.openSettings();
    ASSERT_NE (settings, 0u);
    const auto question = askFactoryReset (desktop, program, settings);
    ASSERT_NE (question, 0u) << desktop.saveScreenshot ("no-question");
    ASSERT_TRUE (waitFor ([&] { return onTopAndActive (desktop, program.pid(), question); }, patience))
        << stackingOf (desktop, program.pid());

    for (const auto& [name, other] : {std::pair{"the main window", main}, std::pair{"the settings", settings},
                                      std::pair{"the emulation window", emulation}})
    {
        SCOPED_TRACE (name);
        // As a task bar or Alt+Tab does, then as a click on the window does.
        desktop.requestActivate (other);
        EXPECT_TRUE (waitFor ([&] { return onTopAndActive (desktop, program.pid(), question); }, patience))
            << stackingOf (desktop, program.pid());
        const auto area = desktop.bounds (other);
        desktop.click (area.x + 8, area.bottom() - 8);
        EXPECT_TRUE (waitFor ([&] { return onTopAndActive (desktop, program.pid(), question); }, patience))
            << stackingOf (desktop, program.pid());
    }
    desktop.saveScreenshot ("modal-question-above-all");

    // And it takes the keys: Escape cancels it.
    desktop.pressKey ("Escape");
    EXPECT_TRUE (gone (desktop, question)) << stackingOf (desktop, program.pid());
}

TEST (DesktopModalWindows, theEmulationWindowPullsACableWhileAQuestionIsOpen)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    ASSERT_NE (program.mainWindow(), 0u) << program.log();
    const auto settings = program.openSettings();
    ASSERT_NE (settings, 0u);
    const auto question = askFactoryReset (desktop, program, settings);
    ASSERT_NE (question, 0u) << desktop.saveScreenshot ("no-question");
    ASSERT_TRUE (waitFor ([&] { return onTopAndActive (desktop, program.pid(), question); }, patience))
        << stackingOf (desktop, program.pid());

    ASSERT_TRUE (program.setCable (0, false))
        << "the switch took no click while the question was open: " << stackingOf (desktop, program.pid())
        << desktop.saveScreenshot ("modal-cable-not-pulled");
    // The interface left, and its leaving closes the question, as it closes every dialog.
    EXPECT_TRUE (gone (desktop, question)) << stackingOf (desktop, program.pid());
    EXPECT_TRUE (program.setCable (0, true));
}

TEST (DesktopModalWindows, anUpdateOfferThatComesWhileAQuestionIsOpenWaitsForTheAnswerThenOpensOnTop)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder(), {.tourSeen = true, .automaticUpdates = true});
    Tonvane program (desktop, user, "kordan2");
    ASSERT_NE (program.mainWindow(), 0u) << program.log();
    const auto settings = program.openSettings();
    ASSERT_NE (settings, 0u);
    const auto question = askFactoryReset (desktop, program, settings);
    ASSERT_NE (question, 0u);

    // The automatic check comes 30 s after the page opened; its offer must wait for the answer.
    const auto offer = [&] { return desktop.findWindow ("Software update", program.pid()); };
    ASSERT_TRUE (waitFor (
        [&] { return program.log().find ("waits for the open question") != std::string::npos || offer() != 0; },
        patience + 30s))
        << program.log();
    desktop.saveScreenshot ("modal-offer-waiting");
    EXPECT_EQ (offer(), 0u) << "the offer opened while the question was open: " << stackingOf (desktop, program.pid());
    EXPECT_TRUE (onTopAndActive (desktop, program.pid(), question)) << stackingOf (desktop, program.pid());

    desktop.pressKey ("Escape");
    ASSERT_TRUE (gone (desktop, question)) << "the question took no key: " << stackingOf (desktop, program.pid());
    const auto shown = desktop.waitForWindow ("Software update", program.pid());
    ASSERT_NE (shown, 0u) << "the offer never came after the answer\n" << program.log();
    EXPECT_TRUE (waitFor ([&] { return onTopAndActive (desktop, program.pid(), shown); }, patience))
        << stackingOf (desktop, program.pid());
    desktop.settledBounds (shown);
    const auto area = contentOf (desktop, shown);
    EXPECT_TRUE (waitFor (
        [&] {
            return showsAccent (desktop.capture ({area.x + 24, area.y + 22, 48, 48}));
        },
        patience))
        << "its emblem is never drawn";
    desktop.saveScreenshot ("modal-offer-after-the-answer");

    // It takes the user's answer: "Cancel" closes it.
    desktop.click (area.x + 177, area.y + 149);
    EXPECT_TRUE (gone (desktop, shown)) << stackingOf (desktop, program.pid());
}

TEST (DesktopModalWindows, theSettingsUnderTheAutomaticUpdateOfferAreDrawnWhereverItLeavesThemInView)
{
    // A Kordan 6 whose automatic check offers firmware 30 s after its page opened, over its
    // settings with "General" open: its switches and boxes lie where the offer opens.
    Desktop desktop ({});
    UserFolders user (desktop.folder(), {.tourSeen = true, .automaticUpdates = true});
    Tonvane program (desktop, user, "kordan6");
    ASSERT_NE (program.mainWindow(), 0u) << program.log();
    const auto settings = program.openSettings (kordan6Gear);
    ASSERT_NE (settings, 0u) << desktop.saveScreenshot ("k6-no-settings");
    ASSERT_TRUE (program.openSettingsSection (settings, 0, 2)) << desktop.saveScreenshot ("k6-general-not-open");
    program.parkMouse();

    desktop.settledBounds (settings);
    const auto window = contentOf (desktop, settings);
    const Rect general{window.x + 20, window.y + 112, 410, 210}; // its two boxes, its two switches and the source box
    Pixels before;
    ASSERT_TRUE (waitFor (
        [&]
        {
            const auto now = desktop.capture (general);
            const bool still = samePicture (now, before);
            before = now;
            return still && unpaintedSquares (now) == 0;
        },
        patience));

    const auto offer = desktop.waitForWindow ("Software update", program.pid(), patience + 30s);
    ASSERT_NE (offer, 0u) << "no offer came\n" << program.log();
    desktop.settledBounds (offer);
    const auto offerArea = contentOf (desktop, offer);
    ASSERT_TRUE (waitFor (
        [&] {
            return showsAccent (desktop.capture ({offerArea.x + 24, offerArea.y + 22, 48, 48}));
        },
        patience))
        << "the offer is never drawn";
    const auto covered = framed (desktop, offer);
    desktop.saveScreenshot ("k6-settings-under-the-offer");
    EXPECT_TRUE (
        waitFor ([&] { return samePictureOutside (desktop.capture (general), before, general, covered); }, patience))
        << "what the offer leaves in view is not drawn: " << desktop.saveScreenshot ("k6-settings-beside-the-offer");

    // Dragged aside by its title bar, the offer stays open, and what it covered shows at once. Now and
    // then openbox lets the first drag of a window it has only just shown go by: a hand then drags again.
    const int titleY = covered.y + (offerArea.y - covered.y) / 2;
    const auto aside = [&] { return desktop.bounds (offer).x >= general.right(); };
    for (int attempt = 0; attempt < 2 && ! aside(); ++attempt)
        desktop.drag (offerArea.centreX(), titleY, offerArea.centreX() + 560, titleY + 300, aside);
    ASSERT_TRUE (aside()) << "the offer did not follow the drag: " << toString (desktop.bounds (offer))
                          << desktop.saveScreenshot ("k6-offer-not-dragged");
    ASSERT_TRUE (desktop.viewable (offer));
    EXPECT_TRUE (waitFor ([&] { return samePicture (desktop.capture (general), before); }, patience))
        << "what the offer uncovered is not drawn while it is open: "
        << desktop.saveScreenshot ("k6-settings-uncovered");
    desktop.saveScreenshot ("k6-settings-beside-the-moved-offer");

    desktop.settledBounds (offer);
    const auto moved = contentOf (desktop, offer);
    desktop.click (moved.x + 177, moved.y + 149); // "Cancel"
    EXPECT_TRUE (gone (desktop, offer));
    EXPECT_TRUE (samePicture (desktop.capture (general), before));
}

TEST (DesktopModalWindows, theTrayMenuStaysUsableWhileAQuestionIsOpen)
{
    Desktop desktop ({.tray = Desktop::Tray::tint2});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    ASSERT_NE (program.mainWindow(), 0u) << program.log();
    const auto icon = program.trayIcon();
    ASSERT_NE (icon, 0u) << "the tray never took the icon in";
    const auto settings = program.openSettings();
    ASSERT_NE (settings, 0u);
    const auto question = askFactoryReset (desktop, program, settings);
    ASSERT_NE (question, 0u);

    const auto before = desktop.windowsOf (program.pid());
    const auto iconArea = desktop.bounds (icon);
    WindowId menu = 0;
    const auto menuOpen = [&]
    {
        for (auto w : desktop.windowsOf (program.pid()))
            if (std::find (before.begin(), before.end(), w) == before.end() && desktop.viewable (w) &&
                desktop.bounds (w).height > 40)
                menu = w;
        return menu != 0;
    };
    desktop.click (iconArea.centreX(), iconArea.centreY(), 3);
    ASSERT_TRUE (waitFor (menuOpen, patience)) << "a right click on the icon opens no menu";
    const auto opened = std::chrono::steady_clock::now();
    desktop.saveScreenshot ("modal-tray-menu");

    // Its last item, "Quit", quits: a hand moves onto it, sees it lit, and clicks.
    const auto menuArea = desktop.bounds (menu);
    const Rect quit{menuArea.x + 4, menuArea.bottom() - 20, menuArea.width - 8, 16};
    const auto unlit = desktop.capture (quit);
    desktop.moveMouse (quit.centreX(), quit.centreY());
    ASSERT_TRUE (waitFor ([&] { return ! samePicture (desktop.capture (quit), unlit); }, patience))
        << "the menu does not follow the mouse";
    // The framework's menu takes no click in its first quarter of a second, which no hand is quick enough to give.
    std::this_thread::sleep_until (opened + 300ms);
    desktop.click (quit.centreX(), quit.centreY());
    EXPECT_EQ (program.process().waitForExit (patience), 0) << program.log();
}
} // namespace sorvik::desktop
