/*
 * Runs a first-run tour over a device page. Each row of a fixed table of six stages says which of
 * the page's twelve overlays to show, which texts and buttons appear, where they sit and which
 * overlays the accent outline runs around. switchToOnboardingDisplay applies one row in a fixed
 * order: overlays first, then texts, then the button row below them, the welcome-only preference
 * toggles, the dark ground behind them all, the outline and the stage dots. The three button
 * handlers only move the stored stage and call it again. addToPage must run first, so that the
 * components are children of the page.
 */
#include "surface/kordan2/Kordan2Onboarding.h"

#include "ui/ColourIds.h"
#include "ui/Fonts.h"
#include "ui/widgets/Label.h"

namespace sorvik::component::kordan2
{
namespace
{
    using tour::translatedLines;
    using C = tour::OutlineCorner;

    // Turns a string of '0' and '1' characters into twelve per-overlay flags, one per character.
    // Any character other than '1' gives 0, so a string starting "1010" starts the array {1, 0, 1,
    // 0}. Exactly the first twelve characters are read, so the string must hold at least twelve.
    std::array<std::uint8_t, 12> flags (const char* bits)
    {
        std::array<std::uint8_t, 12> out{};
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = bits[i] == '1' ? 1 : 0;
        return out;
    }

    // Keeps the pairs in the order given, and that order is the order in which the outline path
    // visits the corners.
    std::vector<C> outline (std::initializer_list<std::pair<int, int>> corners)
    {
        std::vector<C> out;
        for (auto [overlay, corner] : corners)
            out.push_back ({overlay, corner});
        return out;
    }

