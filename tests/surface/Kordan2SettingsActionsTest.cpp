/*
 * Tests what the Kordan2 settings window's action buttons set off: factory reset, the onboarding
 * tour switch, checking for updates and a manual firmware update. Each test builds a page with the
 * fixture, opens the settings and drives a button or its handler. It then watches the command log,
 * the fake update service's counters, the page's updateBusy flag, and the fixture's message and
 * file-chooser hooks. In device mode 0 a reset is confirmed in an alert, and in mode 1 in the
 * power-cycle window.
 */
#include "Kordan2SettingsFixture.h"

#include "helpers/BackgroundWork.h"
#include "surface/kordan2/Kordan2PowerCycleWindow.h"
#include "update/FirmwareFile.h"

namespace
{
using namespace kordan2_testing;
using sorvik::component::kordan2::PowerCycleComponent;
using sorvik::component::kordan2::PowerCycleWindow;
namespace settings = sorvik::settings;
using Commands = std::vector<std::uint16_t>;

TEST_F (Kordan2Settings, factoryResetInMode0AsksFirstAndSendsTheResetOnceOnlyAfterOK)
{
    buildInMode (0);
    auto& s = openSettings();

    s.factoryResetButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([] { return findWindow<juce::AlertWindow>() != nullptr; }));
    // Its own words: in device mode 0 the reset restarts nothing.
    const auto question = findWindow<juce::AlertWindow>()->getDescription();
    EXPECT_EQ (question, "Factory reset. " + SettingsComponent::factoryResetQuestion (false));
    EXPECT_FALSE (question.contains ("restart")) << question;
    // A cycle before the answer, and another after Cancel, shows that nothing was queued.
    cycle();
    EXPECT_EQ (commandsSent(), Commands{}) << "nothing before the answer";
    ASSERT_TRUE (answerAlert ("Cancel"));
    pumpFor (50);
    cycle();
    EXPECT_EQ (commandsSent(), Commands{});

    s.factoryResetButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([] { return findWindow<juce::AlertWindow>() != nullptr; }));
    ASSERT_TRUE (answerAlert ("OK"));
    // Each step of the wait also cycles the page so that a queued reset can go out; the three
    // cycles after it show it went only once.
    pumpUntil (
        [&]
        {
            cycle();
            return ! commandsSent().empty();
        });
    for (int i = 0; i < 3; ++i)
        cycle();
    EXPECT_EQ (commandsSent(), Commands{Command::factoryReset});
    EXPECT_EQ (findWindow<PowerCycleWindow>(), nullptr) << "device mode 0 needs no restart";
}

TEST_F (Kordan2Settings, factoryResetInMode1AsksInThePowerCycleWindowWhoseOKResetsThenSwitchesToMode0)
{
    buildInMode (1);
    auto& s = openSettings();

    s.factoryResetButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([] { return findWindow<PowerCycleWindow>() != nullptr; }));
    auto* window = findWindow<PowerCycleWindow>();
    auto& content = window->getContent();
    EXPECT_EQ (content.getMessageLabel().getText(), SettingsComponent::factoryResetQuestion (true));
    EXPECT_EQ (window->getName(), "macOS streaming mode");
    cycle();
    EXPECT_EQ (commandsSent(), Commands{}) << "nothing before the answer";

    // After the wait has passed, OK sends the reset and then the switch to mode 0, in that order.
    for (int i = 0; i < PowerCycleComponent::waitingTicks; ++i)
        content.timerCallback();
    content.onOKButtonClicked();
    takeOver(); // the commands went with the page paused; it runs again afterwards
    for (int i = 0; i < 3; ++i)
        cycle();
    EXPECT_EQ (commandsSent(), (Commands{Command::factoryReset, Command::switchToDeviceMode0}));
}

TEST_F (Kordan2Settings, retriggeringTheTourStoresItShowsTheTourAndClosesTheWindowAfterTheClick)
{
    build();
    takeOver();
    auto& s = openSettings();
    juce::Component::SafePointer<juce::Component> window (s.getTopLevelComponent());
    EXPECT_EQ (page->onboarding.getStage(), sorvik::component::kordan2::onboardingOff);

    s.onboardingSwitch.setToggleState (true, juce::dontSendNotification); // the click's own flip
    // Turning the tour on stores 1 under k_onboardingDidNotRunYet, moves to the welcome stage, and
    // closes the settings window once the click has returned.
    s.onOnboardingCheckBoxClicked();
    EXPECT_EQ (stored (settings::k_onboardingDidNotRunYet), "1");
    EXPECT_EQ (page->onboarding.getStage(), sorvik::component::kordan2::onboardingWelcome);
    EXPECT_NE (window, nullptr) << "deleted from the message loop, not inside the click";
    EXPECT_TRUE (pumpUntil ([&] { return window == nullptr; }));

    // Leaves the tour so the switch can be turned off from a new settings window; that stores 0,
    // turns onboarding off and keeps the window open.
    page->switchToOnboardingDisplay (0);
    auto& again = openSettings();
    again.onboardingSwitch.triggerClick(); // on to off
    EXPECT_TRUE (pumpUntil ([&] { return stored (settings::k_onboardingDidNotRunYet) == "0"; }));
    EXPECT_EQ (page->onboarding.getStage(), sorvik::component::kordan2::onboardingOff);
    EXPECT_NE (page->mainHeader.getSettingsWindow(), nullptr);
}

