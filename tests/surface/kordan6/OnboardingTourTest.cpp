/*
 * Builds a bare page for the tour to work on. It places a plain strip at each section's bounds
 * from sectionBounds, gives each strip a dark overlay with the same bounds, and puts a status bar
 * on the bottom row. The overlays and the bar are then handed to an OnboardingTour. Each test
 * moves the tour to a stage, either directly or through button clicks that take effect once the
 * message loop is pumped. It then reads back which overlays show and which texts, buttons,
 * toggles, outline and dots the tour displays, where they sit and which component receives a
 * click. The welcome toggles and the record that the tour ran are read through SettingsTest's
 * general settings.
 */
#include "Kordan6SettingsRig.h"

#include "surface/kordan6/OnboardingTour.h"
#include "ui/widgets/Overlay.h"

#include <set>

namespace sorvik::test
{
namespace
{
    using component::kordan6::OnboardingTour;

    /** The sections of the page at its design size, in the order of the page's section table. */
    const juce::Rectangle<int> sectionBounds[] = {
        {0, 0, 1304, 68},     {0, 68, 590, 31},      {590, 68, 680, 31},    {276, 387, 314, 31},  {590, 387, 306, 31},
        {896, 387, 408, 31},  {0, 99, 138, 607},     {138, 99, 138, 607},   {276, 99, 157, 288},  {433, 99, 157, 288},
        {590, 99, 170, 288},  {760, 99, 170, 288},   {930, 99, 170, 288},   {1100, 99, 170, 288}, {276, 418, 157, 288},
        {433, 418, 157, 288}, {590, 418, 102, 288},  {692, 418, 102, 288},  {794, 418, 102, 288}, {896, 418, 102, 288},
        {998, 418, 102, 288}, {1100, 418, 102, 288}, {1202, 418, 102, 288}, {0, 706, 1304, 24},   {1270, 99, 34, 288},
        {1270, 68, 34, 31},
    };

    /** The page as the tour sees it: a strip under each overlay, a status bar, the overlays and the tour. */
    struct TourPage : juce::Component
    {
        // Each section gets a visible strip and an overlay at the same bounds. The overlays are
        // not added to the page here, yet the tests later find them among its children, so adding
        // them is the tour's work. The tour is built last because it takes the finished pointer
        // table and the status bar.
        TourPage()
        {
            setSize (1304, 730);
            setVisible (true);
            for (std::size_t k = 0; k < strips.size(); ++k)
            {
                addAndMakeVisible (strips[k]);
                strips[k].setBounds (sectionBounds[k]);
                overlays[k].setBounds (sectionBounds[k]);
                pointers[k] = &overlays[k];
            }
            addAndMakeVisible (statusBar);
            // Section 23 is the full-width bottom row, 1304 by 24 at y 706. The status bar covers
            // it, on top of that section's strip.
            statusBar.setBounds (sectionBounds[23]);
            tour = std::make_unique<OnboardingTour> (*this, pointers, statusBar);
        }

        // A section counts as dimmed when its overlay is visible, so an empty set means the tour
        // darkens nothing.
        std::set<int> dimmed() const
        {
            std::set<int> result;
            for (int k = 0; k < OnboardingTour::numberOfSections; ++k)
                if (overlays[(std::size_t)k].isVisible())
                    result.insert (k);
            return result;
        }

        // Plain components with no handlers of their own. Wherever no overlay covers a strip, the
        // strip is what getComponentAt returns, and that is how the click tests tell a lit section
        // from a dimmed one.
        std::array<juce::Component, OnboardingTour::numberOfSections> strips;
        std::array<component::DarkOverlay, OnboardingTour::numberOfSections> overlays;
        // Value-initialised to nulls and filled in the constructor before the tour receives it.
        OnboardingTour::SectionOverlays pointers{};
        component::StatusBar statusBar{component::MultiRes{}};
        // Held by pointer so a test can delete the tour while the page and its overlays remain.
        std::unique_ptr<OnboardingTour> tour;
    };

    // Complement of lit within the section range. allBut({}) gives every section, and allBut({1,
    // 6, 7, 8, 9}) gives every section except those five.
    std::set<int> allBut (std::set<int> lit)
    {
        std::set<int> result;
        for (int k = 0; k < OnboardingTour::numberOfSections; ++k)
            if (! lit.contains (k))
                result.insert (k);
        return result;
    }

