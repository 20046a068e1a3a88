// The firmware update the update server offers, as a user meets it: the automatic check
// offers newer firmware, "Download", "Install update" and "Relaunch app" take it into the
// interface, and the program that starts again shows the new firmware and offers it no more.
#include "UpdateFlows.h"

#include <gtest/gtest.h>

namespace sorvik::desktop
{
using namespace updates;

TEST (DesktopServerUpdate, theOfferedFirmwareGoesInAndTheRelaunchedProgramShowsItAndOffersItNoMore)
{
    Desktop desktop ({});
    const auto newFirmware = kordan6VersionRowsOf (desktop, "2.4.0");
    ASSERT_GT (newFirmware.width, 0) << "the settings of a Kordan 6 at 2.4.0 never opened";

    // A Kordan 6 at 2.3.0, one step behind the server's firmware.
    UserFolders user (desktop.folder(), {.tourSeen = true, .automaticUpdates = true});
    Tonvane program (desktop, user, "kordan6");
    ASSERT_NE (program.mainWindow(), 0u) << program.log();
    const auto oldFirmware = kordan6VersionRows (desktop, program, "server-update-before");
    ASSERT_GT (oldFirmware.width, 0) << program.log();
    ASSERT_FALSE (samePicture (oldFirmware, newFirmware)) << "the rows do not tell the versions apart";

    // The automatic check comes 30 s after the page opened.
    const auto offer = desktop.waitForWindow ("Software update", program.pid(), patience + 30s);
    ASSERT_NE (offer, 0u) << "no offer came\n" << program.log();
    program.parkMouse();
    ASSERT_TRUE (waitFor ([&] { return buttonShown (desktop, offer); }, patience));
    desktop.saveScreenshot ("server-update-offer");

    // "Download"; once the file is in, the same button reads "Install update" (more text than
    // "Download", where "Cancel" while it downloads has less).
    desktop.settledBounds (offer);
    const auto area = contentOf (desktop, offer);
    const auto press = [&] { desktop.click (area.x + 258 + 76, area.y + 134 + 16); };
    const int downloadInk = buttonInk (desktop, offer);
    ASSERT_GT (downloadInk, 0);
    press();
    program.parkMouse();
    ASSERT_TRUE (waitFor ([&] { return buttonInk (desktop, offer) * 4 > downloadInk * 5; }, patience))
        << "the button never read \"Install update\": " << desktop.saveScreenshot ("server-update-not-downloaded");
    desktop.saveScreenshot ("server-update-downloaded");
    press();

    // The transfer: the Kordan 6 restarts in its update mode, then takes the blocks, with
    // the percentage alone under the bar all the while; at the end "Relaunch app" starts the
    // program again.
    desktop.saveScreenshot ("server-update-transferring");
    int reach = 0;
    ASSERT_TRUE (waitFor (
        [&]
        {
            reach = std::max (reach, lineReach (desktop, offer));
            return program.log().find ("Firmware download succeeded") != std::string::npos;
        },
        2 * patience, 10ms))
        << program.log();
    EXPECT_GT (reach, 0) << "the line under the bar stayed empty";
    EXPECT_LT (reach, 60) << "the line under the bar held more than the percentage";
    ASSERT_TRUE (waitFor ([&] { return buttonShown (desktop, offer); }, patience)) << program.log();
    desktop.saveScreenshot ("server-update-relaunch-app");
    ASSERT_TRUE (pressWhenShown (desktop, offer, patience)) << program.log();
    const auto before = program.log().size();
    ASSERT_TRUE (program.followRelaunch()) << "no new instance came\n" << program.log();
    ASSERT_NE (program.mainWindow(), 0u) << program.log();

    // The new instance shows the new firmware in the page's settings.
    const auto shown = kordan6VersionRows (desktop, program, "server-update-relaunched");
    ASSERT_GT (shown.width, 0) << program.log();
    EXPECT_TRUE (sameRows (shown, newFirmware, "server-update-version"))
        << "the relaunched page names another firmware: " << desktop.saveScreenshot ("server-update-other-version");

    // Its own automatic check, 30 s on, is told of the firmware it now runs and offers nothing.
    std::string answered;
    ASSERT_TRUE (waitFor (
        [&]
        {
            const auto since = logSince (program, before);
            const auto line = since.find ("Emulated update server answered the query for Kordan6");
            if (line != std::string::npos)
                answered = since.substr (line, since.find ('\n', line) - line);
            return ! answered.empty();
        },
        patience + 30s))
        << "the relaunched program never checked\n"
        << program.log();
    EXPECT_EQ (answered, "Emulated update server answered the query for Kordan6: 200 2.4.0");
    EXPECT_FALSE (waitFor ([&] { return desktop.findWindow ("Software update", program.pid()) != 0; }, 2s))
        << "the relaunched program offers an update again";
    desktop.saveScreenshot ("server-update-nothing-more");
}
} // namespace sorvik::desktop