TEST_F (Kordan2Settings, checkForUpdatesOffersWhatItFoundAlsoNothingAndNotWhileAnotherUpdateRuns)
{
    build();
    takeOver();
    auto& s = openSettings();

    updates->answer = sorvik::update::eUpdateTarget::firmware;
    // A firmware update that is found gets offered, and its claim holds updateBusy; a second click
    // while the claim holds runs no check.
    s.onCheckForUpdatesButtonClicked();
    EXPECT_EQ (updates->checks, 1);
    EXPECT_EQ (updates->offers, 1);
    EXPECT_TRUE (page->updateBusy->isBusy()) << "the offer holds the claim";

    s.onCheckForUpdatesButtonClicked();
    EXPECT_EQ (updates->checks, 1) << "not while the offer is open";

    updates->offeredClaims.clear(); // the offer was dismissed
    EXPECT_FALSE (page->updateBusy->isBusy());
    // After the offer is dismissed, a check that finds nothing still opens the offer dialog, which
    // counts as a second offer.
    updates->answer = sorvik::update::eUpdateTarget::none;
    s.onCheckForUpdatesButtonClicked();
    EXPECT_EQ (updates->checks, 2);
    EXPECT_EQ (updates->offers, 2) << "the dialog also says that nothing is newer";
}

TEST_F (Kordan2Settings, withoutAnUpdateServiceCheckForUpdatesSaysSoAndClaimsNothing)
{
    // Without the service, a click shows one message and leaves updateBusy clear.
    updates->present = false;
    build();
    takeOver();
    juce::StringArray told;
    showMessage = [&] (const juce::String&, const juce::String& message) { told.add (message); };
    auto& s = openSettings();

    s.onCheckForUpdatesButtonClicked();
    EXPECT_EQ (told.size(), 1);
    EXPECT_FALSE (page->updateBusy->isBusy());
}

TEST_F (Kordan2Settings, aManualUpdateGoesThroughThePagesCheckedFirmwarePath)
{
    build();
    juce::StringArray told;
    showMessage = [&] (const juce::String&, const juce::String& message) { told.add (message); };
    auto& s = openSettings();

    // One file holds 200 x characters under a .dfu name; the other holds a real image built from
    // 4000 bytes of 7 with version 1.13.0.
    juce::TemporaryFile notFirmware (".dfu"), firmware (".dfu");
    notFirmware.getFile().replaceWithText (juce::String::repeatedString ("x", 200));
    const auto bytes =
        sorvik::update::firmware_file::make (std::vector<std::uint8_t> (4000, 7), SRK::sorvikVendorId, 4, {1, 13, 0});
    firmware.getFile().replaceWithData (bytes.data(), bytes.size());

    juce::File picked;
    // The chooser hook answers at once with whatever picked holds at the time.
    pickFirmwareFile = [&] (TestFirmwareFileChooser::Answer done) { done (picked); };

    // The empty File and the text file both leave the page running and start no install, and
    // updateBusy is clear once the refusal claim is released.
    for (const auto& refused : {juce::File(), notFirmware.getFile()})
    {
        picked = refused;
        s.onManualUpdateButtonClicked();
        ASSERT_TRUE (sorvik::test::finishBackgroundWork()); // the file is read on a worker
        EXPECT_TRUE (page->deviceThread.isThreadRunning()) << "the page keeps running";
        EXPECT_EQ (host.installsStarted, 0);
        updates->refusalClaim.release();
        EXPECT_FALSE (page->updateBusy->isBusy());
    }
    EXPECT_EQ (updates->refusals, std::vector{sorvik::component::UpdateThread::Outcome::invalidFile})
        << "the file that is no firmware is refused; a cancelled choice is not";
    EXPECT_TRUE (told.isEmpty());

    // The valid image starts one install of its 4000 bytes, keeps updateBusy set and stops the
    // device thread.
    picked = firmware.getFile();
    s.onManualUpdateButtonClicked();
    ASSERT_TRUE (sorvik::test::finishBackgroundWork());
    EXPECT_EQ (host.installsStarted, 1);
    EXPECT_EQ (updates->installed.image.size(), 4000u);
    EXPECT_TRUE (page->updateBusy->isBusy());
    EXPECT_FALSE (page->deviceThread.isThreadRunning());
}
} // namespace
