// The program at its user's limit of processes (where every thread counts) once its window
// shows: the user's other programs take every place it leaves, and what the user does next
// needs a thread the program cannot make. Each action ends as it does without one (the
// update check as a check without an answer, the file chooser saying that it cannot read
// the folder, a firmware file chosen saying that it could not be read), the program runs
// on and ends in its time, and an interface plugged back in is never said to be absent:
// its page shows once places are free again.
#include "Looks.h"
#include "ProcessLimit.h"
#include "UpdateFlows.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

namespace sorvik::desktop
{
namespace
{
    using namespace updates;

    /** Far more places than the program needs to show its window: the user's other processes take the rest. */
    constexpr int limit = 256;

    /** Where the Kordan 2 settings have their update buttons, in the window's content. */
    constexpr int buttonsY = 142, checkForUpdatesX = 520, manualUpdateX = 700;

    /** A picture of the area once it has stopped changing (the same twice, a fifth of a second apart). */
    Pixels stillPicture (Desktop& desktop, const Rect& area)
    {
        auto seen = desktop.capture (area);
        waitFor (
            [&]
            {
                auto now = desktop.capture (area);
                const bool still = samePicture (now, seen);
                seen = std::move (now);
                return still;
            },
            patience, 200ms);
        return seen;
    }
} // namespace

class DesktopThreadsAfterStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! canChangeUser (uid))
            GTEST_SKIP() << "starting the program as another user (uid " << uid
                         << ") takes root or the right to change user, which this run has not";
        desktop = std::make_unique<Desktop> (Desktop::Options{});
        ::chmod (desktop->folder().c_str(), 0711); // the user reaches its own folders below it
        user = std::make_unique<UserFolders> (userFolder());
    }

    std::string userFolder() const { return desktop->folder() + "/user"; }

    /**
        Starts the program as the user, under the limit, with the emulated interfaces, and
        once its window shows has the user's other processes take every place left.
    */
    void start (const std::string& emulate)
    {
        giveTo (userFolder(), uid);
        auto command = asUserWithin (uid, limit);
        const auto prlimit = command.front();
        command.erase (command.begin());
        command.push_back (Tonvane::programPath());
        program = std::make_unique<Tonvane> (*desktop, *user, emulate, command, std::vector<std::string>{}, prlimit);
        ASSERT_NE (program->mainWindow(), 0u) << program->log();
        others = std::make_unique<PlacesTaken> (uid, limit);
        ASSERT_TRUE (waitFor ([&] { return others->full(); }, patience)) << "the user's other processes took no place";
    }

    /**
        Opens the settings by the page's gear and clicks one of their update buttons; waits
        for a window of the program with this title, clicking again where a click was not
        taken. The window, or 0.
    */
    WindowId clickInSettings (int x, int y, const std::string& title)
    {
        const auto settings = program->openSettings();
        if (settings == 0)
            return 0;
        desktop->settledBounds (settings);
        const auto area = contentOf (*desktop, settings);
        WindowId window = 0;
        for (int attempt = 0; attempt < 3 && window == 0 && program->process().running(); ++attempt)
        {
            desktop->click (area.x + x, area.y + y);
            window = desktop->waitForWindow (title, program->pid());
        }
        return window;
    }

    /** Ends the program as a session's end does: at once, cleanly, without waiting for a worker never made. */
    void expectItEndsCleanly()
    {
        program->process().end();
        EXPECT_EQ (program->process().waitForExit (0ms), 0) << program->log();
        EXPECT_EQ (program->log().find ("still ending when the program ended"), std::string::npos) << program->log();
    }

    const uid_t uid = userOfItsOwn();
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<UserFolders> user;
    std::unique_ptr<Tonvane> program;
    std::unique_ptr<PlacesTaken> others; // go first: the program's end is not theirs to wait for
};

TEST_F (DesktopThreadsAfterStart, checkForUpdatesEndsAsACheckWithoutAnAnswerAndTheProgramRunsOn)
{
    ASSERT_NO_FATAL_FAILURE (start ("kordan2"));
    const auto answer = clickInSettings (checkForUpdatesX, buttonsY, "Software update");
    ASSERT_NE (answer, 0u) << "no answer to the check\n" << program->log();
    ASSERT_TRUE (waitFor ([&] { return windowDrawn (*desktop, answer); }, patience));
    desktop->saveScreenshot ("threads-after-start-check");
    EXPECT_TRUE (program->process().running());
    EXPECT_NE (program->log().find ("could not start: no thread could be made"), std::string::npos) << program->log();

    // Its "OK" closes it, and the program ends as asked, every place still taken.
    EXPECT_TRUE (pressWhenShown (*desktop, answer, patience)) << program->log();
    expectItEndsCleanly();
}

