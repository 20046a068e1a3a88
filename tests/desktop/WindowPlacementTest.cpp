// Every window the program opens comes up at its own size and where it belongs, every
// time: the window manager never meets it at another size first, nor is it sent elsewhere
// once the window manager has placed it.
#include "Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace sorvik::desktop
{
namespace
{
    struct Expected
    {
        const char* title;
        int width, height;
        int centreX, centreY; // where its centre belongs on the screen
    };

    /** Where a window of width x height centred on (x, y) opens: on the screen, 12 pixels from its edges at least. */
    std::pair<int, int> centreOnScreen (int x, int y, int width, int height, const Rect& screen)
    {
        const int left = std::clamp (x - width / 2, screen.x + 12, screen.right() - 12 - width);
        const int top = std::clamp (y - height / 2, screen.y + 12, screen.bottom() - 12 - height);
        return {left + width / 2, top + height / 2};
    }

    void expectOpenedWhole (Desktop& desktop, WindowId w, const Expected& e, int opening)
    {
        SCOPED_TRACE (std::string (e.title) + ", opening " + std::to_string (opening));
        const auto area = desktop.settledBounds (w);
        const auto content = contentOf (desktop, w); // e's size; the window holds its title bar too
        EXPECT_EQ (content.width, e.width) << toString (content);
        EXPECT_EQ (content.height, e.height) << toString (content);

        // Where it opened; the window manager's frame may push it by its own thickness.
        const auto frame = desktop.frameExtents (w);
        EXPECT_LE (std::abs (area.centreX() - e.centreX), frame[0] + frame[1] + 1) << toString (area);
        EXPECT_LE (std::abs (area.centreY() - e.centreY), frame[2] + frame[3] + 1) << toString (area);

        // Not resizable: the window manager is told its one size.
        const auto hints = desktop.sizeHints (w);
        EXPECT_TRUE (hints.hasMinimum && hints.minWidth == area.width && hints.minHeight == area.height);
        EXPECT_TRUE (hints.hasMaximum && hints.maxWidth == area.width && hints.maxHeight == area.height);

        // Before the window manager showed it, it never had another size.
        bool recorded = false;
        for (const auto& history : desktop.windowHistories())
            if (history.id == w)
            {
                recorded = true;
                for (const auto& before : history.changedBeforeMap)
                    EXPECT_TRUE (before.width == area.width && before.height == area.height)
                        << "sized " << toString (before) << " before it was shown";
            }
        EXPECT_TRUE (recorded);
    }

    /** Waits until the part of the screen shows more than one colour: something is drawn there. */
    bool drawnAt (Desktop& desktop, const Rect& area)
    {
        return waitFor (
            [&]
            {
                const auto p = desktop.capture (area);
                for (auto c : p.rgb)
                    if (c != p.rgb.front())
                        return true;
                return false;
            },
            patience);
    }

    /** Clicks what opens the window and waits for it; a click the program was not ready for is made again. */
    WindowId openBy (Desktop& desktop, int pid, int x, int y, const char* title)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            desktop.click (x, y);
            if (const auto w = desktop.waitForWindow (title, pid, patience))
                return w;
        }
        return 0;
    }

    Rect screenOf (Desktop& desktop)
    {
        return {0, 0, desktop.screenWidth(), desktop.screenHeight()};
    }

    /** Where a family's settings window opens. */
    enum class SettingsPlace
    {
        onTheScreen, // centred on the screen, as the page's wizards are
        overThePage, // centred over the page they are opened from, kept on the screen
    };

    struct Family
    {
        const char* emulate;
        Gear gear;
        SettingsPlace settings;
    };

    constexpr Family kordan2{"kordan2", kordan2Gear, SettingsPlace::onTheScreen},
        kordan6{"kordan6", kordan6Gear, SettingsPlace::overThePage};

    /** The program's main window, once drawn; it opened at the page's size on the screen's centre. */
    WindowId openedMainWindow (Desktop& desktop, Tonvane& program, const Family& family = kordan2)
    {
        const auto main = program.mainWindow();
        if (main == 0 || ! drawnAt (desktop, desktop.bounds (main)))
            return 0;
        const auto screen = screenOf (desktop);
        const auto area = desktop.settledBounds (main);
        const auto frame = desktop.frameExtents (main);
        EXPECT_EQ (contentOf (desktop, main).width, family.gear.page.width) << toString (area);
        EXPECT_LE (std::abs (area.centreX() - screen.centreX()), frame[0] + frame[1] + 1) << toString (area);
        EXPECT_LE (std::abs (area.centreY() - screen.centreY()), frame[2] + frame[3] + 1) << toString (area);
        return main;
    }

    /** Opens the settings from the page header's gear and closes them, again and again: each time where they belong. */
    void openTheSettings (Desktop& desktop, Tonvane& program, WindowId main, const Family& family, int openings)
    {
        const auto screen = screenOf (desktop);
        for (int opening = 1; opening <= openings; ++opening)
        {
            const auto page = desktop.settledBounds (main);
            const auto [gearX, gearY] = program.onPage (family.gear.x, family.gear.y, family.gear.page);
            const auto settings = openBy (desktop, program.pid(), gearX, gearY, "Settings");
            ASSERT_NE (settings, 0u) << "opening " << opening;
            // 900 x 550 under the title bar it draws itself.
            constexpr int width = 900 + 2 * OwnTitleBar::border,
                          height = 550 + OwnTitleBar::height + 2 * OwnTitleBar::border;
            const auto [x, y] = family.settings == SettingsPlace::overThePage
                                    ? centreOnScreen (page.centreX(), page.centreY(), width, height, screen)
                                    : std::pair (screen.centreX(), screen.centreY());
            expectOpenedWhole (desktop, settings, {"Settings", 900, 550, x, y}, opening);
            desktop.requestClose (settings);
            ASSERT_TRUE (gone (desktop, settings));
        }
    }

    /** The setup wizard, from the page's "Autosetup": on the screen's centre, wherever the page is. */
    void openTheWizard (Desktop& desktop, Tonvane& program, int openings)
    {
        const auto screen = screenOf (desktop);
        for (int opening = 1; opening <= openings; ++opening)
        {
            const auto [x, y] = program.onPage (52, 66, kordan2Page);
            const auto wizard = openBy (desktop, program.pid(), x, y, "Autosetup wizard");
            ASSERT_NE (wizard, 0u) << program.log();
            expectOpenedWhole (desktop, wizard, {"Autosetup wizard", 945, 593, screen.centreX(), screen.centreY()},
                               opening);
            desktop.requestClose (wizard);
            ASSERT_TRUE (gone (desktop, wizard));
        }
    }

    /** From the open settings, the windows that belong on the screen's centre: the update dialog and the power cycle
     * window. */
    void openWhatTheSettingsOpen (Desktop& desktop, Tonvane& program, WindowId settings, int openings)
    {
        const auto screen = screenOf (desktop);
        desktop.settledBounds (settings);
        const auto settingsArea = contentOf (desktop, settings);
        for (int opening = 1; opening <= openings; ++opening)
        {
            const auto dialog =
                openBy (desktop, program.pid(), settingsArea.x + 550, settingsArea.y + 141, // "Check for updates"
                        "Software update");
            ASSERT_NE (dialog, 0u) << program.log();
            expectOpenedWhole (desktop, dialog, {"Software update", 420, 190, screen.centreX(), screen.centreY()},
                               opening);
            desktop.settledBounds (dialog);
            const auto area = contentOf (desktop, dialog);
            ASSERT_TRUE (drawnAt (desktop, {area.x + 110, area.y + 134, 134, 30}));
            desktop.click (area.x + 177, area.y + 149); // "Cancel"
            ASSERT_TRUE (gone (desktop, dialog));
        }

        ASSERT_TRUE (program.openSettingsSection (settings, 0)); // "Audio"
        for (int opening = 1; opening <= openings; ++opening)
        {
            const auto question =
                openBy (desktop, program.pid(), settingsArea.x + 412, settingsArea.y + 337, // the switch
                        "macOS streaming mode");
            ASSERT_NE (question, 0u) << desktop.saveScreenshot ("no-question");
            desktop.settledBounds (question);
            const auto width = contentOf (desktop, question).width; // at least 350: as wide as its text needs
            EXPECT_GE (width, 350);
            expectOpenedWhole (desktop, question,
                               {"macOS streaming mode", width, 160, screen.centreX(), screen.centreY()}, opening);
            // Its buttons come once its bar has run; "Cancel" leaves the mode as it is.
            const auto area = contentOf (desktop, question);
            const int dx = (width - 350) / 2;
            ASSERT_TRUE (drawnAt (desktop, {area.x + dx + 45, area.y + 120, 20, 15})); // below the bar
            desktop.click (area.x + dx + 102, area.y + 122);                           // "Cancel"
            ASSERT_TRUE (gone (desktop, question)) << desktop.saveScreenshot ("power-cycle");
        }
    }
} // namespace