    // Keeps only the start and line-to vertices and drops curve and close elements. A
    // straight-edged outline therefore compares as its list of corners in drawing order.
    std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        for (juce::Path::Iterator i (path); i.next();)
            if (i.elementType == juce::Path::Iterator::startNewSubPath || i.elementType == juce::Path::Iterator::lineTo)
                points.emplace_back (i.x1, i.y1);
        return points;
    }

    class OnboardingTourTest : public SettingsTest
    {
    protected:
        TourPage page;
        // Bound once at construction, which works because page is declared before it. After
        // page.tour is reset, only page may be used.
        OnboardingTour& tour = *page.tour;

        /** A click on a tour button, and the message loop that carries out what it asked. */
        void click (juce::Button& button)
        {
            ASSERT_TRUE (button.isVisible()) << button.getButtonText();
            ASSERT_TRUE (button.onClick != nullptr) << button.getButtonText();
            button.onClick();
            pumpFor (std::chrono::milliseconds (20));
        }

        // A "-" stands for hidden, so one table column can name either a caption or a hidden
        // control.
        juce::String captionIfShown (const juce::Button& b) const { return b.isVisible() ? b.getButtonText() : "-"; }
        juce::String textIfShown (const juce::Label& l) const { return l.isVisible() ? l.getText() : "-"; }
    };

    // Applies stages 0 to 6 in turn and checks each visible element against one row. Stage 0 shows
    // nothing. Stage 1 dims every section and shows the toggles. Stages 2 to 6 each light a group
    // of sections under an outline and fill one more of five dots.
    TEST_F (OnboardingTourTest, eachStageShowsItsSectionItsTextsAndItsButtons)
    {
        const struct
        {
            int stage;
            std::set<int> dimmed;
            const char *title, *heading, *back, *next, *skip;
            bool toggles, outline;
            int filledDots; // -1: no dots
        } stages[] = {
            {0, {}, "-", "-", "-", "-", "-", false, false, -1},
            {1, allBut ({}), "Welcome to KORDAN 6", "Your sound, in your hands.", "-", "Next", "Skip", true, false, -1},
            {2, allBut ({1, 6, 7, 8, 9}), "-", "Hardware inputs", "Back", "Next", "Skip", false, true, 1},
            {3, allBut ({2, 10, 11, 12, 13}), "-", "Software channels", "Back", "Next", "Skip", false, true, 2},
            {4, allBut ({3, 14, 15}), "-", "Master mixes", "Back", "Next", "Skip", false, true, 3},
            {5, allBut ({4, 16, 17, 18}), "-", "Loopback", "Back", "Next", "Skip", false, true, 4},
            {6, allBut ({5, 19, 20, 21, 22}), "-", "Hardware outputs", "Back", "Finish", "-", false, true, 5},
        };
        for (const auto& s : stages)
        {
            // Rows are applied one after another without a reset, so each stage must also hide
            // what the previous stage showed.
            tour.switchToOnboardingDisplay (s.stage);
            SCOPED_TRACE ("stage " + std::to_string (s.stage));
            EXPECT_EQ (page.dimmed(), s.dimmed);
            EXPECT_EQ (textIfShown (tour.onboardingTitleLabel), s.title);
            EXPECT_EQ (textIfShown (tour.onboardingHeadingLabel), s.heading);
            EXPECT_EQ (tour.onboardingBodyLabel.isVisible(), s.stage != 0);
            EXPECT_EQ (captionIfShown (tour.onboardingBackButton), s.back);
            EXPECT_EQ (captionIfShown (tour.onboardingNextButton), s.next);
            EXPECT_EQ (captionIfShown (tour.onboardingSkipButton), s.skip);
            EXPECT_EQ (tour.automaticUpdatesToggle.isVisible(), s.toggles);
            EXPECT_EQ (tour.dataAnalyticsToggle.isVisible(), s.toggles);
            EXPECT_EQ (tour.onboardingHighlight.isVisible(), s.outline);
            EXPECT_EQ (tour.onboardingDots.isVisible(), s.filledDots >= 0);
            if (s.filledDots >= 0)
            {
                EXPECT_EQ (tour.onboardingDots.count, 5);
                EXPECT_EQ (tour.onboardingDots.filled, s.filledDots);
                // The dots take the status bar's own rectangle, which is sectionBounds[23].
                EXPECT_EQ (tour.onboardingDots.getBounds(), page.statusBar.getBounds());
            }
        }
        // After the loop the body label still holds stage 6's text, and only its first line is
        // compared.
        EXPECT_EQ (tour.onboardingBodyLabel.getText().upToFirstOccurrenceOf ("\n", false, false),
                   "Send any channel or mix to a hardware");
    }

