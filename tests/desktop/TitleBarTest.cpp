// Every window shows the title-bar buttons it is meant to and no others, whatever the
// window manager would draw on a title bar of its own, and every button it shows acts.
#include "Program.h"
#include "UpdateFlows.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace sorvik::desktop
{
namespace
{
    /**
        The buttons the window manager draws on the window. openbox (with Debian's title
        layout) draws a title bar on every window whose hints do not take it away, and on
        it minimise, maximise and close, whatever the window says it offers: its title
        bar shows as a frame thicker at the top than at the bottom.
    */
    std::vector<std::string> windowManagersButtons (Desktop& desktop, WindowId w)
    {
        const auto frame = desktop.frameExtents (w);
        if (frame[2] <= frame[3])
            return {};
        return {"minimise", "maximise", "close"};
    }

    /** How many buttons the program draws at the right end of the title bar it draws itself: squares that hold more
     * than the bar's ground. */
    int ownButtons (Desktop& desktop, WindowId w)
    {
        if (! OwnTitleBar::of (desktop, w))
            return 0;
        const auto area = desktop.bounds (w);
        constexpr int border = OwnTitleBar::border, width = OwnTitleBar::buttonWidth;
        const auto bar =
            desktop.capture ({area.x + border, area.y + border, area.width - 2 * border, OwnTitleBar::height});
        const auto ground = bar.at (2, 2);
        int count = 0;
        for (int right = bar.width; right - width >= 0; right -= width, ++count)
        {
            bool drawn = false;
            for (int y = 2; y < bar.height - 2 && ! drawn; ++y)
                for (int x = right - width + 2; x < right - 2 && ! drawn; ++x)
                    drawn = bar.at (x, y) != ground;
            if (! drawn)
                break;
        }
        return count;
    }

    enum class Buttons
    {
        none,
        close,
    };

    /**
        The window shows exactly these buttons, on a title bar it draws itself, and asks the
        window manager for no title bar, no buttons and no frame of its own: it offers
        moving, and closing where it shows a close button. It cannot be resized.
    */
    void expectTitleBar (Desktop& desktop, WindowId w, Buttons buttons)
    {
        SCOPED_TRACE ("\"" + desktop.title (w) + "\"");
        ASSERT_NE (w, 0u);
        // What the window tells the window manager is read first, while it is open: a popup
        // that ends by itself (the denoise popup after its measurement) may have gone by the
        // time a busy machine has brought the window to rest and taken its picture.
        const auto closeOnly = buttons == Buttons::close ? MotifHints::close : 0;
        MotifHints hints;
        SizeHints size;
        Rect area;
        const bool told = waitFor (
            [&]
            {
                hints = desktop.motifHints (w);
                size = desktop.sizeHints (w);
                area = desktop.bounds (w);
                return desktop.exists (w) && OwnTitleBar::of (desktop, w) && hints.functionsGiven &&
                       (hints.functions & MotifHints::allFunctions) == 0 &&
                       (hints.functions & ~MotifHints::move) == closeOnly && size.hasMinimum && size.hasMaximum &&
                       size.minWidth == area.width && size.maxWidth == area.width && size.minHeight == area.height &&
                       size.maxHeight == area.height;
            },
            patience);
        EXPECT_TRUE (told) << "it does not ask for a title bar of its own, offers more than its buttons (functions "
                           << hints.functions << ") or can be resized (" << size.minWidth << "x" << size.minHeight
                           << " to " << size.maxWidth << "x" << size.maxHeight << " at " << toString (area) << ")";

        desktop.settledBounds (w);
        auto name = "title-bar-" + desktop.title (w);
        std::replace_if (
            name.begin(), name.end(), [] (char c) { return ! std::isalnum (static_cast<unsigned char> (c)); }, '-');
        const auto shot = desktop.saveScreenshot (name);
        const auto drawnByManager = windowManagersButtons (desktop, w);
        EXPECT_TRUE (drawnByManager.empty()) << "the window manager draws " << drawnByManager.size()
                                             << " buttons on its own title bar (minimise, maximise, close): " << shot;

        const int expected = buttons == Buttons::close ? 1 : 0;
        EXPECT_TRUE (waitFor ([&] { return ownButtons (desktop, w) == expected; }, patience))
            << "it draws " << ownButtons (desktop, w) << " buttons on its title bar: " << shot;
    }

    /** Where the close button of the title bar the window draws itself lies. */
    std::pair<int, int> closeButtonOf (Desktop& desktop, WindowId w)
    {
        const auto area = desktop.bounds (w);
        return {area.right() - OwnTitleBar::border - OwnTitleBar::buttonWidth / 2,
                area.y + OwnTitleBar::border + OwnTitleBar::height / 2};
    }

    /** Its close button closes it. */
    void expectClosedByItsButton (Desktop& desktop, WindowId w)
    {
        const auto [x, y] = closeButtonOf (desktop, w);
        desktop.click (x, y);
        EXPECT_TRUE (gone (desktop, w)) << "its close button does not close \"" << desktop.title (w) << "\"";
    }

    /** Waits for a window of the program that was not among those before, and shown. */
    WindowId windowNewSince (Desktop& desktop, int pid, const std::vector<WindowId>& before)
    {
        WindowId found = 0;
        waitFor (
            [&]
            {
                for (auto w : desktop.windowsOf (pid))
                    if (std::find (before.begin(), before.end(), w) == before.end() && desktop.viewable (w) &&
                        ! desktop.title (w).empty())
                        found = w;
                return found != 0;
            },
            patience);
        return found;
    }

    /** Clicks (x, y) until a new window comes (a click the program was not ready for is made again). */
    WindowId openByClickAt (Desktop& desktop, int pid, std::pair<int, int> at)
    {
        const auto before = desktop.windowsOf (pid);
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            desktop.click (at.first, at.second);
            if (const auto w = windowNewSince (desktop, pid, before))
                return w;
        }
        return 0;
    }

    std::pair<int, int> inContentOf (Desktop& desktop, WindowId w, int x, int y)
    {
        const auto area = contentOf (desktop, w);
        return {area.x + x, area.y + y};
    }

    /** Waits until the part of the screen shows more than one colour: something is drawn there. */
    bool somethingDrawnAt (Desktop& desktop, const Rect& area)
    {
        return waitFor (
            [&]
            {
                const auto p = desktop.capture (area);
                return std::any_of (p.rgb.begin(), p.rgb.end(), [&] (auto c) { return c != p.rgb.front(); });
            },
            patience);
    }

    /** Opens the power cycle window from the settings' "macOS streaming mode" switch ("Audio" open). */
    WindowId openPowerCycle (Desktop& desktop, Tonvane& program, WindowId settings)
    {
        return openByClickAt (desktop, program.pid(), inContentOf (desktop, settings, 412, 337));
    }

    /** Where the power cycle window's "Cancel" (x 50, y 110, 105 x 25 in its 350 wide content) lies on the screen. */
    Rect powerCycleCancel (Desktop& desktop, WindowId w)
    {
        const auto area = contentOf (desktop, w);
        const int dx = (area.width - 350) / 2;
        return {area.x + dx + 50, area.y + 110, 105, 25};
    }

    /** Puts the pointer in the power cycle window's content, away from its buttons. */
    void pointerAwayFromButtons (Desktop& desktop, WindowId w)
    {
        const auto cancel = powerCycleCancel (desktop, w);
        desktop.moveMouse (cancel.x - 30, cancel.y + cancel.height + 10);
    }

    /** Waits until the power cycle window's wait has run and its "Cancel" and "OK" show. */
    bool powerCycleAnswerable (Desktop& desktop, WindowId w)
    {
        const auto cancel = powerCycleCancel (desktop, w);
        return somethingDrawnAt (desktop, {cancel.x - 5, cancel.y + 10, 20, 15}); // below where the bar was
    }

    /**
        Whether the power cycle window, which shows its buttons and has the pointer away from
        them, is still there once it has taken what was asked of it before: the pointer
        then brought onto "Cancel" lights the button up, which the window does only after it
        has dealt with everything that came before.
    */
    bool powerCycleStillThere (Desktop& desktop, WindowId w)
    {
        const auto cancel = powerCycleCancel (desktop, w);
        const auto unlit = desktop.capture (cancel);
        desktop.moveMouse (cancel.x + cancel.width / 2, cancel.y + cancel.height / 2);
        waitFor ([&] { return ! desktop.viewable (w) || ! samePicture (desktop.capture (cancel), unlit); }, patience);
        const bool there = desktop.exists (w) && desktop.viewable (w);
        pointerAwayFromButtons (desktop, w);
        return there;
    }

    /** "Cancel" ends the power cycle window. */
    void expectCancelledByItsButton (Desktop& desktop, WindowId w)
    {
        const auto cancel = powerCycleCancel (desktop, w);
        desktop.click (cancel.x + cancel.width / 2, cancel.y + cancel.height / 2);
        EXPECT_TRUE (gone (desktop, w)) << "\"Cancel\" does not close the power cycle window";
    }
} // namespace

