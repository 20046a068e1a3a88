#pragma once

#include "surface/TourParts.h"
#include "ui/Panels.h"
#include "ui/widgets/Dots.h"
#include "ui/widgets/SorvikTextButton.h"

#include <array>
#include <cstdint>
#include <vector>

namespace sorvik::component::kordan2
{
/** The stages of the Kordan 2 tour; a value above monitoring counts as off. */
enum OnboardingStageIndex : std::int32_t
{
    onboardingOff = 0,
    onboardingWelcome = 1,
    onboardingHardwareInputs = 2,
    onboardingLoopback = 3,
    onboardingHardwareOutputs = 4,
    onboardingMonitoring = 5,
};

/** What one stage shows; an empty text hides its label or button. */
struct OnboardingStage
{
    std::array<std::uint8_t, 12> overlayShown{};
    juce::String title, heading, body;
    juce::String back, next, skip;
    juce::Point<int> position;
    std::vector<tour::OutlineCorner> corners; // the highlight outline, in path order; empty: none
};

/**
    The first-run tour of the Kordan 2 page: a welcome that also asks for automatic
    updates and data analytics, then one stage each for the inputs, the loopback, the
    outputs and the monitoring. Each stage dims the rest of the page with the page's
    twelve overlays, outlines its part in the accent colour and shows a text with Back,
    Next and Skip; four dots over the status bar count the stages after the welcome.

    It starts by itself on a page built while general.onboardingDidNotRunYet is true and
    again on startOnboarding(); Finish and Skip store false. Next on the welcome stores the
    two toggles, Skip neither. All it shows comes from one table; the code only applies a stage.

    The page owns the overlays and the status bar; the tour places its own components on
    the page, in front of everything there when addToPage() runs.
*/
class OnboardingTour
{
public:
    /** overlays: the page's twelve dimming overlays, in their order (header first, status bar last). */
    OnboardingTour (juce::Component& page, std::array<juce::Component*, 12> overlays, StatusBar& statusBar);
    ~OnboardingTour();

    OnboardingTour (const OnboardingTour&) = delete;
    OnboardingTour& operator= (const OnboardingTour&) = delete;

    /** Adds the tour's components to the page, hidden, in front of its children; once. */
    void addToPage();

    /** Stage 1, the welcome. */
    void startOnboarding() { switchToOnboardingDisplay (onboardingWelcome); }

    /** Shows a stage; 0 (or anything above 5) hides the tour. */
    void switchToOnboardingDisplay (int stage);

    /** The stage shown now. */
    OnboardingStageIndex getStage() const noexcept { return shown; }

    /** The six stages, texts translated when the table is first built. */
    static const std::array<OnboardingStage, 6>& stages();

    // The handlers of the three buttons, for the stage shown.
    void goBack();
    void goOn();
    void skip();

    juce::Label titleLabel, headingLabel, bodyLabel;
    SorvikTextButton backButton{SorvikTextButton::OutlineAccent, {}, {}};
    SorvikTextButton nextButton{SorvikTextButton::Accent, {}, {}};
    SorvikTextButton skipButton{SorvikTextButton::OutlineWhite, {}, {}};
    juce::ToggleButton automaticUpdatesToggle, dataAnalyticsToggle;
    juce::DrawablePath highlight;
    Dots dots;
    tour::TextGround textGround;

    static constexpr int buttonHeight = 32;
    static constexpr int textGroundMargin = 16; // how far the texts' ground reaches beyond them

private:
    juce::Component& page;
    const std::array<juce::Component*, 12> overlays;
    StatusBar& statusBar;
    OnboardingStageIndex shown = onboardingOff;
};
} // namespace sorvik::component::kordan2