    TEST_F (OnboardingTourTest, theOutlinesRunAroundTheSectionsOfTheirStages)
    {
        using P = juce::Point<float>;
        // Corners for stages 2 to 6, indexed by stage minus 2. For stage 2, the lit sections 1, 6,
        // 7, 8 and 9 span x 0 to 590 and y 68 to 706. The outline runs from 1.5 to 588.5 and from
        // 69 to 705, and at y 387 it steps in to x 274.5, which is 1.5 px left of x 276 where
        // sections 8 and 9 begin.
        const std::vector<P> outlines[] = {
            {P (1.5f, 69), P (588.5f, 69), P (588.5f, 387), P (274.5f, 387), P (274.5f, 705), P (1.5f, 705)},
            {P (591.5f, 69), P (1268.5f, 69), P (1268.5f, 386), P (591.5f, 386)},
            {P (277.5f, 388), P (588.5f, 388), P (588.5f, 705), P (277.5f, 705)},
            {P (591.5f, 388), P (894.5f, 388), P (894.5f, 705), P (591.5f, 705)},
            {P (897.5f, 388), P (1302.5f, 388), P (1302.5f, 705), P (897.5f, 705)},
        };
        for (int stage = 2; stage <= 6; ++stage)
        {
            tour.switchToOnboardingDisplay (stage);
            EXPECT_EQ (pointsOf (tour.onboardingHighlight.getPath()), outlines[stage - 2]) << "stage " << stage;
        }
    }

    // Stage 1 anchors the title at (100, 250), and stage 6 anchors the heading at (150, 450). In
    // both stages the buttons start 6 px to the right of that x with 30 px between them. On stage
    // 1 the toggles stand 2 px to the right at row + 65 and row + 101.
    TEST_F (OnboardingTourTest, theTextsStandFromTheOriginAndTheButtonsInARowBelow)
    {
        tour.switchToOnboardingDisplay (1);
        EXPECT_EQ (tour.onboardingTitleLabel.getPosition(), juce::Point<int> (100, 250));
        EXPECT_EQ (tour.onboardingHeadingLabel.getY(), tour.onboardingTitleLabel.getBottom() + 20);
        const int row = tour.onboardingBodyLabel.getBottom() + 20;
        // withWidth(0) leaves the width out of the comparison, because the width follows the
        // caption. Only x, the row's y and the 38 px height are fixed.
        EXPECT_EQ (tour.onboardingNextButton.getBounds().withWidth (0), juce::Rectangle<int> (106, row, 0, 38));
        EXPECT_EQ (tour.onboardingSkipButton.getX(), tour.onboardingNextButton.getRight() + 30);
        EXPECT_EQ (tour.automaticUpdatesToggle.getPosition(), juce::Point<int> (102, row + 65));
        EXPECT_EQ (tour.dataAnalyticsToggle.getPosition(), juce::Point<int> (102, row + 101));
        EXPECT_GT (tour.dataAnalyticsToggle.getWidth(), 100) << "fitted to its caption";

        tour.switchToOnboardingDisplay (6);
        EXPECT_EQ (tour.onboardingHeadingLabel.getPosition(), juce::Point<int> (150, 450));
        EXPECT_EQ (tour.onboardingBackButton.getX(), 156);
        EXPECT_EQ (tour.onboardingNextButton.getX(), tour.onboardingBackButton.getRight() + 30);
    }

