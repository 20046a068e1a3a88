// The update windows on the display, driven through their buttons against the emulated
// update server, as a user drives them.
#include "update/UpdateWindows.h"
#include "UpdateTestSupport.h"
#include "device/emulated/EmulatedInterface.h"
#include "ui/ColourIds.h"
#include "update/FirmwareFile.h"
#include "update/SoftwareUpdate.h"

namespace
{
using namespace sorvik::update;
using sorvik::component::UpdateComponent;
using sorvik::component::UpdateComponentNoUpdates;
using sorvik::test::FakeDevice;
using sorvik::test::pumpUntil;

// Fixture that opens the update windows through a real `SoftwareUpdate` against the emulated
// server. Every window goes through `watch`, which stops it from relaunching the program and
// records it for cleanup.
struct UpdateWindows : sorvik::test::EmulatedServerTest
{
    // Entries are `SafePointer`s, which turn null once a window deletes itself (after "OK" or a
    // relaunch), so only windows still open are deleted here.
    ~UpdateWindows() override
    {
        for (auto& w : opened)
            delete w.getComponent();
    }

    /** Checks as a page does, then opens the dialog as the page does. */
    RemoteUpdateWindow* openDialog (SRK::SorvikDevice* device, HardwareType hardware, const char* firmware)
    {
        // Stays empty until the check calls back. If `pumpUntil` gives up, `value_or` passes
        // `none`, and the window is opened as the no-update dialog.
        std::optional<eUpdateTarget> target;
        // A fresh service per dialog; replacing the member destroys the service of any earlier
        // dialog in the same test.
        service = std::make_unique<SoftwareUpdate> ("5.2.2", firmware);
        // The same check a page runs, so the dialog opens with what the service just learned from
        // the emulated server.
        service->TriggerNewVersionCheck (hardware, [&] (eUpdateTarget t) { target = t; });
        EXPECT_TRUE (pumpUntil ([&] { return target.has_value(); }));
        return watch (
            service->UpdateUsingRemoteSoftwareVersion (device, target.value_or (eUpdateTarget::none), host, hardware));
    }

    // Replaces the window's relaunch with a counter that returns a default `Relaunch`, so no
    // program is started, and keeps a `SafePointer` for the destructor.
    template <typename Window>
    Window* watch (Window* window)
    {
        window->relaunch = [this]
        {
            ++relaunches;
            return Relaunch{};
        };
        opened.emplace_back (window);
        return window;
    }

    // `ASSERT_TRUE` returns only from this helper, not from the test. A hidden button is reported
    // by its text and is then not clicked.
    static void click (juce::Button& button)
    {
        ASSERT_TRUE (button.isShowing()) << button.getButtonText();
        button.triggerClick();
    }

    // True once the window is deleted, which may happen on a later message. False if `pumpUntil`
    // gives up first.
    static bool gone (juce::Component* window)
    {
        juce::Component::SafePointer<juce::Component> w (window);
        return pumpUntil ([&] { return w == nullptr; });
    }

