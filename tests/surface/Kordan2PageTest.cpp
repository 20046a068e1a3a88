/*
 * Drives a Kordan2 page built by its fixture against a fake USB endpoint and checks what it shows
 * and does. A table of device descriptions checks which PageState each case reaches, whether the
 * tree, device thread and timer run, and which prompt widgets show. Later tests call timerCallback
 * and poll by hand to count ticks, and they watch the shared updateBusy flag and the fake update
 * service's check and offer counters. They also check that values poked into the endpoint's
 * settings and status replies show up on the page. Whenever a test builds a second page, it first
 * calls StopProcessing on the previous one and then resets it.
 */
#include "Kordan2PageFixture.h"

#include "device/Exceptions.h"
#include "helpers/MessageLoop.h"

namespace
{
using namespace kordan2_testing;
using sorvik::component::kordan2::PageState;

// Copies the description and replaces only its product id, so every other field stays as the
// caller gave it.
SRK::SorvikDeviceInfo withProduct (SRK::SorvikDeviceInfo i, std::uint16_t product)
{
    i.productId = product;
    return i;
}

// A version 1.0.2 description with product id 10 and inDFU set; the table expects it to reach
// promptOnly with nothing live.
SRK::SorvikDeviceInfo inUpdateMode()
{
    auto i = kordan2Info (1, 0, 2);
    i.productId = 10;
    i.inDFU = true;
    return i;
}

TEST_F (Kordan2Page, eachKindOfInterfaceGivesItsPageWithoutAnExceptionLeavingTheConstructor)
{
    using Prepare = std::function<void (testing_support::FakeEndpoint&)>;
    // These hooks run on the fake endpoint either before the page is built or, through build's
    // callback, after the device is opened; nothing leaves the endpoint as the loop reset it.
    const Prepare nothing = [] (auto&) {};
    // Writes 2 to the first byte at 0x000A instead of the 1 the loop puts there, which the table
    // expects to make the page unavailable.
    const Prepare otherProtocol = [] (auto& e) { e.memoryFor (0x000A)[0] = 2; };
    // Fails every device-to-host request, so each read during construction throws inside the page;
    // the row checks that the constructor absorbs it and ends unavailable.
    const Prepare readsFail = [] (auto& e)
    { e.failWhen = [] (const SRK::SetupPacket& s) { return s.isDeviceToHost(); }; };

    // One row per kind of interface, ordered from accepted firmware through the refused 1.0.6 to
    // the cases where nothing runs.
    const struct
    {
        const char* what;
        std::optional<SRK::SorvikDeviceInfo> info;
        bool open;
        Prepare beforeOpen, afterOpen;
        PageState state;
        bool live;     // tree built, thread and timer running
        bool prompt;   // the firmware-update prompt's buttons show
        bool darkened; // the twelve overlays and a title show
    } cases[] = {
        {"current firmware", kordan2Info (1, 12, 0), true, nothing, nothing, PageState::operating, true, false, false},
        {"1.0.10 is accepted", kordan2Info (1, 0, 10), true, nothing, nothing, PageState::operating, true, false,
         false},
        {"1.0.6 itself is refused, over a live page", kordan2Info (1, 0, 6), true, nothing, nothing,
         PageState::updateRequired, true, true, true},
        {"update mode", inUpdateMode(), true, nothing, nothing, PageState::promptOnly, false, true, true},
        {"no device information", kordan2Info(), false, nothing, nothing, PageState::promptOnly, false, true, true},
        {"a third product id", withProduct (kordan2Info(), 10), true, nothing, nothing, PageState::unavailable, false,
         false, true},
        {"another protocol", kordan2Info (1, 0, 10), true, otherProtocol, nothing, PageState::unavailable, false, false,
         true},
        {"it fails while the page is built", kordan2Info(), true, nothing, readsFail, PageState::unavailable, false,
         false, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The previous row's page is stopped before it is destroyed, then the failure hook and the
        // 0x000A byte are put back, so no row inherits another's setup.
        if (page != nullptr)
            page->StopProcessing();
        page.reset();
        endpoint.failWhen = nullptr;
        endpoint.memoryFor (0x000A)[0] = 1;
        c.beforeOpen (endpoint);

        // afterOpen runs inside build once the device is open, which is how readsFail strikes
        // during construction rather than at the first tick.
        auto& p = build (c.info, c.open, [&] { c.afterOpen (endpoint); });

        EXPECT_EQ (p.getGate().state, c.state);
        EXPECT_EQ (p.getTreeData().root != nullptr, c.live);
        EXPECT_EQ (p.deviceThread.isThreadRunning(), c.live);
        EXPECT_EQ (p.isTimerRunning(), c.live);
        EXPECT_EQ (p.updateButton.isVisible(), c.prompt);
        EXPECT_EQ (p.manualUpdateButton.isVisible(), c.prompt);
        EXPECT_EQ (p.promptTitle.isVisible(), c.darkened);
        // A darkened page needs text in its title, not just a visible empty label.
        EXPECT_EQ (p.promptTitle.getText().isNotEmpty(), c.darkened);
        for (const auto& overlay : p.onboardingOverlays)
            EXPECT_EQ (overlay.isVisible(), c.darkened);
    }
}

TEST_F (Kordan2Page, anOperatingPageShowsTheInterfaceAndFollowsIt)
{
    // Puts the raw microphone gain 36*256 = 9216 into the settings reply before building; the knob
    // must show 36.0, so the raw value is 256 times the knob's.
    endpoint.poke<std::int16_t> (settingsRequest, SRK::findField (K2::SettingsMessage::fields(), "mic/gain").offset,
                                 36 * 256);
    auto& p = build();
    takeOver();
    EXPECT_EQ (p.firmwareVersion, "1.12.0");
    EXPECT_DOUBLE_EQ (p.microphonePanel.volumeKnob.getValue(), 36.0);

    // A changed reply must reach the knob within one cycle: 50*256 shows as 50.0.
    endpoint.poke<std::int16_t> (settingsRequest, SRK::findField (K2::SettingsMessage::fields(), "mic/gain").offset,
                                 50 * 256);
    cycle();
    EXPECT_DOUBLE_EQ (p.microphonePanel.volumeKnob.getValue(), 50.0);
}

TEST_F (Kordan2Page, theAutomaticUpdateCheckRunsOnceAtItsTickAndReleasesTheBusyFlag)
{
    auto& p = build();
    takeOver();
    // Calls for ticks 1 to 1499 leave the check unrun; the 1500th call runs it exactly once.
    for (int tick = 1; tick < 1500; ++tick)
        p.timerCallback();
    EXPECT_EQ (updates->checks, 0);
    p.timerCallback();
    EXPECT_EQ (updates->checks, 1);
    EXPECT_FALSE (p.updateBusy->isBusy()); // nothing newer
    // Another 3000 ticks still leave the count at one, so the check is not armed again.
    for (int tick = 0; tick < 3000; ++tick)
        p.timerCallback();
    EXPECT_EQ (updates->checks, 1);
}

TEST_F (Kordan2Page, anOfferedUpdateHoldsTheBusyFlagUntilTheOfferEnds)
{
    // A firmware answer makes the service offer an update, and the offer's claim keeps updateBusy
    // set until offeredClaims is cleared.
    updates->answer = sorvik::update::eUpdateTarget::firmware;
    auto& p = build();
    takeOver();
    for (int tick = 0; tick < 1500; ++tick)
        p.timerCallback();
    ASSERT_EQ (updates->offers, 1);
    EXPECT_TRUE (p.updateBusy->isBusy());
    updates->offeredClaims.clear(); // the user dismissed the offer
    EXPECT_FALSE (p.updateBusy->isBusy());
}

TEST_F (Kordan2Page, anAutomaticCheckThatFindsAnUpdateUnderWayIsDroppedForGood)
{
    auto& p = build();
    takeOver();
    // A claim held from outside during the 1500th tick makes the check find an update under way;
    // even after the release, 3000 more ticks run no check.
    auto other = p.updateBusy->tryClaim();
    for (int tick = 0; tick < 1500; ++tick)
        p.timerCallback();
    other.release();
    for (int tick = 0; tick < 3000; ++tick)
        p.timerCallback();
    EXPECT_EQ (updates->checks, 0);
}

TEST_F (Kordan2Page, thePromptsUpdateButtonOffersOnlySomethingNewerAndOtherwiseShowsNothing)
{
    using sorvik::update::eUpdateTarget;
    juce::StringArray told;
    // Records any message the page would show, so the test can assert that none appears.
    showMessage = [&] (const juce::String&, const juce::String& text) { told.add (text); };
    const struct
    {
        eUpdateTarget answer;
        int offers;
    } cases[] = {
        {eUpdateTarget::none, 0},
        {eUpdateTarget::firmware, 1},
        {eUpdateTarget::application, 1},
        {eUpdateTarget::both, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.answer));
        updates->answer = c.answer;
        updates->offers = 0;
        updates->offeredClaims.clear();
        if (page != nullptr)
            page->StopProcessing();
        page.reset();
        // 1.0.6 is refused, so the page shows the prompt with its update button.
        auto& p = build (kordan2Info (1, 0, 6));
        ASSERT_TRUE (p.updateButton.isVisible());
        // Reset after building, so only the checks the click causes are counted.
        updates->checks = 0;
        p.updateButton.triggerClick(); // the click comes from the message loop
        // pumpUntil runs the message loop until both counters match or it gives up.
        EXPECT_TRUE (sorvik::test::pumpUntil ([&] { return updates->checks == 1 && updates->offers == c.offers; }));
        EXPECT_EQ (updates->offers, c.offers);
        EXPECT_TRUE (told.isEmpty());
        EXPECT_EQ (p.updateBusy->isBusy(), c.offers > 0) << "an open offer holds the flag, and only one";
    }
}

TEST_F (Kordan2Page, withAutomaticUpdatesOffOrAPromptShownNoCheckIsArmed)
{
    // With automatic updates off, the countdown is 0, so no check is armed.
    sorvik::settings::UserKey{sorvik::settings::k_general}.setValue (sorvik::settings::k_automaticUpdates, false);
    build();
    EXPECT_EQ (page->getTimerDecisions().updateCheckCountdown(), 0);

    sorvik::settings::UserKey{sorvik::settings::k_general}.setValue (sorvik::settings::k_automaticUpdates, true);
    page->StopProcessing();
    page.reset();
    // Automatic updates are on, but a refused 1.0.6 shows the prompt, which also leaves the
    // countdown at 0.
    build (kordan2Info (1, 0, 6));
    EXPECT_EQ (page->getTimerDecisions().updateCheckCountdown(), 0);
}

TEST_F (Kordan2Page, aCustomButtonPressRaisesTheWindowEvenWhenTheTimerRunsLate)
{
    // Action 0 for the short press is expected to raise the window here; action 8 later is not.
    pokeSettings ("touch/custom_short", 0);
    auto& p = build();
    takeOver();

    // The press shows in one exchange only; two more pass before the timer runs.
    endpoint.poke<std::uint8_t> (statusRequest, 38, 1);
    // Three exchanges run before the first tick, yet that tick raises the window once, so the
    // press seen by the first poll must still reach the timer.
    p.deviceThread.poll();
    p.deviceThread.poll();
    p.deviceThread.poll();
    p.timerCallback();
    EXPECT_EQ (host.raised, 1);
    // A second tick without a new press raises nothing more.
    p.timerCallback();
    EXPECT_EQ (host.raised, 1);

    pokeSettings ("touch/custom_short", 8); // dims the outputs instead
    cycle();
    // A new press under action 8 leaves raised at 1.
    endpoint.poke<std::uint8_t> (statusRequest, 38, 2);
    cycle();
    EXPECT_EQ (host.raised, 1);
}

TEST_F (Kordan2Page, theInterfacesOwnMeasurementShowsTheOverlayAndDisablesAutosetup)
{
    auto& p = build();
    takeOver();
    // Status byte 37 set to 1 shows the overlay and disables autosetup; setting it back to 0
    // undoes both.
    endpoint.poke<std::uint8_t> (statusRequest, 37, 1);
    cycle();
    EXPECT_TRUE (p.measurementOverlay.isVisible());
    EXPECT_FALSE (p.inputsCaption.autoSetupButton.isEnabled());
    endpoint.poke<std::uint8_t> (statusRequest, 37, 0);
    cycle();
    EXPECT_FALSE (p.measurementOverlay.isVisible());
    EXPECT_TRUE (p.inputsCaption.autoSetupButton.isEnabled());

    // An overlay a measurement launch showed stays when the interface reports none.
    p.SetInputChannelsOverlay (true, sorvik::component::kordan2::kDenoiseOverlay);
    cycle();
    EXPECT_TRUE (p.measurementOverlay.isVisible());
}

TEST_F (Kordan2Page, aUsbFailureInATickLeavesThePageRunning)
{
    auto& p = build();
    takeOver();
    // Every request fails, so the poll throws the backend exception straight to the test.
    endpoint.failWhen = [] (const SRK::SetupPacket&) { return true; };
    EXPECT_THROW (p.deviceThread.poll(), SRK::Exceptions::USBBackendException);
    // A timer tick after the failed poll must not throw, and resumeProcessing after the endpoint
    // recovers leaves the thread and timer running.
    EXPECT_NO_THROW (p.timerCallback());
    endpoint.failWhen = nullptr;
    p.resumeProcessing();
    EXPECT_TRUE (p.deviceThread.isThreadRunning());
    EXPECT_TRUE (p.isTimerRunning());
}
} // namespace
