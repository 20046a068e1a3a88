// The session the program runs in ends a moment after the user changed a setting: a logout
// or a service manager's stop (SIGTERM), a closed terminal or SSH session (SIGHUP), Ctrl+C
// (SIGINT), or the display going away. The setting is in the file afterwards, though the
// program writes settings only 3 s after a change; a signal ends the program as "Quit" does.
// A signal the program was started to ignore ends nothing.
#include "Program.h"
#include "Starts.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

namespace sorvik::desktop
{
namespace
{
    struct SessionEnd
    {
        const char* name;
        std::function<void (Desktop&, Tonvane&)> end;
        int status; // as after "Quit"; 1 where the display went, as Xlib ends the program then
        const char* said = nullptr;
    };

    void PrintTo (const SessionEnd& c, std::ostream* out)
    {
        *out << c.name;
    }

    std::function<void (Desktop&, Tonvane&)> signalling (int number)
    {
        return [number] (Desktop&, Tonvane& program) { ::kill (program.pid(), number); };
    }

    const SessionEnd sessionEnds[] = {
        {"aTermSignal", signalling (SIGTERM), 0, "Tonvane was asked to end (SIGTERM); it quits."},
        {"aHangUp", signalling (SIGHUP), 0, "Tonvane was asked to end (SIGHUP); it quits."},
        {"anInterrupt", signalling (SIGINT), 0, "Tonvane was asked to end (SIGINT); it quits."},
        {"theDisplayGoing", [] (Desktop& desktop, Tonvane&) { desktop.endServer(); }, 1,
         "The connection to the display broke; Tonvane writes its settings and ends."},
    };

    // "Show tooltips" in the Kordan 2's settings: its switch, in the window's content.
    constexpr Rect tooltipsSwitch{840, 253, 40, 18};
    const std::string tooltipsOff = "<VALUE name=\"general.showTooltips\" val=\"0\"/>";

    // The switch's colours: its track filled while on (only outlined while off), its thumb
    // white, and light grey while the mouse is over it.
    constexpr std::uint32_t trackOn = 0x96be0d, thumb = 0xffffff, thumbUnderTheMouse = 0xd0d0d0;

    bool shows (const Pixels& p, std::uint32_t colour)
    {
        return std::count (p.rgb.begin(), p.rgb.end(), colour) >= 20;
    }

    class DesktopSessionEnd : public ::testing::TestWithParam<SessionEnd>
    {
    };
} // namespace

TEST_P (DesktopSessionEnd, rightAfterASettingChangedKeepsTheSettingInTheFile)
{
    const auto& c = GetParam();
    Desktop desktop ({});
    const UserFolders user (desktop.folder());
    const juce::File settingsFile (user.home + "/Documents/SORVIK/TONVANE/SORVIK TONVANE.settings");
    Tonvane program (desktop, user, "kordan2");
    ASSERT_NE (program.mainWindow(), 0u) << program.log();
    const auto settings = program.openSettings();
    ASSERT_NE (settings, 0u) << desktop.saveScreenshot ("session-end-no-settings") << program.log();

    // A user's click on the switch, as a hand gives it: on the switch drawn on, with the mouse
    // there and the switch lit by it (the window follows the mouse, and takes its click), and
    // then until the switch shows off. Any other change of its picture is no answer to the
    // click: the switch lit late, or drawn for the first time.
    desktop.settledBounds (settings);
    const auto content = contentOf (desktop, settings);
    const Rect shown{content.x + tooltipsSwitch.x, content.y + tooltipsSwitch.y, tooltipsSwitch.width,
                     tooltipsSwitch.height};
    ASSERT_TRUE (waitFor (
        [&]
        {
            const auto now = desktop.capture (shown);
            return shows (now, trackOn) && shows (now, thumb);
        },
        patience))
        << desktop.saveScreenshot ("session-end-switch-not-drawn");
    desktop.moveMouse (shown.centreX(), shown.centreY());
    ASSERT_TRUE (waitFor ([&] { return shows (desktop.capture (shown), thumbUnderTheMouse); }, patience))
        << desktop.saveScreenshot ("session-end-switch-not-lit");
    desktop.click (shown.centreX(), shown.centreY());
    ASSERT_TRUE (waitFor ([&] { return ! shows (desktop.capture (shown), trackOn); }, patience))
        << desktop.saveScreenshot ("session-end-switch-stays");

    // At once: well within the 3 s after which the program would write the change itself.
    const bool writtenBefore = settingsFile.loadFileAsString().contains (tooltipsOff);
    c.end (desktop, program);
    EXPECT_EQ (program.process().waitForExit (patience), c.status) << program.log();
    if (writtenBefore)
        std::printf ("%s: the program had written the setting before its end (a busy machine): this run shows "
                     "nothing of the end's own writing\n",
                     c.name);
    EXPECT_TRUE (settingsFile.loadFileAsString().contains (tooltipsOff)) << "the setting was lost:\n"
                                                                         << settingsFile.loadFileAsString() << "\n"
                                                                         << program.log();
    if (c.said != nullptr)
    {
        EXPECT_NE (program.log().find (c.said), std::string::npos) << program.log();
    }
}

INSTANTIATE_TEST_SUITE_P (Ends, DesktopSessionEnd, ::testing::ValuesIn (sessionEnds),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
    struct Ignored
    {
        const char* name;
        int number;
        const char* shortName; // as env names it
    };

    void PrintTo (const Ignored& c, std::ostream* out)
    {
        *out << c.name;
    }

    class DesktopIgnoredSignal : public ::testing::TestWithParam<Ignored>
    {
    };
} // namespace

TEST_P (DesktopIgnoredSignal, thatTheProgramWasStartedToIgnoreEndsNothingAndAnotherEndsItAsEver)
{
    // As a shell starts a job in the background (SIGINT) or nohup starts a program (SIGHUP).
    const auto& c = GetParam();
    Desktop desktop ({});
    const UserFolders user (desktop.folder());
    Tonvane program (desktop, user, "kordan2", {std::string ("--ignore-signal=") + c.shortName, Tonvane::programPath()},
                     {}, "/usr/bin/env");
    ASSERT_NE (program.mainWindow(), 0u) << program.log();
    EXPECT_TRUE (ignores (program.pid(), c.number)) << "something takes the signal";

    ::kill (program.pid(), c.number);
    ::kill (program.pid(), SIGTERM);
    EXPECT_EQ (program.process().waitForExit (patience), 0) << program.log();
    EXPECT_EQ (program.log().find (std::string ("asked to end (") + c.name + ")"), std::string::npos) << program.log();
    EXPECT_NE (program.log().find ("Tonvane was asked to end (SIGTERM); it quits."), std::string::npos)
        << program.log();
}

INSTANTIATE_TEST_SUITE_P (Ends, DesktopIgnoredSignal,
                          ::testing::Values (Ignored{"SIGINT", SIGINT, "INT"}, Ignored{"SIGHUP", SIGHUP, "HUP"}),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace sorvik::desktop
