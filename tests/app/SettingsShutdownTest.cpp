#include "AppTestSupport.h"

#include "userdata/UserSettings.h"

#include <gtest/gtest.h>

namespace sorvik::settings
{
// In a child process of its own: deleting the store is final for the rest of a run.
TEST (SettingsShutdownTest, theStoreIsWrittenAtShutdownAndLateUsersFindItSafely)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            const UserKey general{k_general};
            general.setValue (k_showTooltips, false);
            const auto file = UserSettings::getInstance()->getUserSettings()->getFile();

            UserSettings::deleteInstance();
            const bool written = file.loadFileAsString().contains ("general.showTooltips");

            // A late reader gets its default, a late writer changes nothing, and nothing is built again.
            const bool lateRead = general.getBoolValue (k_showTooltips, true);
            general.setValue (k_showTooltips, true);
            const bool notBuiltAgain = UserSettings::getInstanceWithoutCreating() == nullptr;
            std::_Exit (written && lateRead && notBuiltAgain ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}
} // namespace sorvik::settings
