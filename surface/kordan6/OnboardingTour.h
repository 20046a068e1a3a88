#pragma once

#include "surface/TourParts.h"
#include "ui/Panels.h"
#include "ui/widgets/Dots.h"
#include "ui/widgets/SorvikTextButton.h"

#include <array>
#include <memory>
#include <vector>

namespace sorvik::component::kordan6
{
/**
    The first-use tour of the Kordan 6 page, drawn over the page itself: a welcome stage
    with the automatic-updates and data-analytics preferences, then one stage for each
    section of the page (hardware inputs, software channels, master mixes, loopback,
    hardware outputs). A stage dims every section but the one it presents (with the page's
    section overlays), outlines that section in the accent colour, shows a heading and a
    short text beside it and offers Back, Next and Skip, all on a ground of their own (the
    dimmed page does not show through them); five dots over the status bar count the
    section stages.

    The stages are data: one table of seven records (record 0 turns the tour off), applied
    to the tour's members by one layout routine. Finishing or skipping the tour stores
    that it has run; Next on the welcome stage stores the two preferences, Skip stores
    neither.

    The tour's members are children of the page, above the overlays. A click on a tour
    button changes the stage from the message loop, after the click has returned: the
    switch replaces the handlers of all three buttons, the clicked one's included.
*/
class OnboardingTour
{
public:
    enum OnboardingStageIndex : int
    {
        tourOff = 0,
        welcome = 1,
        hardwareInputs = 2,
        softwareChannels = 3,
        masterMixes = 4,
        loopback = 5,
        hardwareOutputs = 6,
    };

    static constexpr int numberOfSections = 26;
    using SectionOverlays = std::array<juce::Component*, numberOfSections>;

    /**
        Adds the tour's members to page as hidden children, above the section overlays
        (which are added first when they are not children yet) and everything else.
        overlays: the page's 26 section overlays, in the order of the page's section table;
        statusBar: whose bounds the dots take. All three outlive the tour.
    */
    OnboardingTour (juce::Component& page, SectionOverlays overlays, StatusBar& statusBar);
    ~OnboardingTour();

    OnboardingTour (const OnboardingTour&) = delete;
    OnboardingTour& operator= (const OnboardingTour&) = delete;

    /** Whether the tour starts when the page is built: "onboardingDidNotRunYet", true when absent. */
    static bool isDueOnThisRun();

    /** Shows the welcome stage, whatever the settings say; writes nothing. */
    void startOnboarding();

    /** Shows a stage (a value above 6 turns the tour off) and gives the three buttons their handlers for it. */
    void switchToOnboardingDisplay (int stage);

    /** Applies the stage's record to the members; binds no handler. */
    void updateOnboardingDisplayComponents (int stage);

    juce::Label onboardingTitleLabel, onboardingHeadingLabel, onboardingBodyLabel;
    SorvikTextButton onboardingBackButton, onboardingNextButton, onboardingSkipButton;
    juce::ToggleButton automaticUpdatesToggle, dataAnalyticsToggle;
    juce::DrawablePath onboardingHighlight;
    Dots onboardingDots;
    tour::TextGround textGround;

    static constexpr int textGroundMargin = 16; // how far the texts' ground reaches beyond them

private:
    struct OnboardingStage;
    static const std::array<OnboardingStage, 7>& stages();

    /** Runs a stage change from the message loop, once the click that asked for it has returned. */
    void later (std::function<void (OnboardingTour&)> change);
    void next (int stage);
    void skip();

    juce::Component& page;
    SectionOverlays overlays;
    StatusBar& statusBar;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace sorvik::component::kordan6
