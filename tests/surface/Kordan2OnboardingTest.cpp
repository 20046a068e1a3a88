/*
 * Tests the Kordan 2 page's first-run tour: when it starts, what each stage shows, where its
 * outline, texts and buttons lie, and what Next, Back, Skip and Finish store. Kordan2Tour removes
 * the first-run flag, so building the page starts the tour. overlaysShown turns the visibility of
 * the page's overlays into a string of 0s and 1s. Stages are set with switchToOnboardingDisplay
 * and checked against table rows. Button clicks are followed by pumpUntil, since the stage changes
 * only after the message loop runs.
 */
#include "Kordan2SettingsFixture.h"

#include "helpers/Brightness.h"

namespace
{
using namespace kordan2_testing;
using namespace sorvik::component::kordan2;
namespace settings = sorvik::settings;

struct Kordan2Tour : Kordan2Settings
{
    // Removing k_onboardingDidNotRunYet from the general settings makes the page treat the build
    // as a first run.
    Kordan2Tour() { general.removeValue (settings::k_onboardingDidNotRunYet); }

    // One character per overlay in page order, "1" for visible; the tests' strings have twelve.
    juce::String overlaysShown() const
    {
        juce::String shown;
        for (const auto& overlay : page->onboardingOverlays)
            shown << (overlay.isVisible() ? "1" : "0");
        return shown;
    }
};

TEST_F (Kordan2Tour, startsOnAFirstRunOverTheWholePageButNotWhenTheFirmwarePromptShowsOrAfterItEnded)
{
    build();
    EXPECT_EQ (page->onboarding.getStage(), onboardingWelcome);
    // At the welcome, all twelve overlays dim the whole page.
    EXPECT_EQ (overlaysShown(), "111111111111");
    EXPECT_TRUE (page->onboarding.automaticUpdatesToggle.getToggleState());
    EXPECT_TRUE (page->onboarding.dataAnalyticsToggle.getToggleState());
    // A higher child index means the heading is drawn in front of the last overlay.
    EXPECT_GT (page->getIndexOfChildComponent (&page->onboarding.headingLabel),
               page->getIndexOfChildComponent (&page->onboardingOverlays[11]))
        << "in front of the overlays";

    // Skip records that the tour ran. StopProcessing comes before reset so the page is stopped
    // before it is destroyed.
    page->onboarding.skip();
    page->StopProcessing();
    page.reset();
    build();
    EXPECT_EQ (page->onboarding.getStage(), onboardingOff) << "the tour ran once";

    // The flag is removed again, so only the firmware version keeps the tour off.
    general.removeValue (settings::k_onboardingDidNotRunYet);
    page->StopProcessing();
    page.reset();
    // Firmware 1.0.6 instead of the default 1.12.0 shows the update button, and the tour does not
    // start.
    build (kordan2Info (1, 0, 6));
    EXPECT_EQ (page->onboarding.getStage(), onboardingOff) << "the firmware prompt instead";
    EXPECT_TRUE (page->updateButton.isVisible());
}

TEST_F (Kordan2Tour, eachStageShowsItsOverlaysTextsButtonsOutlineAndDots)
{
    build();
    takeOver();
    auto& tour = page->onboarding;
    // Stages 0, 6 and 42 show nothing and read back as stage 0; only stages 1 to 5 show the tour.
    const struct
    {
        int stage;
        const char* overlays;
        bool title, back, skip;
        const char* next;
    } stages[] = {
        {0, "000000000000", false, false, false, ""},   {1, "111111111111", true, false, true, "Next"},
        {2, "101110011111", false, true, true, "Next"}, {3, "111111101111", false, true, true, "Next"},
        {4, "111011110010", false, true, true, "Next"}, {5, "111101111101", false, true, false, "Finish"},
        {6, "000000000000", false, false, false, ""},   {42, "000000000000", false, false, false, ""},
    };
    for (const auto& s : stages)
    {
        SCOPED_TRACE (s.stage);
        page->switchToOnboardingDisplay (s.stage);
        const bool on = s.stage >= 1 && s.stage <= 5;
        EXPECT_EQ (overlaysShown(), s.overlays);
        EXPECT_EQ (tour.titleLabel.isVisible(), s.title);
        EXPECT_EQ (tour.headingLabel.isVisible(), on);
        EXPECT_EQ (tour.bodyLabel.isVisible(), on);
        EXPECT_EQ (tour.backButton.isVisible(), s.back);
        EXPECT_EQ (tour.nextButton.isVisible(), on);
        EXPECT_EQ (tour.skipButton.isVisible(), s.skip);
        // Off stages compare the text with itself, so their button text is not checked.
        EXPECT_EQ (tour.nextButton.getButtonText(), on ? s.next : tour.nextButton.getButtonText());
        EXPECT_EQ (tour.automaticUpdatesToggle.isVisible(), s.stage == 1);
        EXPECT_EQ (tour.dataAnalyticsToggle.isVisible(), s.stage == 1);
        EXPECT_EQ (tour.highlight.isVisible(), on && s.stage > 1);
        EXPECT_EQ (tour.dots.isVisible(), on && s.stage > 1);
        EXPECT_EQ (tour.getStage(), on ? s.stage : 0);
    }

    page->switchToOnboardingDisplay (4);
    EXPECT_EQ (tour.dots.getBounds(), page->statusBar.getBounds()) << "drawn over the undimmed status bar";
    // Stages 2 to 5 get four dots; at stage 4, three are filled.
    EXPECT_EQ (tour.dots.count, 4);
    EXPECT_EQ (tour.dots.filled, 3);
}

TEST_F (Kordan2Tour, theOutlineRunsJustInsideTheStagesRegionAndTheButtonsFollowTheText)
{
    build();
    takeOver();
    auto& tour = page->onboarding;
    // Each outline is compared exactly, as floats, with the bounds of the highlight's path.
    const struct
    {
        int stage;
        juce::Rectangle<float> outline;
    } outlines[] = {
        {2, {1.5f, 51.0f, 329.0f, 321.0f}},   // the input caption to the bottom of both input strips
        {3, {333.5f, 82.0f, 89.0f, 290.0f}},  // the loopback strip
        {4, {425.5f, 51.0f, 181.0f, 321.0f}}, // the output caption, speaker and headphone strips
        {5, {609.5f, 51.0f, 162.0f, 321.0f}}, // the monitor caption and panel
    };
    for (const auto& o : outlines)
    {
        page->switchToOnboardingDisplay (o.stage);
        EXPECT_EQ (tour.highlight.getPath().getBounds(), o.outline) << o.stage;
        bool clicks = true, childClicks = true;
        // Both flags are written by the call; clicks false means clicks pass through the outline
        // to the page.
        tour.highlight.getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks);
    }