TEST (DesktopWindows, everyWindowTheFlowsOpenComesUpAtItsOwnSizeAndPlace)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    const auto main = openedMainWindow (desktop, program);
    ASSERT_NE (main, 0u) << program.log();

    // The settings window opens on the screen's centre. A window sent to the screen's corner
    // as it was shown showed about once in a few hundred openings on a busy machine: it opens
    // and closes many times.
    ASSERT_NO_FATAL_FAILURE (openTheSettings (desktop, program, main, kordan2, 30));

    // With the page off the screen's centre, the windows that belong on the screen's centre (the
    // settings, the setup wizard, the update dialog, the power cycle window) stay there.
    const auto whole = desktop.bounds (main);
    desktop.requestMoveResize (main, {40, 60, whole.width, whole.height});
    ASSERT_TRUE (waitFor ([&] { return desktop.bounds (main).x < 100; }, patience));
    ASSERT_NO_FATAL_FAILURE (openTheSettings (desktop, program, main, kordan2, 2));
    ASSERT_NO_FATAL_FAILURE (openTheWizard (desktop, program, 2));
    const auto [gearX, gearY] = program.onPage (736, 24, kordan2Page);
    const auto settings = openBy (desktop, program.pid(), gearX, gearY, "Settings");
    ASSERT_NE (settings, 0u);
    ASSERT_NO_FATAL_FAILURE (openWhatTheSettingsOpen (desktop, program, settings, 3));
}