TEST_F (DesktopThreadsAfterStart, manualUpdateOpensTheChooserThatCannotReadTheFolderAndAFileTypedInIsToldOf)
{
    const auto firmware = firmwareFile (*desktop, "kordan2", "1.13.0");
    ASSERT_FALSE (firmware.empty()) << "the firmware file could not be made: " << TONVANE_MAKE_DFU << " failed";
    const auto documents = juce::File (user->home).getChildFile ("Documents");
    ASSERT_TRUE (juce::File (firmware).copyFileTo (documents.getChildFile ("kordan2.dfu")));
    ASSERT_NO_FATAL_FAILURE (start ("kordan2"));

    // No thread reads the folder: the chooser opens all the same, says so, and takes a name typed.
    const auto chooser = clickInSettings (manualUpdateX, buttonsY, "Select firmware file...");
    ASSERT_NE (chooser, 0u) << "no chooser\n" << program->log();
    EXPECT_TRUE (
        waitFor ([&] { return program->log().find ("cannot be read just now") != std::string::npos; }, patience))
        << program->log();
    ASSERT_TRUE (waitFor ([&] { return desktop->activeWindow() == chooser; }, patience));
    desktop->saveScreenshot ("threads-after-start-chooser");
    desktop->typeText ("kordan2.dfu");
    desktop->pressKey ("Return");
    EXPECT_TRUE (gone (*desktop, chooser)) << program->log();

    // No thread reads the file either: the user is told, and nothing is installed.
    const auto told = desktop->waitForWindow ("Software update", program->pid());
    EXPECT_NE (told, 0u) << "the file chosen came to nothing\n" << program->log();
    desktop->saveScreenshot ("threads-after-start-file");
    EXPECT_TRUE (program->process().running());
    EXPECT_NE (program->log().find ("could not start: no thread could be made"), std::string::npos) << program->log();
    EXPECT_EQ (program->log().find ("Firmware download"), std::string::npos) << program->log();
    expectItEndsCleanly();
}

TEST_F (DesktopThreadsAfterStart, anInterfacePluggedBackInIsNeverSaidToBeAbsentAndShowsOncePlacesAreFree)
{
    ASSERT_NO_FATAL_FAILURE (start ("kordan2"));
    const auto main = program->mainWindow();
    constexpr PageSize label{600, 300};

    // Its cable pulled: the window says that no interface is attached, which is so.
    ASSERT_TRUE (program->setCable (0, false));
    ASSERT_TRUE (waitFor ([&] { return pageOf (*desktop, main) == label; }, patience)) << program->log();
    program->parkMouse();
    const auto noneAttached = stillPicture (*desktop, contentOf (*desktop, main));

    // Plugged back in, its page's device thread cannot be made: the window never says it is absent.
    ASSERT_TRUE (program->setCable (0, true));
    ASSERT_TRUE (
        waitFor ([&] { return program->log().find ("Building the page of an interface failed") != std::string::npos; },
                 patience))
        << program->log();
    EXPECT_TRUE (waitFor (
        [&] { return ! samePicture (stillPicture (*desktop, contentOf (*desktop, main)), noneAttached); }, patience))
        << "it says that no interface is attached: " << desktop->saveScreenshot ("threads-after-start-said-absent");
    desktop->saveScreenshot ("threads-after-start-opening");
    EXPECT_EQ (pageOf (*desktop, main), label);
    EXPECT_TRUE (program->process().running());

    // Places free again: the page is built at the next try.
    others->free();
    EXPECT_TRUE (waitFor ([&] { return pageOf (*desktop, main) == kordan2Page; }, patience))
        << desktop->saveScreenshot ("threads-after-start-no-page") << "\n"
        << program->log();
    EXPECT_TRUE (program->process().running());
    expectItEndsCleanly();
}
} // namespace sorvik::desktop