    // Counts what the windows ask of the page; the tests check these counts after each step.
    sorvik::test::FakeHost host;
    std::unique_ptr<SoftwareUpdate> service;
    std::vector<juce::Component::SafePointer<juce::Component>> opened;
    int relaunches = 0;
};

// Holding at 37 % keeps the installing state on screen long enough to inspect it.
TEST_F (UpdateWindows, theDialogIsAFixedModalWindowThatLeadsFromTheOfferToTheRelaunch)
{
    FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    device.holdAt37 = true;
    auto* window = openDialog (&device, HardwareType::kordan6, "2.3.0");
    EXPECT_EQ (window->getName(), "Software update");
    EXPECT_TRUE (window->isCurrentlyModal());
    EXPECT_FALSE (window->isUsingNativeTitleBar()); // its own title bar, without any button
    EXPECT_FALSE (window->isResizable());
    // None of the close, minimise or maximise buttons may be among the window's style flags.
    EXPECT_EQ (window->getDesktopWindowStyleFlags() &
                   (juce::ComponentPeer::windowHasCloseButton | juce::ComponentPeer::windowHasMinimiseButton |
                    juce::ComponentPeer::windowHasMaximiseButton),
               0);
    auto& content = dynamic_cast<UpdateComponent&> (window->getContent());
    EXPECT_EQ (content.getLocalBounds(), juce::Rectangle<int> (0, 0, 420, 190));

    EXPECT_EQ (content.headingLabel.getText(), "The following update is available :");
    EXPECT_EQ (content.modelLabel.getText(), "- KORDAN 6");
    EXPECT_EQ (content.modelLabel.findColour (juce::Label::textColourId),
               content.findColour (sorvik::colorid::kColorAccent));
    EXPECT_EQ (content.firmwareLabel.getText(), "firmware version 2.4.0");
    EXPECT_FALSE (content.applicationLabel.isVisible());
    EXPECT_FALSE (content.progressBar.isVisible());
    EXPECT_TRUE (content.cancelButton.isVisible());

    // The firmware is fetched from the emulated server into the fixture's folder; the button turns
    // to "Install update" only once it is complete.
    click (content.standardButton); // "Download"
    ASSERT_TRUE (pumpUntil ([&] { return content.standardButton.getButtonText() == "Install update"; }));
    EXPECT_FALSE (content.cancelButton.isVisible());
    EXPECT_FALSE (content.modelLabel.isVisible());
    EXPECT_EQ (content.percentLabel.getText(), "100%");

    click (content.standardButton); // "Install update"
    // The fake device reports 37 and then holds, so the dialog must show exactly "37%" and a bar
    // at 0.37.
    ASSERT_TRUE (pumpUntil ([&] { return content.percentLabel.getText() == "37%"; }));
    EXPECT_EQ (content.headingLabel.getText(), "Updating");
    EXPECT_FALSE (content.standardButton.isVisible());
    EXPECT_NEAR (content.progress, 0.37, 1e-6);
    EXPECT_EQ (content.infoLabel.getBounds(), juce::Rectangle<int> (95, 74, 485, 50)) << "the notice under the bar";
    EXPECT_EQ (content.percentLabel.getBounds(), juce::Rectangle<int> (94, 58, 60, 25));
    // Installing asks the page to stop exactly once.
    EXPECT_EQ (host.stopped, 1);

    // Released, the device goes on to 100 %, and the button comes back as "Relaunch app".
    device.holdAt37 = false;
    ASSERT_TRUE (pumpUntil ([&] { return content.standardButton.isVisible(); }));
    EXPECT_EQ (content.standardButton.getButtonText(), "Relaunch app");
    click (content.standardButton);
    EXPECT_TRUE (gone (window));
    EXPECT_EQ (relaunches, 1);
    // The relaunch path never clears the page's busy state; the new instance takes over.
    EXPECT_EQ (host.busyCleared, 0);
}

TEST_F (UpdateWindows, theDialogOpensOnTheScreensCentreWhicheverWindowIsActive)
{
    // Another of the program's windows is active, at the screen's edge (as the emulated
    // interfaces' window is): the dialog does not follow it there.
    juce::DocumentWindow other ("Emulated interfaces", juce::Colours::black, 0, true);
    // An active window at the screen's edge; the dialog must still centre on the primary display's
    // user area.
    other.setBounds (1200, 20, 320, 110);
    other.setVisible (true);
    other.toFront (true);
    // Without a focus-giving display there is no active window to test against, so the test is
    // skipped.
    if (! pumpUntil ([&] { return other.isActiveWindow(); }))
        GTEST_SKIP() << "the display gives no window the focus";

    FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    auto* window = openDialog (&device, HardwareType::kordan6, "2.3.0");
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // A tolerance of one pixel allows for halving odd sizes.
    EXPECT_NEAR (window->getScreenBounds().getCentreX(), screen.getCentreX(), 1);
    EXPECT_NEAR (window->getScreenBounds().getCentreY(), screen.getCentreY(), 1);
}

TEST_F (UpdateWindows, withNothingNewerTheDialogSaysSoAndOkFreesThePage)
{
    // No device and firmware "1.13.0", which nothing published is newer than, so the no-update
    // content is shown.
    auto* window = openDialog (nullptr, HardwareType::kordan2, "1.13.0");
    auto& content = dynamic_cast<UpdateComponentNoUpdates&> (window->getContent());
    EXPECT_EQ (content.headingLabel.getText(), "No update available:");
    EXPECT_EQ (content.standardButton.getButtonText(), "OK");
    // The message is expected to run to exactly five lines.
    EXPECT_EQ (juce::StringArray::fromLines (content.messageLabel.getText()).size(), 5);
    EXPECT_EQ (content.messageLabel.getBounds(), juce::Rectangle<int> (94, 40, 485, 100));

    click (content.standardButton);
    EXPECT_TRUE (gone (window));
    // "OK" frees the page once and relaunches nothing.
    EXPECT_EQ (host.busyCleared, 1);
    EXPECT_EQ (relaunches, 0);
}

TEST_F (UpdateWindows, takingModalWindowsAwayClosesAnOfferButNeverAnInstallationAndTheWindowManagersCloseNeither)
{
    // An offer only, with no device, so no download can start.
    auto* offer = openDialog (nullptr, HardwareType::kordan6, "2.3.0");
    juce::Component::SafePointer<juce::Component> offered (offer);
    offer->userTriedToCloseWindow(); // the window manager's close
    // Lets any close the window queued run before checking that the window is still there.
    sorvik::test::pumpMessages();
    ASSERT_NE (offered, nullptr);
    EXPECT_TRUE (offer->isVisible() && offer->isCurrentlyModal());
    EXPECT_EQ (host.busyCleared, 0);
    // Taking the modal state away closes the offer and clears the page's busy state once.
    offer->exitModalState (0); // as the main component does when an interface comes or goes
    EXPECT_TRUE (gone (offer));
    EXPECT_EQ (host.busyCleared, 1);

    FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    // This time the dialog is driven into installing and held at 37 %.
    device.holdAt37 = true;
    auto* installing = openDialog (&device, HardwareType::kordan6, "2.3.0");
    auto& content = dynamic_cast<UpdateComponent&> (installing->getContent());
    click (content.standardButton);
    ASSERT_TRUE (pumpUntil ([&] { return content.standardButton.getButtonText() == "Install update"; }));
    click (content.standardButton);
    ASSERT_TRUE (pumpUntil ([&] { return content.percentLabel.getText() == "37%"; }));

    juce::Component::SafePointer<juce::Component> stays (installing);
    // Both ways of closing are tried while installing; 100 ms gives either of them time to act
    // before the check.
    installing->exitModalState (0);
    installing->userTriedToCloseWindow();
    sorvik::test::pumpFor (std::chrono::milliseconds (100));
    ASSERT_NE (stays, nullptr);
    EXPECT_TRUE (installing->isCurrentlyModal());
    device.holdAt37 = false;
    ASSERT_TRUE (pumpUntil ([&] { return content.standardButton.isVisible(); }));
    // Still 1, from the offer: ending the installation does not clear busy a second time.
    EXPECT_EQ (host.busyCleared, 1);
}

TEST_F (UpdateWindows, theLocalWindowFollowsTheTransferRelaunchesWhenItIsOverAndShowsAFailureInItsMessageLine)
{
    const auto file = folder.getFile().getChildFile ("picked.dfu");
    // A well-formed firmware file for version 2.4.0, built from the emulated image, so only the
    // device decides how the transfer goes.
    const auto bytes = sorvik::update::firmware_file::make (SRK::Emulated::firmwareImage ({2, 4, 0}, 4000),
                                                            SRK::sorvikVendorId, 5, {2, 4, 0});
    file.replaceWithData (bytes.data(), bytes.size());
    FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    device.holdAt37 = true;
    device.fails = false;

    SoftwareUpdate local ("5.2.2", "2.3.0");
    // The local window comes straight from `UpdateFirmware`, and the service keeps it as its local
    // window.
    auto* window = watch (local.UpdateFirmware (&device, file.getFullPathName(), host));
    EXPECT_EQ (local.getLocalWindow(), window);
    EXPECT_TRUE (window->isCurrentlyModal());
    auto& content = window->getContent();
    EXPECT_EQ (content.headingLabel.getText(), "Updating");
    EXPECT_EQ (content.infoLabel.getText(),
               "Please do not unplug your device or close the\napplication until the update is complete.");
    ASSERT_TRUE (pumpUntil ([&] { return content.percentLabel.getText() == "37%"; }));
    EXPECT_FALSE (content.standardButton.isVisible());
    // The local window's percentage sits one pixel right of the dialog's (95 against 94).
    EXPECT_EQ (content.percentLabel.getBounds(), juce::Rectangle<int> (95, 58, 60, 25))
        << "a step right of the dialog's";

    // The window manager's close changes nothing.
    window->userTriedToCloseWindow();
    sorvik::test::pumpMessages();
    EXPECT_TRUE (window->isVisible() && window->isCurrentlyModal());
    EXPECT_EQ (content.infoLabel.getText(),
               "Please do not unplug your device or close the\napplication until the update is complete.");

    // Taking modal windows away does not cut the download short: the window says so, and
    // relaunches the program once the download is over, as its button would.
    window->exitModalState (0);
    // Gives the window time to react to losing its modal state; it must change its notice and
    // stay.
    sorvik::test::pumpFor (50);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (content.infoLabel.getText(),
               "The update cannot be stopped once it has begun.\nTonvane starts again as soon as it is over.");
    EXPECT_EQ (relaunches, 0);
    device.holdAt37 = false;
    // Released, the transfer finishes, and the window relaunches by itself: the count goes from 0
    // to 1 without a click.
    EXPECT_TRUE (gone (window));
    EXPECT_EQ (relaunches, 1);

    // Successful: "Relaunch app", which relaunches.
    FakeDevice taking (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    // A device that never holds runs straight to 100 %, and the window then offers "Relaunch app".
    auto* done = watch (local.UpdateFirmware (&taking, file.getFullPathName(), host));
    auto& doneContent = done->getContent();
    ASSERT_TRUE (pumpUntil ([&] { return doneContent.standardButton.isVisible(); }));
    EXPECT_EQ (doneContent.headingLabel.getText(), "Updating");
    EXPECT_EQ (doneContent.standardButton.getButtonText(), "Relaunch app");
    click (doneContent.standardButton);
    EXPECT_TRUE (gone (done));
    EXPECT_EQ (relaunches, 2);

    // Failed: the failure and "Close", which relaunches as well.
    FakeDevice failing (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    // Fails after 37 %, so the window shows the failure and offers "Close", which relaunches as
    // well.
    failing.fails = true;
    auto* failed = watch (local.UpdateFirmware (&failing, file.getFullPathName(), host));
    auto& failedContent = failed->getContent();
    ASSERT_TRUE (pumpUntil ([&] { return failedContent.standardButton.isVisible(); }));
    EXPECT_EQ (failedContent.infoLabel.getText(), "Firmware download failed.");
    EXPECT_EQ (failedContent.headingLabel.getText(), "Updating");
    EXPECT_EQ (failedContent.standardButton.getButtonText(), "Close");
    click (failedContent.standardButton);
    EXPECT_TRUE (gone (failed));
    EXPECT_EQ (relaunches, 3);
    // No path here resumes the page, not even a failure.
    EXPECT_EQ (host.resumed, 0) << "nothing runs the page again but the new instance";
}

TEST_F (UpdateWindows, theLocalWindowShowsARefusedFileWithItsBarAtTheStartAndTheReasonUnderIt)
{
    const auto damaged = folder.getFile().getChildFile ("damaged.dfu");
    damaged.replaceWithText ("not firmware at all");
    FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    SoftwareUpdate local ("5.2.2", "2.3.0");
    // Two ways a file is refused: through the service, and by building the window around a
    // controller that already carries the refusal.
    struct Case
    {
        const char* name;
        std::function<LocalUpdateWindow*()> open;
        const char* reason;
    };
    const Case cases[] = {
        {"a damaged file picked", [&] { return local.UpdateFirmware (&device, damaged.getFullPathName(), host); },
         "Firmware file is invalid"},
        {"a file the page refused before anything stopped",
         [&]
         {
             using sorvik::component::UpdateThread;
             return new LocalUpdateWindow (
                 std::make_unique<LocalUpdateController> (host, UpdateThread::Outcome::notForThisDevice));
         },
         "Firmware is not meant for this device."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Reset per case, so each "Close" must relaunch exactly once.
        relaunches = 0;
        auto* window = watch (c.open());
        auto& content = window->getContent();
        EXPECT_EQ (content.headingLabel.getText(), "Updating");
        EXPECT_TRUE (content.progressBar.isVisible());
        EXPECT_EQ (content.progress, 0.0);
        EXPECT_TRUE (content.percentLabel.isVisible());
        EXPECT_EQ (content.percentLabel.getText(), "0%");
        EXPECT_EQ (content.percentLabel.getBounds(), juce::Rectangle<int> (95, 58, 60, 25));
        EXPECT_EQ (content.infoLabel.getText(), c.reason);
        EXPECT_EQ (content.infoLabel.getBounds(), juce::Rectangle<int> (95, 74, 485, 50)) << "under the percentage";
        EXPECT_EQ (content.standardButton.getButtonText(), "Close");
        click (content.standardButton);
        EXPECT_TRUE (gone (window));
        EXPECT_EQ (relaunches, 1);
    }
    // A refused file never stops the page and never reaches the device.
    EXPECT_EQ (host.stopped, 0) << "nothing was stopped for a file refused";
    EXPECT_EQ (device.downloads, 0);
}

TEST_F (UpdateWindows, aRelaunchThatDoesNotStartKeepsTheWindowWhichSaysSoWithTheCommandUntilQuitIsPressed)
{
    const auto file = folder.getFile().getChildFile ("picked.dfu");
    // A valid firmware file, so the transfer succeeds and the relaunch is what fails.
    const auto bytes = sorvik::update::firmware_file::make (SRK::Emulated::firmwareImage ({2, 4, 0}, 4000),
                                                            SRK::sorvikVendorId, 5, {2, 4, 0});
    file.replaceWithData (bytes.data(), bytes.size());
    // The program's file, no longer executable (a package manager or the user changed it meanwhile).
    const auto program = folder.getFile().getChildFile ("Tonvane");
    program.replaceWithText ("#!/bin/sh\n");
    // Without execute permission the real relaunch below fails with "Permission denied".
    ASSERT_TRUE (program.setExecutePermission (false));

    FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    SoftwareUpdate local ("5.2.2", "2.3.0");
    auto* window = watch (local.UpdateFirmware (&device, file.getFullPathName(), host));
    // Overrides `watch`'s counter with a real `relaunchProgram` call on the unexecutable file,
    // still counting each attempt.
    window->relaunch = [&]
    {
        ++relaunches;
        return relaunchProgram (sorvik::co::k_relaunchMarker, program.getFullPathName().toStdString());
    };
    int quits = 0;
    // Quitting is counted instead of ending the test process.
    window->quit = [&] { ++quits; };
    auto& content = window->getContent();
    ASSERT_TRUE (pumpUntil ([&] { return content.standardButton.isVisible(); }));
    click (content.standardButton); // "Relaunch app"

    // It stays, says why and how to start the program by hand, and the program runs on.
    ASSERT_TRUE (pumpUntil ([&] { return content.commandText.isVisible(); }));
    EXPECT_EQ (relaunches, 1);
    EXPECT_EQ (quits, 0);
    EXPECT_TRUE (window->isVisible() && window->isCurrentlyModal());
    EXPECT_EQ (content.headingLabel.getText(), "Tonvane did not start again");
    EXPECT_EQ (content.infoLabel.getText(),
               "It could not be started: Permission denied.\nQuit Tonvane, then start it with:");
    // The command shown is the program's full path, for the user to start it by hand.
    EXPECT_EQ (content.commandText.getOneLineText(), program.getFullPathName());
    EXPECT_FALSE (content.progressBar.isVisible());
    EXPECT_EQ (content.standardButton.getButtonText(), "Relaunch app");
    EXPECT_TRUE (content.cancelButton.isVisible());
    EXPECT_EQ (content.cancelButton.getButtonText(), "Quit");

    // Neither the window manager's close nor taking modal windows away ends it; "Relaunch app" tries again.
    window->userTriedToCloseWindow();
    // Neither way of closing may end the window while it waits for the user.
    window->exitModalState (0);
    sorvik::test::pumpMessages();
    EXPECT_TRUE (window->isVisible() && window->isCurrentlyModal());
    click (content.standardButton);
    // The second attempt fails the same way, so the window stays and nothing quits.
    EXPECT_TRUE (pumpUntil ([&] { return relaunches == 2; }));
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (quits, 0);

    // Only "Quit" ends it: the window goes away and the counter reaches 1.
    click (content.cancelButton); // "Quit"
    EXPECT_TRUE (gone (window));
    EXPECT_EQ (quits, 1);
    EXPECT_EQ (relaunches, 2);
}
} // namespace