TEST (DesktopTitleBars, theMainWindowShowsMinimiseAndCloseOnlyAndBothAct)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    const auto main = program.mainWindow();
    ASSERT_NE (main, 0u) << program.log();
    desktop.settledBounds (main);
    const auto shot = desktop.saveScreenshot ("title-bar-main-window");

    EXPECT_TRUE (windowManagersButtons (desktop, main).empty())
        << "the window manager draws minimise, maximise and close on its own title bar: " << shot;
    ASSERT_TRUE (OwnTitleBar::of (desktop, main)) << "it does not ask for a title bar of its own";
    // It can be resized (by its corner, or by the window manager's keys), and offers the buttons it shows.
    const auto hints = desktop.motifHints (main);
    EXPECT_EQ (hints.functions & ~(MotifHints::move | MotifHints::resize), MotifHints::minimise | MotifHints::close);
    EXPECT_TRUE (waitFor ([&] { return ownButtons (desktop, main) == 2; }, patience))
        << "it draws " << ownButtons (desktop, main) << " buttons on its title bar: " << shot;

    const auto [closeX, closeY] = closeButtonOf (desktop, main);
    desktop.click (closeX - OwnTitleBar::buttonWidth, closeY);
    EXPECT_TRUE (waitFor ([&] { return ! desktop.viewable (main); }, patience)) << "its minimise button does nothing";
    desktop.requestActivate (main);
    ASSERT_TRUE (waitFor ([&] { return desktop.viewable (main); }, patience));
    desktop.settledBounds (main);
    const auto [x, y] = closeButtonOf (desktop, main);
    desktop.click (x, y);
    EXPECT_TRUE (waitFor ([&] { return ! program.process().running() || ! desktop.viewable (main); }, patience))
        << "its close button does nothing";
}

