/*
 * Drives the Kordan 2 onboarding tour on a component of the page's size. For each stage it checks
 * which of the twelve overlays, the labels, buttons, toggles, outline and progress dots are
 * visible, where they sit, and what the tour writes to the general user settings. TourPage lays
 * out its overlays and status bar before the tour member is built from them, then asks the tour to
 * add itself. The fixture clears the three settings keys before every test, so a value stored by
 * an earlier run cannot decide a toggle's default. It reads values back as raw strings, with
 * "absent" marking a key that was never written.
 */
#include "app/ShellSupport.h"

#include "surface/kordan2/Kordan2Onboarding.h"

#include "app/userdata/UserSettings.h"
#include "ui/widgets/Overlay.h"

namespace sorvik::test
{
namespace
{
    using namespace component::kordan2;

    /** A page of the Kordan 2's size with its twelve overlays and status bar where the page puts them. */
    struct TourPage : juce::Component
    {
        // Sizes the page and places the status bar and every overlay before calling addToPage, so
        // each region the tour refers to already has its bounds when the tour joins the page.
        TourPage()
        {
            // Regions in overlay order: one full-width top strip, four caption cells at y 50, six
            // columns at y 81, then the status bar row. The index of each region is the position
            // of its character in the expected overlay strings of the first test.
            const juce::Rectangle<int> regions[] = {
                {0, 0, 773, 50},    {0, 50, 332, 31},   {332, 50, 92, 31},   {424, 50, 184, 31},
                {608, 50, 165, 31}, {0, 81, 166, 292},  {166, 81, 166, 292}, {332, 81, 92, 292},
                {424, 81, 92, 292}, {516, 81, 92, 292}, {608, 81, 165, 292}, {0, 373, 773, 23},
            };
            setSize (773, 396);
            statusBar.setBounds (0, 373, 773, 23);
            addAndMakeVisible (statusBar);
            // Overlays are added hidden with addChildComponent, so until a stage is chosen nothing
            // covers the page. The stage 0 row expects all twelve to stay hidden.
            for (std::size_t i = 0; i < overlays.size(); ++i)
            {
                overlays[i].setBounds (regions[i]);
                addChildComponent (overlays[i]);
            }
            tour.addToPage();
        }

        juce::Component statusBar;
        std::array<component::DarkOverlay, 12> overlays;
        // Must stay declared after statusBar and overlays. Members are initialised in declaration
        // order, so moving it up would hand the tour pointers to components that are not yet
        // constructed.
        OnboardingTour tour{*this, pointersTo (overlays), statusBar};

        // Static so the default member initialiser of tour can call it. It returns addresses into
        // the member array, and std::array elements never move, so these addresses stay valid for
        // the page's lifetime.
        static std::array<juce::Component*, 12> pointersTo (std::array<component::DarkOverlay, 12>& all)
        {
            std::array<juce::Component*, 12> out{};
            for (std::size_t i = 0; i < all.size(); ++i)
                out[i] = &all[i];
            return out;
        }
    };

    class OnboardingTest : public ShellTest
    {
    protected:
        void SetUp() override
        {
            // The keys are removed after the base setup. The welcome test relies on this to show
            // both toggles on by default.
            ShellTest::SetUp();
            for (const auto& key :
                 {settings::k_onboardingDidNotRunYet, settings::k_automaticUpdates, settings::k_dataAnalytics})
                general.removeValue (key);
        }

        // Reads the value under the key's full name in the general group. The "absent" default
        // tells a key that was never written apart from one written as "0".
        juce::String stored (const juce::String& key) const
        {
            auto* file = settings::UserSettings::getInstance()->getUserSettings();
            return file->getValue (general.getFullName (key), "absent");
        }

        settings::UserKey general{settings::k_general};
    };

