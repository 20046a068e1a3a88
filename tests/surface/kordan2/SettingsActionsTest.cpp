/*
 * Checks what the Kordan 2 settings page buttons do: factory reset in each device mode, turning
 * the onboarding tour back on, checking for updates, and installing a picked firmware file, plus
 * the notice given when no update windows exist. The update tests swap in RecordingUpdateWindows
 * to capture dialogs and installs, and point the update client at an emulated server, restoring
 * the default configuration at the end. The page's updateBusy flag is shared by the check and the
 * manual install. It must be clear again after a refused file, a closed window or a dismissed
 * dialog, and it blocks a second start while set.
 */
#include "SettingsTestSupport.h"

#include "surface/kordan2/Kordan2PowerCycleWindow.h"
#include "update/FirmwareFile.h"
#include "update/emulated/EmulatedUpdates.h"

namespace sorvik::test
{
namespace
{
    using component::kordan2::PowerCycleComponent;
    using component::kordan2::PowerCycleWindow;
    using component::kordan2::SettingsComponent;
    namespace Command = K2::Command;

    /** Changes a setting that a factory reset takes back, and sends it. */
    void changeBrightness (StandInPage& page, EmulatedKordan2& k2)
    {
        // 40 differs from the factory brightness of 80 that the reset tests expect afterwards.
        page.property (id::LEDBrightness).getValueObject() = 40;
        page.tick();
        // An ASSERT inside a void helper only returns from the helper, so the calling test goes on
        // even if this fails.
        ASSERT_EQ (k2.iface->settings().led.brightness, 40);
    }

    TEST_F (SettingsWindowTest, factoryResetInMode0AsksFirstAndSendsOnceOnlyAfterOK)
    {
        auto& page = makePage();
        changeBrightness (page, *k2);
        auto& settingsPage = openSettings (page);

        settingsPage.factoryResetButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([] { return findWindow<juce::AlertWindow>() != nullptr; }));
        page.tick();
        EXPECT_EQ (k2->commandWrites.load(), 0) << "nothing before the answer";
        // Cancel writes nothing, and the earlier brightness stays.
        ASSERT_TRUE (answerAlert ("Cancel"));
        pumpFor (50);
        page.tick();
        EXPECT_EQ (k2->commandWrites.load(), 0);
        EXPECT_EQ (k2->iface->settings().led.brightness, 40);