TEST (DesktopTitleBars, eachWindowOfAKordan2ShowsItsOwnButtonsOnlyAndEachButtonShownActs)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    ASSERT_NE (program.mainWindow(), 0u) << program.log();
    const auto emulation = program.emulationWindow();
    expectTitleBar (desktop, emulation, Buttons::close);

    // The setup wizard, with its close button; the denoise popup without any, which ends by itself.
    const auto wizard = openByClickAt (desktop, program.pid(), program.onPage (52, 66, kordan2Page));
    expectTitleBar (desktop, wizard, Buttons::close);
    expectClosedByItsButton (desktop, wizard);
    const auto denoise = openByClickAt (desktop, program.pid(), program.onPage (62, 316, kordan2Page));
    expectTitleBar (desktop, denoise, Buttons::none);
    EXPECT_TRUE (gone (desktop, denoise, 2 * patience)) << "the denoise popup did not end";

    const auto settings = openByClickAt (desktop, program.pid(), program.onPage (736, 24, kordan2Page));
    expectTitleBar (desktop, settings, Buttons::close);

    // "Check for updates": the update dialog, which only its own buttons end.
    const auto dialog = openByClickAt (desktop, program.pid(), inContentOf (desktop, settings, 550, 141));
    expectTitleBar (desktop, dialog, Buttons::none);
    const auto [cancelX, cancelY] = inContentOf (desktop, dialog, 177, 149);
    desktop.click (cancelX, cancelY);
    ASSERT_TRUE (gone (desktop, dialog));

    // The power cycle window: neither the window manager's close nor Escape closes it,
    // during its wait or once it can be answered; "Cancel" does. Both are tried as soon as
    // it shows, well within its wait, before its title bar is looked at.
    ASSERT_TRUE (program.openSettingsSection (settings, 0)); // "Audio"
    const auto powerCycle = openPowerCycle (desktop, program, settings);
    ASSERT_NE (powerCycle, 0u);
    pointerAwayFromButtons (desktop, powerCycle);
    desktop.requestClose (powerCycle);
    waitFor ([&] { return desktop.activeWindow() == powerCycle; }, patience);
    desktop.pressKey ("Escape");
    expectTitleBar (desktop, powerCycle, Buttons::none);
    ASSERT_TRUE (powerCycleAnswerable (desktop, powerCycle)) << desktop.saveScreenshot ("power-cycle-waiting");
    EXPECT_TRUE (desktop.exists (powerCycle) && desktop.viewable (powerCycle)) << "closed during its wait";
    desktop.requestClose (powerCycle);
    desktop.pressKey ("Escape");
    EXPECT_TRUE (powerCycleStillThere (desktop, powerCycle))
        << "the window manager's close or Escape closed it once it could be answered";
    expectCancelledByItsButton (desktop, powerCycle);

    // "Factory reset" asks first: a question, without a title bar.
    const auto question = openByClickAt (desktop, program.pid(), inContentOf (desktop, settings, 810, 515));
    ASSERT_NE (question, 0u);
    EXPECT_TRUE (windowManagersButtons (desktop, question).empty());
    EXPECT_FALSE (OwnTitleBar::of (desktop, question));
    desktop.pressKey ("Escape");
    ASSERT_TRUE (gone (desktop, question));

    expectClosedByItsButton (desktop, settings);
    expectClosedByItsButton (desktop, emulation);
    EXPECT_TRUE (program.process().running()) << "closing the emulated interfaces' window ended the program";
}

