// A link of the settings that no program on the desktop opens says so in a box over the
// settings, whole on the screen, that names what was missing: a mail program for the mail
// link, a web browser for a web page.
#include "Program.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sorvik::desktop
{
TEST (DesktopLinks, aLinkNoProgramOpensSaysWhatWasMissingInABoxWholeOnTheScreen)
{
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    // A search path without any opener on it.
    const auto noOpeners = desktop.folder() + "/no-openers";
    ::mkdir (noOpeners.c_str(), 0700);
    Tonvane program (desktop, user, "kordan2", {}, {"PATH=" + noOpeners});
    ASSERT_NE (program.mainWindow(), 0u) << program.log();

    const auto settings = program.openSettings();
    ASSERT_NE (settings, 0u) << desktop.saveScreenshot ("links-no-settings");

    const struct
    {
        const char* link;
        int x, y; // in the settings window's content
        const char* title;
    } cases[] = {
        {"File a bug", 500, 382, "No mail program found"},
        {"Online support", 512, 352, "No web browser found"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link);
        const auto area = contentOf (desktop, settings);
        WindowId box = 0;
        for (int attempt = 0; attempt < 3 && box == 0; ++attempt)
        {
            desktop.click (area.x + c.x, area.y + c.y);
            box = desktop.waitForWindow (c.title, program.pid());
        }
        ASSERT_NE (box, 0u) << desktop.saveScreenshot ("links-no-box") << "\n" << program.log();
        const auto shown = desktop.settledBounds (box);
        EXPECT_LE (shown.width, 640) << toString (shown);
        EXPECT_TRUE (shown.x >= 0 && shown.y >= 0 && shown.right() <= desktop.screenWidth() &&
                     shown.bottom() <= desktop.screenHeight())
            << toString (shown);
        desktop.saveScreenshot (std::string ("links-") + (c.y == 382 ? "mail" : "web"));

        // Return answers it.
        desktop.pressKey ("Return");
        EXPECT_TRUE (gone (desktop, box)) << desktop.saveScreenshot ("links-box-stays");
    }
    EXPECT_NE (program.log().find ("no mail program took it"), std::string::npos) << program.log();
    EXPECT_NE (program.log().find ("no web browser took it"), std::string::npos) << program.log();
}
} // namespace sorvik::desktop