        settingsPage.factoryResetButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([] { return findWindow<juce::AlertWindow>() != nullptr; }));
        ASSERT_TRUE (answerAlert ("OK"));
        // The reset is posted after the alert is answered, so the loop waits for it before
        // ticking.
        ASSERT_TRUE (pumpUntil ([&] { return k2->pendingCommand() == Command::factoryReset; }));
        for (int i = 0; i < 3; ++i)
            page.tick();
        EXPECT_EQ (k2->commandWrites.load(), 1);
        EXPECT_EQ (k2->iface->settings().led.brightness, 80) << "the interface is back at its factory settings";
        EXPECT_EQ (findWindow<PowerCycleWindow>(), nullptr) << "mode 0 needs no restart";
    }

    // In mode 1 the question appears in the power-cycle window instead. Its OK writes two
    // commands, the reset and the switch to mode 0, and the interface comes back in mode 0 at
    // factory brightness.
    TEST_F (SettingsWindowTest, factoryResetInMode1AsksInThePowerCycleWindowWhoseOKResetsThenSwitchesToMode0)
    {
        auto& page = makePage (1);
        changeBrightness (page, *k2);
        auto& settingsPage = openSettings (page);

        settingsPage.factoryResetButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([] { return findWindow<PowerCycleWindow>() != nullptr; }));
        juce::Component::SafePointer<PowerCycleWindow> window (findWindow<PowerCycleWindow>());
        auto& content = window->getContent();
        EXPECT_EQ (content.getMessageLabel().getText(), SettingsComponent::factoryResetQuestion (true));
        EXPECT_EQ (window->getName(), "macOS streaming mode");
        page.tick();
        EXPECT_EQ (k2->commandWrites.load(), 0) << "nothing before the answer";

        for (int i = 0; i < PowerCycleComponent::waitingTicks; ++i)
            content.timerCallback();
        content.onOKButtonClicked();
        // Each poll ticks the page, so both commands go out and the window can close.
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                page.tick();
                return window == nullptr;
            }));
        page.tick();
        EXPECT_EQ (k2->commandWrites.load(), 2);
        ASSERT_TRUE (testing_support::waitFor ([&] { return k2->iface->attached() && k2->iface->deviceMode() == 0; }));
        EXPECT_EQ (k2->iface->settings().led.brightness, 80);
    }

    // Turning the tour on stores "1", calls the restart callback once, and deletes the settings
    // window later from the message loop. Turning it off stores "0" only, and the window stays
    // open.
    TEST_F (SettingsWindowTest, retriggeringTheTourStoresItShowsTheTourAndClosesTheWindowAfterTheClick)
    {
        auto& page = makePage();
        general.setValue (settings::k_onboardingDidNotRunYet, false);
        int restarts = 0;
        auto& settingsPage = openSettings (page, [&] { ++restarts; });
        // This pointer becomes null when the top-level window is deleted.
        juce::Component::SafePointer<juce::Component> window (settingsPage.getTopLevelComponent());

        settingsPage.onboardingSwitch.setToggleState (true, juce::dontSendNotification); // the click's flip
        settingsPage.onOnboardingCheckBoxClicked();
        EXPECT_EQ (stored (settings::k_onboardingDidNotRunYet), "1");
        EXPECT_EQ (restarts, 1);
        EXPECT_NE (window, nullptr) << "the window is deleted from the message loop, not inside the click";
        EXPECT_TRUE (pumpUntil ([&] { return window == nullptr; }));

        auto& again = openSettings (page, [&] { ++restarts; });
        again.onboardingSwitch.triggerClick(); // on to off
        pumpFor (50);
        EXPECT_EQ (stored (settings::k_onboardingDidNotRunYet), "0");
        EXPECT_EQ (restarts, 1);
        EXPECT_TRUE (again.isShowing());
    }

    // The emulated releases carry firmware newer than the interface's, so the check ends in one
    // firmware dialog for the page's device. Clicks while the flag is set do nothing; once
    // clearUpdateBusy runs, as on dismissal, a new check opens a second dialog.
    TEST_F (SettingsWindowTest, checkForUpdatesAsksWithTheInterfacesFirmwareAndNotWhileAnotherUpdateRuns)
    {
        update::emulated::EmulatedUpdateServer server;
        update::emulated::publishEmulatedReleases (server);
        update::overrideServerConfig (server.clientConfig());

        auto& page = makePage();
        auto& settingsPage = openSettings (page);
        auto windows = std::make_unique<RecordingUpdateWindows>();
        auto& recorded = *windows;
        settingsPage.updateWindows = std::move (windows);

        settingsPage.onCheckForUpdatesButtonClicked();
        EXPECT_TRUE (page.updateBusy.load());
        settingsPage.onCheckForUpdatesButtonClicked(); // busy: nothing
        ASSERT_TRUE (pumpUntil ([&] { return ! recorded.dialogs.empty(); }, 10000));
        pumpFor (50);
        ASSERT_EQ (recorded.dialogs.size(), 1u);
        EXPECT_EQ (recorded.dialogs[0].first, k2->device.get());
        EXPECT_EQ (recorded.dialogs[0].second, update::eUpdateTarget::firmware) << "1.13.0 is newer than 1.12.0";
        EXPECT_TRUE (page.updateBusy.load()) << "the dialog releases it when dismissed";

        settingsPage.onCheckForUpdatesButtonClicked();
        pumpFor (100);
        EXPECT_EQ (recorded.dialogs.size(), 1u);

        page.clearUpdateBusy(); // the dialog was dismissed
        settingsPage.onCheckForUpdatesButtonClicked();
        ASSERT_TRUE (pumpUntil ([&] { return recorded.dialogs.size() == 2; }, 10000));
        update::overrideServerConfig (std::nullopt);
    }

    TEST_F (SettingsWindowTest, aWindowClosedDuringTheCheckReleasesTheUpdateFlag)
    {
        update::emulated::EmulatedUpdateServer server;
        // The slow query keeps the check running, so the window can be deleted in the middle of
        // it; the deletion must clear the flag at once.
        server.setFault (update::emulated::EmulatedUpdateServer::Stage::query,
                         update::emulated::EmulatedUpdateServer::Fault::slow);
        update::overrideServerConfig (server.clientConfig());
        auto& page = makePage();
        auto& settingsPage = openSettings (page);

        settingsPage.onCheckForUpdatesButtonClicked();
        EXPECT_TRUE (page.updateBusy.load());
        delete settingsPage.getTopLevelComponent();
        EXPECT_FALSE (page.updateBusy.load());
        update::overrideServerConfig (std::nullopt);
    }

    TEST_F (SettingsWindowTest, aManualUpdateChecksTheFileBeforeAnythingStops)
    {
        auto& page = makePage();
        auto& settingsPage = openSettings (page);
        auto windows = std::make_unique<RecordingUpdateWindows>();
        auto& recorded = *windows;
        settingsPage.updateWindows = std::move (windows);

        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("tonvane-k2-firmware-" + juce::Uuid().toString());
        folder.createDirectory();
        const auto write = [&] (const char* name, const std::vector<std::uint8_t>& bytes)
        {
            auto file = folder.getChildFile (name);
            file.replaceWithData (bytes.data(), bytes.size());
            return file;
        };
        const auto image = SRK::Emulated::firmwareImage ({1, 13, 0}, 4000);
        const auto forKordan2 =
            write ("k2.dfu", update::firmware_file::make (image, SRK::sorvikVendorId, 4, {1, 13, 0}));
        const auto forKordan6 =
            write ("k6.dfu", update::firmware_file::make (image, SRK::sorvikVendorId, 5, {2, 4, 0}));
        const auto notFirmware = write ("notes.dfu", std::vector<std::uint8_t> (200, 'x'));
        const auto empty = write ("empty.dfu", {});

        juce::File picked;
        // Replaced so the pick answers at once with whatever picked holds, and no file dialog
        // opens.
        settingsPage.pickFirmwareFile = [&] (std::function<void (const juce::File&)> done) { done (picked); };

        const struct
        {
            const char* what;
            juce::File file;
            bool warns;
        } refused[] = {
            {"cancelled", juce::File(), false},
            {"empty", empty, false},
            {"not firmware", notFirmware, true},
            {"another model's firmware", forKordan6, true},
        };
        // Each refused pick must leave no install recorded, no page stop and the flag clear. A
        // cancelled pick and an empty file are refused silently; a file that is not firmware and
        // another model's firmware are refused with a warning.
        for (const auto& r : refused)
        {
            SCOPED_TRACE (r.what);
            picked = r.file;
            settingsPage.onManualUpdateButtonClicked();
            pumpFor (20);
            EXPECT_EQ (findWindow<juce::AlertWindow>() != nullptr, r.warns);
            closeModalWindows();
            EXPECT_TRUE (recorded.installs.empty());
            EXPECT_EQ (page.installStops, 0) << "the page keeps running";
            EXPECT_FALSE (page.updateBusy.load());
        }

        // The matching file goes straight to install and sets the flag, so a second attempt right
        // after is ignored.
        picked = forKordan2;
        settingsPage.onManualUpdateButtonClicked();
        ASSERT_EQ (recorded.installs.size(), 1u);
        EXPECT_EQ (recorded.installs[0].second, forKordan2);
        EXPECT_TRUE (page.updateBusy.load());

        settingsPage.onManualUpdateButtonClicked(); // another update is on its way
        EXPECT_EQ (recorded.installs.size(), 1u);
        folder.deleteRecursively();
    }

    TEST_F (SettingsWindowTest, withoutTheUpdateWindowsTheUserIsToldAndThePageRunsOn)
    {
        auto& page = makePage();
        auto& settingsPage = openSettings (page);
        // With no update windows, the install gives one notice and an alert, and leaves the page
        // running with the flag clear.
        component::MissingUpdateWindows missing;
        missing.installFirmwareFile (k2->device.get(), page, juce::File ("/tmp/any.dfu"));
        EXPECT_EQ (missing.notices, 1);
        EXPECT_TRUE (pumpUntil ([] { return findWindow<juce::AlertWindow>() != nullptr; }));
        EXPECT_FALSE (page.updateBusy.load());
        EXPECT_EQ (page.installStops, 0);
        juce::ignoreUnused (settingsPage);
    }
} // namespace
} // namespace sorvik::test