class DesktopPowerCycleKeys : public ::testing::TestWithParam<Desktop::Manager>
{
};

TEST_P (DesktopPowerCycleKeys, altF4AndEscapeLeaveItOpenDuringTheWaitAndAfterAndCancelStillEndsIt)
{
    Desktop desktop ({.windowManager = GetParam()});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2");
    ASSERT_NE (program.mainWindow(), 0u) << program.log();
    const auto settings = openByClickAt (desktop, program.pid(), program.onPage (736, 24, kordan2Page));
    ASSERT_NE (settings, 0u);
    ASSERT_TRUE (program.openSettingsSection (settings, 0)); // "Audio"

    // The window manager's close by its keys, Alt+F4: Alt let go last, or first (the window
    // manager, which holds the keyboard while F4 is down, then takes that release, and the
    // program never learns that Alt is up).
    struct Keys
    {
        const char* name;
        std::vector<std::pair<const char*, bool>> strokes; // key, down
    };
    for (const auto& keys :
         {Keys{"Alt+F4", {{"Alt_L", true}, {"F4", true}, {"F4", false}, {"Alt_L", false}}},
          Keys{"Alt+F4, Alt let go first", {{"Alt_L", true}, {"F4", true}, {"Alt_L", false}, {"F4", false}}}})
    {
        SCOPED_TRACE (keys.name);
        const auto powerCycle = openPowerCycle (desktop, program, settings);
        ASSERT_NE (powerCycle, 0u);
        pointerAwayFromButtons (desktop, powerCycle);
        ASSERT_TRUE (waitFor ([&] { return desktop.activeWindow() == powerCycle; }, patience));
        const auto press = [&]
        {
            for (const auto& [key, down] : keys.strokes)
                down ? desktop.keyDown (key) : desktop.keyUp (key);
            desktop.pressKey ("Escape");
        };
        press();
        ASSERT_TRUE (powerCycleAnswerable (desktop, powerCycle));
        ASSERT_TRUE (desktop.viewable (powerCycle)) << "closed during its wait";

        press();
        EXPECT_TRUE (powerCycleStillThere (desktop, powerCycle))
            << "closed once it could be answered: " << desktop.saveScreenshot ("power-cycle-after-keys");
        expectCancelledByItsButton (desktop, powerCycle);
        ASSERT_TRUE (gone (desktop, powerCycle));
    }
}

INSTANTIATE_TEST_SUITE_P (ByWindowManager, DesktopPowerCycleKeys,
                          ::testing::Values (Desktop::Manager::openbox, Desktop::Manager::fluxbox),
                          [] (const auto& info)
                          { return std::string (info.param == Desktop::Manager::openbox ? "openbox" : "fluxbox"); });

TEST (DesktopTitleBars, theKordan6sSettingsWizardAndEditorsShowTheirCloseButtonOnlyAndItActs)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan6");
    ASSERT_NE (program.mainWindow(), 0u) << program.log();

    struct Opener
    {
        const char* what;
        int x, y;
    };
    for (const auto& [what, x, y] :
         {Opener{"settings", 1264, 33}, Opener{"setup wizard", 68, 150}, Opener{"expander", 82, 384},
          Opener{"compressor", 82, 413}, Opener{"equaliser", 82, 442}, Opener{"ducker", 366, 363}})
    {
        SCOPED_TRACE (what);
        const auto w = openByClickAt (desktop, program.pid(), program.onPage (x, y, kordan6Page));
        ASSERT_NE (w, 0u) << program.log();
        expectTitleBar (desktop, w, Buttons::close);
        expectClosedByItsButton (desktop, w);
    }
}