    page->switchToOnboardingDisplay (2);
    EXPECT_EQ (tour.headingLabel.getPosition(), juce::Point<int> (380, 85));
    // The body sits 20 px below the heading and the buttons 20 px below the body; Next and Skip
    // follow 10 px apart.
    EXPECT_EQ (tour.bodyLabel.getY(), tour.headingLabel.getBottom() + 20);
    EXPECT_EQ (tour.backButton.getPosition(), juce::Point<int> (386, tour.bodyLabel.getBottom() + 20));
    EXPECT_EQ (tour.backButton.getHeight(), 32);
    EXPECT_EQ (tour.nextButton.getX(), tour.backButton.getRight() + 10);
    EXPECT_EQ (tour.skipButton.getX(), tour.nextButton.getRight() + 10);

    page->switchToOnboardingDisplay (1);
    EXPECT_EQ (tour.nextButton.getX(), 85 + 6) << "no Back button on the welcome";
    // The toggles sit 65 and 93 px below the top of Next.
    EXPECT_EQ (tour.automaticUpdatesToggle.getPosition(), juce::Point<int> (87, tour.nextButton.getY() + 65));
    EXPECT_EQ (tour.dataAnalyticsToggle.getY(), tour.nextButton.getY() + 93);
}

TEST_F (Kordan2Tour, aStagesTextsLieOnTheirOwnGroundAndNoPageTextShowsThroughThem)
{
    build();
    takeOver();
    auto& tour = page->onboarding;
    // Covers every visible stage, from welcome to monitoring.
    for (int stage = onboardingWelcome; stage <= onboardingMonitoring; ++stage)
    {
        SCOPED_TRACE (stage);
        page->switchToOnboardingDisplay (stage);
        const auto ground = tour.textGround.getBounds();
        ASSERT_TRUE (tour.textGround.isVisible());
        for (const auto* shown : std::initializer_list<const juce::Component*>{
                 &tour.titleLabel, &tour.headingLabel, &tour.backButton, &tour.nextButton, &tour.skipButton,
                 &tour.automaticUpdatesToggle, &tour.dataAnalyticsToggle})
        {
            if (shown->isVisible())
            {
                // Every visible text and button must lie wholly inside textGround.
                EXPECT_TRUE (ground.contains (shown->getBounds())) << shown->getBounds().toString();
            }
        }
        // The welcome has no outline, so the overlap check starts at the second stage.
        if (stage > onboardingWelcome)
        {
            EXPECT_FALSE (ground.intersects (tour.highlight.getPath().getBounds().toNearestInt()))
                << "the part the stage presents stays in view";
        }
        // textGround must be in front of the overlays and behind the heading, so it hides the
        // dimmed page but not the tour's texts.
        EXPECT_LT (page->getIndexOfChildComponent (&tour.textGround),
                   page->getIndexOfChildComponent (&tour.headingLabel));
        EXPECT_GT (page->getIndexOfChildComponent (&tour.textGround),
                   page->getIndexOfChildComponent (&page->onboardingOverlays[11]));
    }

    // On the welcome the title lay over the page's "Inputs" caption, the heading over its strips:
    // between the heading and the text, the dimmed strips no longer show.
    page->switchToOnboardingDisplay (onboardingWelcome);
    // The band between the heading's bottom and the body's top, 460 px wide from the body's left
    // edge.
    const juce::Rectangle<int> between (tour.bodyLabel.getX(), tour.headingLabel.getBottom(), 460,
                                        tour.bodyLabel.getY() - tour.headingLabel.getBottom());
    // The band's brightest channel must stay under 40, so no page text shows through it.
    EXPECT_LT (sorvik::test::brightestChannel (page->createComponentSnapshot (between, true, 1.0f)), 40)
        << "the page's own texts show through the tour's";
}