    // The bold face of the program's font, used by the title, the heading and all three buttons.
    juce::Font boldFont (float height)
    {
        return juce::Font (fonts::getFontName(), height, juce::Font::bold);
    }
} // namespace

// Row i serves stage i, so the table's order must follow OnboardingStageIndex. Row 0 is the off
// state: all flags are 0 and it has no texts and no outline, and applying it hides the tour. As a
// function-local static, the table is built and translated on the first call only.
const std::array<OnboardingStage, 6>& OnboardingTour::stages()
{
    static const std::array<OnboardingStage, 6> table{{
        {flags ("000000000000"), {}, {}, {}, {}, {}, {}, {0, 0}, {}},
        {flags ("111111111111"),
         juce::translate ("Welcome to KORDAN 2"),
         juce::translate ("Your sound, in your hands."),
         translatedLines ({"Take control of your SORVIK KORDAN 2 with the", "TONVANE app. Quickly set and monitor your",
                           "levels, mute microphones or control your sound", "processing from your computer."}),
         {},
         juce::translate ("Next"),
         juce::translate ("Skip"),
         {85, 60},
         {}},
        {flags ("101110011111"),
         {},
         juce::translate ("Hardware inputs"),
         translatedLines ({"Connect a mic or instrument to KORDAN 2"}),
         juce::translate ("Back"),
         juce::translate ("Next"),
         juce::translate ("Skip"),
         {380, 85},
         outline ({{1, C::topLeft}, {1, C::topRight}, {6, C::bottomRight}, {5, C::bottomLeft}})},
        {flags ("111111101111"),
         {},
         juce::translate ("Loopback"),
         translatedLines ({"Record your computer audio"}),
         juce::translate ("Back"),
         juce::translate ("Next"),
         juce::translate ("Skip"),
         {60, 85},
         outline ({{7, C::topLeft}, {7, C::topRight}, {7, C::bottomRight}, {7, C::bottomLeft}})},
        {flags ("111011110010"),
         {},
         juce::translate ("Hardware outputs"),
         translatedLines ({"Control your hardware output loudness"}),
         juce::translate ("Back"),
         juce::translate ("Next"),
         juce::translate ("Skip"),
         {60, 85},
         outline ({{3, C::topLeft}, {3, C::topRight}, {9, C::bottomRight}, {8, C::bottomLeft}})},
        {flags ("111101111101"),
         {},
         juce::translate ("Monitoring settings"),
         translatedLines ({"Define how you want to monitor your signal. Direct",
                           "monitoring means you listen to the input signal of the",
                           "interface rather than your computer playback."}),
         juce::translate ("Back"),
         juce::translate ("Finish"),
         {},
         {80, 85},
         outline ({{4, C::topLeft}, {4, C::topRight}, {10, C::bottomRight}, {10, C::bottomLeft}})},
    }};
    return table;
}

// The colours are read once, here, from the page's look and feel; the components stay off the page
// until addToPage.
OnboardingTour::OnboardingTour (juce::Component& pageComponent, std::array<juce::Component*, 12> pageOverlays,
                                StatusBar& pageStatusBar)
    : page (pageComponent)
    , overlays (pageOverlays)
    , statusBar (pageStatusBar)
{
    auto& lookAndFeel = page.getLookAndFeel();
    const auto colour = [&lookAndFeel] (int id) { return lookAndFeel.findColour (id); };

    titleLabel.setColour (juce::Label::textColourId, colour (colorid::kColorAccent));
    titleLabel.setFont (boldFont (14.0f));
    headingLabel.setColour (juce::Label::textColourId, colour (colorid::kColorText));
    headingLabel.setFont (boldFont (40.0f));
    bodyLabel.setColour (juce::Label::textColourId, colour (colorid::kColorText));
    bodyLabel.setFont (fonts::Default (20.0f));

    // Each handler acts on the stage shown at the moment of the click, not on the stage shown when
    // it was set.
    for (auto* button : {&backButton, &nextButton, &skipButton})
        button->font = boldFont (14.0f);
    backButton.onClick = [this] { goBack(); };
    nextButton.onClick = [this] { goOn(); };
    skipButton.onClick = [this] { skip(); };

    for (auto* toggle : {&automaticUpdatesToggle, &dataAnalyticsToggle})
        tour::stylePreference (*toggle, colour (colorid::kColorText), colour (colorid::kColorAccent));
    tour::styleOutline (highlight, colour (colorid::kColorAccent));
    textGround.colour = colour (colorid::kColorDarkOverlay);

    dots.radius = 7.0f;
    dots.gap = 10.0f;
    dots.colour = colour (colorid::kColorAccent);
    // The dots lie over the status bar and let every click through to it.
    dots.setInterceptsMouseClicks (false, false);
}

OnboardingTour::~OnboardingTour()
{
    // Takes every tour component off the page before these members are destroyed, so the page
    // keeps no pointer to them. Components that addToPage never added are not children, and
    // removing them does nothing.
    for (auto* child : std::initializer_list<juce::Component*>{
             &dots, &highlight, &textGround, &titleLabel, &headingLabel, &bodyLabel, &backButton, &nextButton,
             &skipButton, &automaticUpdatesToggle, &dataAnalyticsToggle})
        page.removeChildComponent (child);
}

void OnboardingTour::addToPage()
{
    // The outline, the dots and the texts' ground lie behind the texts and buttons; all of them in front of the
    // overlays.
    for (auto* child : std::initializer_list<juce::Component*>{
             &dots, &highlight, &textGround, &titleLabel, &headingLabel, &bodyLabel, &backButton, &nextButton,
             &skipButton, &automaticUpdatesToggle, &dataAnalyticsToggle})
    {
        // Each one stays hidden until a stage shows it. addChildComponent puts each component in
        // front of those added before it, so this list runs from back to front.
        child->setVisible (false);
        page.addChildComponent (child);
    }
}

void OnboardingTour::switchToOnboardingDisplay (int index)
{
    // Any other value falls back to off; for example 7 or -1 becomes 0.
    if (index < onboardingOff || index > onboardingMonitoring)
        index = onboardingOff;
    shown = static_cast<OnboardingStageIndex> (index);
    const auto& stage = stages()[(std::size_t)index];

    // Flag k belongs to overlay k; null overlay entries are skipped.
    for (std::size_t k = 0; k < overlays.size(); ++k)
        if (overlays[k] != nullptr)
            overlays[k]->setVisible (stage.overlayShown[k] != 0);

    const auto origin = stage.position;
    // The three texts are stacked downward from the stage's position, and the returned y becomes
    // the top of the button row.
    const int y = tour::stackTexts (
        {{&titleLabel, &stage.title}, {&headingLabel, &stage.heading}, {&bodyLabel, &stage.body}}, origin);
    // The visible buttons stand 10 pixels apart, from x + 6.
    tour::placeButtonRow ({{&backButton, &stage.back}, {&nextButton, &stage.next}, {&skipButton, &stage.skip}},
                          {origin.x + 6, y}, buttonHeight, 10);
    // The two preference toggles appear only on the welcome stage, 65 pixels below the top of the
    // button row.
    tour::showPreferences (automaticUpdatesToggle, dataAnalyticsToggle, index == onboardingWelcome,
                           {origin.x + 2, y + 65}, 18, 28);
    // This runs after every text, button and toggle has been placed for this stage, so the ground
    // fits their new bounds.
    textGround.cover ({&titleLabel, &headingLabel, &bodyLabel, &backButton, &nextButton, &skipButton,
                       &automaticUpdatesToggle, &dataAnalyticsToggle},
                      textGroundMargin);

    // The outline component spans the whole page, so it can draw around any overlay.
    highlight.setBounds (page.getLocalBounds());
    tour::showOutline (highlight, stage.corners,
                       [this] (int overlay)
                       {
                           // Corner indices are clamped to 0..11, so an index out of range reuses
                           // the first or the last overlay. A null overlay gives an empty
                           // rectangle.
                           auto* o = overlays[(std::size_t)juce::jlimit (0, 11, overlay)];
                           return o != nullptr ? o->getBounds() : juce::Rectangle<int>();
                       });

    dots.setBounds (statusBar.getBounds());
    // Passes index - 1, so hardware inputs gives 1 and monitoring gives 4; on off and on the
    // welcome the third argument is false.
    dots.show (4, index - 1, index > onboardingWelcome);
}

void OnboardingTour::goBack()
{
    // Back acts only on stages 2 to 5; from hardware inputs it returns to the welcome, and the
    // welcome itself never goes back to off.
    if (shown > onboardingWelcome)
        switchToOnboardingDisplay (shown - 1);
}

void OnboardingTour::goOn()
{
    const auto from = shown;
    // Next does nothing while the tour is off.
    if (from == onboardingOff)
        return;
    if (from == onboardingWelcome)
    {
        // The welcome's two toggles are stored only here, on the way to the first real stage.
        tour::storePreferences (automaticUpdatesToggle, dataAnalyticsToggle);
        switchToOnboardingDisplay (onboardingHardwareInputs);
        return;
    }
    // From monitoring (5) this asks for 6, which switchToOnboardingDisplay turns into off; the
    // check below then stores that the tour has run.
    switchToOnboardingDisplay (from + 1);
    if (from + 1 > onboardingMonitoring)
        tour::storeTourRun();
}

void OnboardingTour::skip()
{
    // From any shown stage, Skip hides the tour and stores that it has run.
    if (shown == onboardingOff)
        return;
    // Only Next stores the welcome stage's preferences: a skipped tour leaves them as they were.
    switchToOnboardingDisplay (onboardingOff);
    tour::storeTourRun();
}
} // namespace sorvik::component::kordan2