    // Stages 0 and 6 and the out-of-range 42 must all hide everything, so a stage outside the tour
    // never leaves a control or overlay on screen.
    TEST_F (OnboardingTest, eachStageShowsItsOverlaysTextsButtonsOutlineAndDots)
    {
        TourPage page;
        auto& tour = page.tour;
        const struct
        {
            int stage;
            const char* overlays;
            bool title, heading, body, back, next, skip;
            const char* nextText;
        } stages[] = {
            {0, "000000000000", false, false, false, false, false, false, ""},
            {1, "111111111111", true, true, true, false, true, true, "Next"},
            {2, "101110011111", false, true, true, true, true, true, "Next"},
            {3, "111111101111", false, true, true, true, true, true, "Next"},
            {4, "111011110010", false, true, true, true, true, true, "Next"},
            {5, "111101111101", false, true, true, true, true, false, "Finish"},
            {6, "000000000000", false, false, false, false, false, false, ""},
            {42, "000000000000", false, false, false, false, false, false, ""},
        };
        for (const auto& s : stages)
        {
            SCOPED_TRACE (s.stage);
            tour.switchToOnboardingDisplay (s.stage);
            // Builds the same twelve-character string from the live overlays, so a failure shows
            // which region differs. For example, stage 2's "101110011111" hides overlays 1, 5 and
            // 6, the input caption and both input columns, which is the area its outline
            // surrounds.
            juce::String shown;
            for (auto& overlay : page.overlays)
                shown << (overlay.isVisible() ? "1" : "0");
            EXPECT_EQ (shown, s.overlays);
            EXPECT_EQ (tour.titleLabel.isVisible(), s.title);
            EXPECT_EQ (tour.headingLabel.isVisible(), s.heading);
            EXPECT_EQ (tour.bodyLabel.isVisible(), s.body);
            EXPECT_EQ (tour.backButton.isVisible(), s.back);
            EXPECT_EQ (tour.nextButton.isVisible(), s.next);
            EXPECT_EQ (tour.skipButton.isVisible(), s.skip);
            // Only checked when Next is shown; rows with Next hidden carry an empty text.
            if (s.next)
            {
                EXPECT_EQ (tour.nextButton.getButtonText(), s.nextText);
            }

            // Only stages 1 to 5 exist. The dots appear from stage 2, with filled = stage - 1 out
            // of 4, so stage 5 fills all four. They take the status bar's rectangle.
            const bool tourStage = s.stage >= 1 && s.stage <= 5;
            EXPECT_EQ (tour.automaticUpdatesToggle.isVisible(), s.stage == 1);
            EXPECT_EQ (tour.dataAnalyticsToggle.isVisible(), s.stage == 1);
            EXPECT_EQ (tour.highlight.isVisible(), tourStage && s.stage > 1);
            EXPECT_EQ (tour.dots.isVisible(), tourStage && s.stage > 1);
            if (tourStage && s.stage > 1)
            {
                EXPECT_EQ (tour.dots.filled, s.stage - 1);
                EXPECT_EQ (tour.dots.count, 4);
                EXPECT_EQ (tour.dots.getBounds(), page.statusBar.getBounds());
            }
            // Any stage outside 1 to 5, here 0, 6 and 42, leaves the tour reporting 0.
            EXPECT_EQ (tour.getStage(), tourStage ? s.stage : 0);
        }
    }

    TEST_F (OnboardingTest, theOutlineRunsInsideTheCornersOfTheStagesRegionsAndTheButtonsFollowTheText)
    {
        TourPage page;
        auto& tour = page.tour;
        const struct
        {
            int stage;
            juce::Rectangle<float> outline;
        } outlines[] = {
            {2, {1.5f, 51.0f, 329.0f, 321.0f}},   // input caption to the bottom of both input strips
            {3, {333.5f, 82.0f, 89.0f, 290.0f}},  // the loopback strip
            {4, {425.5f, 51.0f, 181.0f, 321.0f}}, // output caption, speaker and headphone strips
            {5, {609.5f, 51.0f, 162.0f, 321.0f}}, // monitor caption and panel
        };
        // Each outline runs inside its region's corners. Stage 3's region spans x 332 to 424 and y
        // 81 to 373, and its outline spans x 333.5 to 422.5 and y 82 to 372, which is 1.5 in at
        // the sides and 1 in at top and bottom.
        for (const auto& o : outlines)
        {
            SCOPED_TRACE (o.stage);
            tour.switchToOnboardingDisplay (o.stage);
            EXPECT_EQ (tour.highlight.getPath().getBounds(), o.outline);
            // Both flags start true, so the check proves the highlight really reports that it does
            // not take clicks and leaves them to the page beneath.
            bool clicks = true, childClicks = true;
            tour.highlight.getInterceptsMouseClicks (clicks, childClicks);
            EXPECT_FALSE (clicks);
        }

        // Positions are chained from the heading downwards, so a taller body text moves the button
        // row down rather than letting it overlap.
        tour.switchToOnboardingDisplay (2);
        const auto& heading = tour.headingLabel;
        EXPECT_EQ (heading.getPosition(), juce::Point<int> (380, 85));
        EXPECT_EQ (tour.bodyLabel.getY(), heading.getBottom() + 20);
        const int rowY = tour.bodyLabel.getBottom() + 20;
        EXPECT_EQ (tour.backButton.getBounds().getTopLeft(), juce::Point<int> (386, rowY));
        EXPECT_EQ (tour.backButton.getHeight(), 32);
        EXPECT_EQ (tour.nextButton.getX(), tour.backButton.getRight() + 10);
        EXPECT_EQ (tour.skipButton.getX(), tour.nextButton.getRight() + 10);

        tour.switchToOnboardingDisplay (1);
        // The welcome has no Back button, so Next takes the row's first slot. The toggles are
        // placed relative to Next's top.
        EXPECT_EQ (tour.nextButton.getX(), 85 + 6) << "no Back button on the welcome";
        EXPECT_EQ (tour.automaticUpdatesToggle.getPosition(), juce::Point<int> (87, tour.nextButton.getY() + 65));
        EXPECT_EQ (tour.dataAnalyticsToggle.getY(), tour.nextButton.getY() + 93);
    }