    TEST_F (OnboardingTourTest, aStagesTextsLieOnTheirOwnGroundClearOfThePartItPresents)
    {
        // textGround is one component shared by all stages, so its bounds are read again after
        // each switch.
        const auto& ground = tour.textGround;
        for (int stage = OnboardingTour::welcome; stage <= OnboardingTour::hardwareOutputs; ++stage)
        {
            SCOPED_TRACE ("stage " + std::to_string (stage));
            tour.switchToOnboardingDisplay (stage);
            ASSERT_TRUE (ground.isVisible());
            for (const auto* shown : std::initializer_list<const juce::Component*>{
                     &tour.onboardingTitleLabel, &tour.onboardingHeadingLabel, &tour.onboardingBackButton,
                     &tour.onboardingNextButton, &tour.onboardingSkipButton, &tour.automaticUpdatesToggle,
                     &tour.dataAnalyticsToggle})
            {
                if (shown->isVisible())
                {
                    EXPECT_TRUE (ground.getBounds().contains (shown->getBounds())) << shown->getBounds().toString();
                }
            }
            // Only the body label's top-left corner must lie on the ground, not its whole bounds.
            EXPECT_TRUE (ground.getBounds().contains (tour.onboardingBodyLabel.getPosition()));
            if (stage > OnboardingTour::welcome)
            {
                // The outline's bounds, widened by 1 px and rounded to whole pixels, must not
                // touch the ground.
                EXPECT_FALSE (ground.getBounds().intersects (
                    tour.onboardingHighlight.getPath().getBounds().expanded (1.0f).toNearestInt()))
                    << "the part the stage presents stays in view";
            }
            // Above every overlay, below the texts.
            EXPECT_GT (page.getIndexOfChildComponent (&ground), page.getIndexOfChildComponent (&page.overlays[25]));
            EXPECT_LT (page.getIndexOfChildComponent (&ground),
                       page.getIndexOfChildComponent (&tour.onboardingTitleLabel));
        }
        tour.switchToOnboardingDisplay (OnboardingTour::hardwareInputs);
        // At stage 2, the point 4 px inside the ground's corner is answered by section 10's
        // overlay, a dimmed section. That shows the ground is skipped in hit testing.
        EXPECT_EQ (page.getComponentAt (ground.getPosition() + juce::Point<int> (4, 4)), &page.overlays[10])
            << "the ground takes no clicks: the overlay beneath does";
        tour.switchToOnboardingDisplay (OnboardingTour::tourOff);
        EXPECT_FALSE (ground.isVisible());
    }

    TEST_F (OnboardingTourTest, theStatusBarsHelpLineKeepsTheWholeBarUnderTheDots)
    {
        const auto& bar = page.statusBar;
        // The bar's area with 8 px cut from each side. The help line keeps this rectangle at every
        // stage, whether or not the dots are shown.
        const juce::Rectangle<int> wholeBar (8, 0, bar.getWidth() - 16, bar.getHeight());
        for (int stage = OnboardingTour::tourOff; stage <= OnboardingTour::hardwareOutputs; ++stage)
        {
            tour.switchToOnboardingDisplay (stage);
            EXPECT_EQ (tour.onboardingDots.isVisible(), stage > OnboardingTour::welcome) << "stage " << stage;
            EXPECT_EQ (bar.statusLabel->getBounds(), wholeBar)
                << "stage " << stage << ": the dots are drawn over the line";
        }
    }

    TEST_F (OnboardingTourTest, nextOnTheWelcomeStageStoresBothPreferences)
    {
        // Relies on the fixture starting without stored settings, so the toggles start on.
        EXPECT_TRUE (OnboardingTour::isDueOnThisRun()) << "a first run with no settings";
        tour.startOnboarding();
        EXPECT_TRUE (tour.automaticUpdatesToggle.getToggleState());
        EXPECT_TRUE (tour.dataAnalyticsToggle.getToggleState());

        tour.dataAnalyticsToggle.setToggleState (false, juce::dontSendNotification);
        // Analytics was turned off without a notification, so only the stored value can show that
        // Next read the toggle itself.
        click (tour.onboardingNextButton);
        EXPECT_TRUE (general().getBoolValue (settings::k_automaticUpdates, false));
        EXPECT_FALSE (general().getBoolValue (settings::k_dataAnalytics, true));
        EXPECT_EQ (tour.onboardingHeadingLabel.getText(), "Hardware inputs");

        // Back reloads the welcome toggles from storage, so analytics now shows off instead of its
        // first-run on.
        click (tour.onboardingBackButton);
        EXPECT_TRUE (tour.automaticUpdatesToggle.isVisible());
        EXPECT_FALSE (tour.dataAnalyticsToggle.getToggleState()) << "the welcome stage shows what was stored";
    }