TEST (DesktopTitleBars, theFirmwareFileChooserOpensWithTheKeyboardAndEscapeAltF4AndItsCloseButtonCancelIt)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    // A desktop without a file dialog of its own (no zenity, no kdialog), in German, where
    // the chooser's title is not translated.
    const auto bin = desktop.folder() + "/bin";
    ::mkdir (bin.c_str(), 0755);
    std::ofstream (bin + "/which")
        << "#!/bin/sh\ncase \"$1\" in zenity|kdialog) exit 1;; esac\nexec /usr/bin/which \"$@\"\n";
    ::chmod ((bin + "/which").c_str(), 0755);
    const auto documents = user.home + "/Documents";
    ::mkdir ((documents + "/SORVIK/TONVANE/translations").c_str(), 0755);
    std::ofstream (documents + "/SORVIK/TONVANE/translations/de.txt")
        << "language: German\n\"Select firmware file...\" = \"Firmwaredatei auswaehlen...\"\n";
    std::ofstream (documents + "/notes.dfu") << "not firmware";
    Tonvane program (desktop, user, "kordan6@2.2.4", {},
                     {updates::pathWith (bin), "LC_ALL=", "LC_MESSAGES=de_DE.UTF-8"});
    ASSERT_NE (program.mainWindow(), 0u) << program.log();

    // "Manual update" on the page's firmware prompt, once the window manager has given the
    // keyboard to a window shown (a click while it moves it on from a window that went may be lost).
    const auto openChooser = [&]
    {
        waitFor (
            [&]
            {
                const auto active = desktop.activeWindow();
                return active != 0 && desktop.viewable (active);
            },
            patience);
        WindowId chooser = 0;
        for (int attempt = 0; attempt < 3 && chooser == 0; ++attempt)
        {
            program.clickOnPage (640, 430, kordan6Page);
            chooser = desktop.waitForWindow ("Select firmware file...", program.pid());
        }
        return chooser;
    };
    auto chooser = openChooser();
    ASSERT_NE (chooser, 0u) << "no chooser titled \"Select firmware file...\": "
                            << desktop.saveScreenshot ("no-chooser");
    expectTitleBar (desktop, chooser, Buttons::close);

    // It has the keyboard as it opens: Escape, with no click in it, cancels it.
    EXPECT_TRUE (waitFor ([&] { return desktop.activeWindow() == chooser; }, patience));
    desktop.pressKey ("Escape");
    EXPECT_TRUE (gone (desktop, chooser)) << "Escape does nothing";

    chooser = openChooser();
    ASSERT_NE (chooser, 0u);
    ASSERT_TRUE (waitFor ([&] { return desktop.activeWindow() == chooser; }, patience));
    desktop.pressKey ("Alt_L+F4");
    EXPECT_TRUE (gone (desktop, chooser)) << "the window manager's close does nothing";

    chooser = openChooser();
    ASSERT_NE (chooser, 0u);
    desktop.settledBounds (chooser);
    expectClosedByItsButton (desktop, chooser);

    // Cancelled each time, the program goes on; a name typed and Return give it the file,
    // which it answers with a window of its own.
    ASSERT_TRUE (program.process().running());
    const auto before = desktop.windowsOf (program.pid());
    chooser = openChooser();
    ASSERT_NE (chooser, 0u);
    ASSERT_TRUE (waitFor ([&] { return desktop.activeWindow() == chooser; }, patience));
    desktop.typeText ("notes.dfu");
    desktop.pressKey ("Return");
    EXPECT_TRUE (gone (desktop, chooser));
    const auto answer = windowNewSince (desktop, program.pid(), before);
    EXPECT_TRUE (answer != 0 && answer != chooser) << "the chosen file came to nothing\n" << program.log();
    desktop.saveScreenshot ("firmware-file-chosen");
}

TEST (DesktopTitleBars, theFirmwareWindowOfAManualUpdateShowsNoButton)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    const auto file = updates::firmwareFile (desktop, "kordan6", "2.4.0");
    ASSERT_FALSE (file.empty());
    Tonvane program (desktop, user, "kordan6@2.2.4", {},
                     {updates::pathWith (updates::fileDialogPicking (desktop.folder(), file))});
    ASSERT_NE (program.mainWindow(), 0u) << program.log();

    // "Manual update" on the page's firmware prompt. (What the window manager's close does
    // to it while the firmware goes in: see the manual update's own test.)
    const auto window = openByClickAt (desktop, program.pid(), program.onPage (640, 430, kordan6Page));
    expectTitleBar (desktop, window, Buttons::none);
    // Ended at once: asked to end, the program would wait for the firmware to be in.
    program.process().kill();
}
} // namespace sorvik::desktop