    TEST_F (OnboardingTest, nextOnTheWelcomeStoresBothTogglesAndBackShowsThemAsStored)
    {
        TourPage page;
        auto& tour = page.tour;
        // The welcome's toggles reflect stored values; SetUp removed them, so both start on.
        tour.startOnboarding();
        EXPECT_TRUE (tour.automaticUpdatesToggle.getToggleState()) << "both on when nothing is stored";
        EXPECT_TRUE (tour.dataAnalyticsToggle.getToggleState());

        tour.automaticUpdatesToggle.setToggleState (false, juce::dontSendNotification);
        tour.dataAnalyticsToggle.setToggleState (false, juce::dontSendNotification);
        tour.nextButton.triggerClick();
        // Lets any handling posted by the click run before the stage and settings are read.
        pumpFor (20);
        EXPECT_EQ (tour.getStage(), onboardingHardwareInputs);
        EXPECT_EQ (stored (settings::k_automaticUpdates), "0");
        EXPECT_EQ (stored (settings::k_dataAnalytics), "0");
        // Leaving the welcome stores the toggles, but the did-not-run flag stays unwritten because
        // only Skip or Finish ends the tour.
        EXPECT_EQ (stored (settings::k_onboardingDidNotRunYet), "absent");

        // Going back rereads the stored values, so the toggles now show off.
        tour.backButton.triggerClick();
        pumpFor (20);
        EXPECT_EQ (tour.getStage(), onboardingWelcome);
        EXPECT_FALSE (tour.automaticUpdatesToggle.getToggleState());
        EXPECT_FALSE (tour.dataAnalyticsToggle.getToggleState());
    }

    TEST_F (OnboardingTest, skipAndFinishEndTheTourForGoodButSkipStoresNoToggle)
    {
        TourPage page;
        auto& tour = page.tour;
        tour.startOnboarding();
        tour.automaticUpdatesToggle.setToggleState (false, juce::dontSendNotification);
        // Skip ends the tour and writes the flag as "0", but does not store the toggle changed
        // just before it.
        tour.skip();
        EXPECT_EQ (tour.getStage(), onboardingOff);
        EXPECT_EQ (stored (settings::k_onboardingDidNotRunYet), "0");
        EXPECT_EQ (stored (settings::k_automaticUpdates), "absent");

        // The flag is cleared again so the test shows that Finish writes it by itself.
        general.removeValue (settings::k_onboardingDidNotRunYet);
        tour.switchToOnboardingDisplay (onboardingMonitoring);
        tour.goOn(); // "Finish"
        EXPECT_EQ (tour.getStage(), onboardingOff);
        EXPECT_EQ (stored (settings::k_onboardingDidNotRunYet), "0");
        for (auto* c : std::initializer_list<juce::Component*>{
                 &tour.titleLabel, &tour.headingLabel, &tour.bodyLabel, &tour.backButton, &tour.nextButton,
                 &tour.skipButton, &tour.highlight, &tour.dots, &tour.automaticUpdatesToggle})
            EXPECT_FALSE (c->isVisible());
        for (auto& overlay : page.overlays)
            EXPECT_FALSE (overlay.isVisible());
    }
} // namespace
} // namespace sorvik::test