// The Kordan 6's settings open over the page, wherever the page is, kept on the screen.
TEST (DesktopWindows, theKordan6sSettingsFollowThePage)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, kordan6.emulate);
    const auto main = openedMainWindow (desktop, program, kordan6);
    ASSERT_NE (main, 0u) << program.log();
    ASSERT_NO_FATAL_FAILURE (openTheSettings (desktop, program, main, kordan6, 3));

    const auto whole = desktop.bounds (main);
    desktop.requestMoveResize (main, {40, 60, whole.width, whole.height});
    ASSERT_TRUE (waitFor ([&] { return desktop.bounds (main).x < 100; }, patience));
    ASSERT_NO_FATAL_FAILURE (openTheSettings (desktop, program, main, kordan6, 2));
}

// A busy window manager takes a window into its frame at the screen's corner first and
// moves it to its place a moment later, without a word to the window: the program, reading
// where its window is in that moment, must neither send it to the corner nor go on believing
// it there (the Kordan 6's settings, opened over the page, would open in the corner).
TEST (DesktopWindows, underAWindowManagerThatTakesItsTimeEveryWindowStillOpensWhereItWasPut)
{
    for (const auto* family : {&kordan6, &kordan2})
    {
        SCOPED_TRACE (family->emulate);
        Desktop desktop ({.windowManager = Desktop::Manager::slowToPlace});
        UserFolders user (desktop.folder());
        Tonvane program (desktop, user, family->emulate);
        const auto main = openedMainWindow (desktop, program, *family);
        ASSERT_NE (main, 0u) << program.log();

        ASSERT_NO_FATAL_FAILURE (openTheSettings (desktop, program, main, *family, 3));
        if (family == &kordan2)
        {
            const auto [gearX, gearY] = program.onPage (kordan2Gear.x, kordan2Gear.y, kordan2Page);
            const auto settings = openBy (desktop, program.pid(), gearX, gearY, "Settings");
            ASSERT_NE (settings, 0u);
            ASSERT_NO_FATAL_FAILURE (openWhatTheSettingsOpen (desktop, program, settings, 1));
        }
    }
}
} // namespace sorvik::desktop