    TEST_F (OnboardingTourTest, skipAndFinishEndTheTourAndOnlyThenStoreThatItRan)
    {
        general().setValue (settings::k_dataAnalytics, false); // chosen on an earlier run
        tour.startOnboarding();
        tour.automaticUpdatesToggle.setToggleState (false, juce::dontSendNotification);
        tour.dataAnalyticsToggle.setToggleState (true, juce::dontSendNotification);
        // Skip on the welcome stage turns the tour off and marks it as run, but writes neither
        // toggle.
        click (tour.onboardingSkipButton);
        EXPECT_TRUE (page.dimmed().empty());
        EXPECT_FALSE (tour.onboardingNextButton.isVisible());
        EXPECT_FALSE (OnboardingTour::isDueOnThisRun());
        EXPECT_FALSE (stored (general().getFullName (settings::k_automaticUpdates)))
            << "Skip on the welcome stage stores neither toggle";
        EXPECT_FALSE (general().getBoolValue (settings::k_dataAnalytics, true)) << "and leaves a stored one as it was";

        // Started again from the settings, whatever the setting says, and walked to the end.
        tour.startOnboarding();
        // startOnboarding opens at the welcome stage even though the tour is already stored as
        // run.
        EXPECT_EQ (tour.onboardingTitleLabel.getText(), "Welcome to KORDAN 6");
        // The flag is set again so the test can see that only Finish clears it, not the Next
        // clicks before it.
        general().setValue (settings::k_onboardingDidNotRunYet, true);
        // Five clicks walk stages 1 to 6, and the sixth click is Finish.
        for (int stage = 1; stage < 6; ++stage)
            click (tour.onboardingNextButton);
        EXPECT_TRUE (OnboardingTour::isDueOnThisRun());
        click (tour.onboardingNextButton); // "Finish"
        EXPECT_TRUE (page.dimmed().empty());
        EXPECT_FALSE (tour.onboardingHighlight.isVisible());
        EXPECT_FALSE (OnboardingTour::isDueOnThisRun());
    }

    TEST_F (OnboardingTourTest, aStageOutOfRangeTurnsTheTourOffAndLeavesNoHandler)
    {
        for (int stage : {7, 42, -1})
        {
            // Stage 3 is set before each bad value so the tour always leaves a lit stage. Each bad
            // stage must hide the buttons and clear their onClick, so a late call reaches no
            // handler.
            tour.switchToOnboardingDisplay (3);
            tour.switchToOnboardingDisplay (stage);
            EXPECT_TRUE (page.dimmed().empty());
            for (auto* b : {&tour.onboardingBackButton, &tour.onboardingNextButton, &tour.onboardingSkipButton})
            {
                EXPECT_FALSE (b->isVisible());
                EXPECT_EQ (b->onClick, nullptr);
            }
        }
    }

    TEST_F (OnboardingTourTest, aClickChangesTheStageOnlyAfterItHasReturned)
    {
        tour.switchToOnboardingDisplay (2);
        auto& next = tour.onboardingNextButton;
        // The handler queues the change instead of making it, so the heading still shows stage 2
        // until the message loop runs.
        next.onClick(); // replaces this very handler, but not while it runs
        EXPECT_EQ (tour.onboardingHeadingLabel.getText(), "Hardware inputs");
        pumpFor (std::chrono::milliseconds (20));
        EXPECT_EQ (tour.onboardingHeadingLabel.getText(), "Software channels");

        // A tour that goes before the change arrives takes the change with it.
        next.onClick();
        // The tour is deleted while its change is still queued, so the change must be dropped. The
        // overlays keep the state stage 3 gave them.
        page.tour.reset();
        pumpFor (std::chrono::milliseconds (20));
        EXPECT_EQ (page.dimmed(), allBut ({2, 10, 11, 12, 13})) << "still stage 3: nothing ran on the deleted tour";
    }

    TEST_F (OnboardingTourTest, onlyTheLitSectionTakesClicksAndTheOutlineAndDotsTakeNone)
    {
        tour.switchToOnboardingDisplay (2);
        // Input 1 is lit, Out 1/2 dimmed, and the outline lies over both.
        EXPECT_EQ (page.getComponentAt (60, 300), &page.strips[6]);
        // At x 2 the point lies under the outline's left edge at 1.5, yet the strip still receives
        // the click.
        EXPECT_EQ (page.getComponentAt (2, 300), &page.strips[6]) << "on the outline's edge";
        // (650, 200) is in section 10, which is dimmed, so its overlay answers.
        EXPECT_EQ (page.getComponentAt (650, 200), &page.overlays[10]);
        // (620, 715) is in the status bar row, section 23, which is dimmed. Its overlay answers
        // even though the dots are drawn there.
        EXPECT_EQ (page.getComponentAt (620, 715), &page.overlays[23]) << "the dots let clicks through";
    }
} // namespace
} // namespace sorvik::test