TEST_F (Kordan2Tour, theStatusBarsHelpLineKeepsTheWholeBarUnderTheDots)
{
    build();
    takeOver();
    auto& tour = page->onboarding;
    page->setTooltipText (juce::String::repeatedString ("A help line that runs long. ", 6));
    const auto& bar = page->statusBar;
    // The help line keeps the bar's full height, inset 8 px on each side.
    const juce::Rectangle<int> wholeBar (8, 0, bar.getWidth() - 16, bar.getHeight());
    for (int stage = onboardingOff; stage <= onboardingMonitoring; ++stage)
    {
        page->switchToOnboardingDisplay (stage);
        EXPECT_EQ (tour.dots.isVisible(), stage > onboardingWelcome) << stage;
        // Checked at every stage, including off and the welcome, so showing the dots never narrows
        // the line.
        EXPECT_EQ (bar.statusLabel->getBounds(), wholeBar) << stage << ": the dots are drawn over the line";
    }
}

TEST_F (Kordan2Tour, nextOnTheWelcomeStoresBothTogglesAndBackShowsThemAsStored)
{
    build();
    takeOver();
    auto& tour = page->onboarding;
    // dontSendNotification changes only the toggles' state, so nothing is stored before Next.
    tour.automaticUpdatesToggle.setToggleState (false, juce::dontSendNotification);
    tour.dataAnalyticsToggle.setToggleState (false, juce::dontSendNotification);
    tour.nextButton.triggerClick();
    pumpUntil ([&] { return tour.getStage() != onboardingWelcome; });
    EXPECT_EQ (tour.getStage(), onboardingHardwareInputs);
    EXPECT_EQ (stored (settings::k_automaticUpdates), "0");
    EXPECT_EQ (stored (settings::k_dataAnalytics), "0");
    // Next does not mark the tour as run; the flag stays absent, as the fixture left it.
    EXPECT_EQ (stored (settings::k_onboardingDidNotRunYet), "absent");

    tour.backButton.triggerClick();
    pumpUntil ([&] { return tour.getStage() != onboardingHardwareInputs; });
    EXPECT_EQ (tour.getStage(), onboardingWelcome);
    EXPECT_FALSE (tour.automaticUpdatesToggle.getToggleState());
    EXPECT_FALSE (tour.dataAnalyticsToggle.getToggleState());
}

TEST_F (Kordan2Tour, skipAndFinishEndTheTourForGoodAndSkipStoresNeitherWelcomeToggle)
{
    // An earlier stored analytics choice that Skip must leave untouched.
    general.setValue (settings::k_dataAnalytics, false); // chosen on an earlier run
    build();
    takeOver();
    auto& tour = page->onboarding;
    tour.automaticUpdatesToggle.setToggleState (false, juce::dontSendNotification);
    // Set on screen but not stored, so the stored "0" must survive Skip.
    tour.dataAnalyticsToggle.setToggleState (true, juce::dontSendNotification);
    tour.skipButton.triggerClick();
    pumpUntil ([&] { return tour.getStage() != onboardingWelcome; });
    EXPECT_EQ (tour.getStage(), onboardingOff);
    EXPECT_EQ (stored (settings::k_onboardingDidNotRunYet), "0");
    EXPECT_EQ (stored (settings::k_automaticUpdates), "absent") << "Skip stores neither toggle";
    EXPECT_EQ (stored (settings::k_dataAnalytics), "0") << "and leaves a stored one as it was";

    // The flag is removed again, so Finish must write it itself.
    general.removeValue (settings::k_onboardingDidNotRunYet);
    page->switchToOnboardingDisplay (onboardingMonitoring);
    tour.nextButton.triggerClick(); // "Finish"
    pumpUntil ([&] { return tour.getStage() != onboardingMonitoring; });
    EXPECT_EQ (tour.getStage(), onboardingOff);
    EXPECT_EQ (stored (settings::k_onboardingDidNotRunYet), "0");
    for (auto* c : std::initializer_list<juce::Component*>{&tour.titleLabel, &tour.headingLabel, &tour.bodyLabel,
                                                           &tour.backButton, &tour.nextButton, &tour.skipButton,
                                                           &tour.highlight, &tour.dots, &tour.automaticUpdatesToggle})
        EXPECT_FALSE (c->isVisible());
    // After Finish, no overlay dims the page.
    EXPECT_EQ (overlaysShown(), "000000000000");
}
} // namespace
