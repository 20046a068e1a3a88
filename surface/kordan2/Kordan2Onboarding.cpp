#include "surface/kordan2/Kordan2Onboarding.h"

#include "ui/ColourIds.h"
#include "ui/Fonts.h"
#include "ui/widgets/Label.h"

namespace sorvik::component::kordan2
{
namespace
{
    juce::String lines (std::initializer_list<const char*> parts)
    {
        juce::StringArray translated;
        for (const auto* part : parts)
            translated.add (juce::translate (part));
        return translated.joinIntoString ("\n");
    }

    std::array<std::uint8_t, 12> flags (const char* bits)
    {
        std::array<std::uint8_t, 12> out{};
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = bits[i] == '1' ? 1 : 0;
        return out;
    }

    std::vector<PathCorner> outline (std::initializer_list<std::pair<int, int>> corners)
    {
        std::vector<PathCorner> out;
        for (auto [overlay, corner] : corners)
            out.push_back ({overlay, corner});
        return out;
    }

    juce::Font boldFont (float height)
    {
        return juce::Font (fonts::getFontName(), height, juce::Font::bold);
    }

    using C = PathCorner::Corner;
} // namespace

juce::Point<float> PathCorner::pointIn (juce::Rectangle<int> r) const
{
    const auto x = (float)r.getX(), y = (float)r.getY(), w = (float)r.getWidth(), h = (float)r.getHeight();
    switch (corner)
    {
        case topRight: return {x + w - insetX, y + insetY};
        case bottomLeft: return {x + insetX, y + h - insetY};
        case bottomRight: return {x + w - insetX, y + h - insetY};
        default: return {x + insetX, y + insetY};
    }
}

const std::array<OnboardingStage, 6>& OnboardingTour::stages()
{
    static const std::array<OnboardingStage, 6> table{{
        {flags ("000000000000"), {}, {}, {}, {}, {}, {}, {0, 0}, {}},
        {flags ("111111111111"),
         juce::translate ("Welcome to KORDAN 2"),
         juce::translate ("Your sound, in your hands."),
         lines ({"Take control of your SORVIK KORDAN 2 with the", "TONVANE app. Quickly set and monitor your",
                 "levels, mute microphones or control your sound", "processing from your computer."}),
         {},
         juce::translate ("Next"),
         juce::translate ("Skip"),
         {85, 60},
         {}},
        {flags ("101110011111"),
         {},
         juce::translate ("Hardware inputs"),
         lines ({"Connect a mic or instrument to KORDAN 2"}),
         juce::translate ("Back"),
         juce::translate ("Next"),
         juce::translate ("Skip"),
         {380, 85},
         outline ({{1, C::topLeft}, {1, C::topRight}, {6, C::bottomRight}, {5, C::bottomLeft}})},
        {flags ("111111101111"),
         {},
         juce::translate ("Loopback"),
         lines ({"Record your computer audio"}),
         juce::translate ("Back"),
         juce::translate ("Next"),
         juce::translate ("Skip"),
         {60, 85},
         outline ({{7, C::topLeft}, {7, C::topRight}, {7, C::bottomRight}, {7, C::bottomLeft}})},
        {flags ("111011110010"),
         {},
         juce::translate ("Hardware outputs"),
         lines ({"Control your hardware output loudness"}),
         juce::translate ("Back"),
         juce::translate ("Next"),
         juce::translate ("Skip"),
         {60, 85},
         outline ({{3, C::topLeft}, {3, C::topRight}, {9, C::bottomRight}, {8, C::bottomLeft}})},
        {flags ("111101111101"),
         {},
         juce::translate ("Monitoring settings"),
         lines ({"Define how you want to monitor your signal. Direct",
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

OnboardingTour::OnboardingTour (juce::Component& pageComponent, std::array<juce::Component*, 12> pageOverlays,
                                juce::Component& pageStatusBar)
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

    for (auto* button : {&backButton, &nextButton, &skipButton})
        button->font = boldFont (14.0f);
    backButton.onClick = [this] { goBack(); };
    nextButton.onClick = [this] { goOn(); };
    skipButton.onClick = [this] { skip(); };

    for (auto* toggle : {&automaticUpdatesToggle, &dataAnalyticsToggle})
    {
        toggle->setColour (juce::ToggleButton::textColourId, colour (colorid::kColorText));
        toggle->setColour (juce::ToggleButton::tickColourId, colour (colorid::kColorAccent));
        toggle->setColour (juce::ToggleButton::tickDisabledColourId, colour (colorid::kColorAccent));
    }

    highlight.setFill (juce::FillType (juce::Colours::transparentBlack));
    highlight.setStrokeFill (juce::FillType (colour (colorid::kColorAccent)));
    highlight.setStrokeThickness (2.0f);
    highlight.setInterceptsMouseClicks (false, false);

    dots.radius = 7.0f;
    dots.gap = 10.0f;
    dots.colour = colour (colorid::kColorAccent);
    dots.setInterceptsMouseClicks (false, false);
}

OnboardingTour::~OnboardingTour()
{
    for (auto* child : std::initializer_list<juce::Component*>{&dots, &highlight, &titleLabel, &headingLabel,
                                                               &bodyLabel, &backButton, &nextButton, &skipButton,
                                                               &automaticUpdatesToggle, &dataAnalyticsToggle})
        page.removeChildComponent (child);
}

void OnboardingTour::addToPage()
{
    // The outline and the dots lie behind the texts and buttons; all of them in front of the overlays.
    for (auto* child : std::initializer_list<juce::Component*>{&dots, &highlight, &titleLabel, &headingLabel,
                                                               &bodyLabel, &backButton, &nextButton, &skipButton,
                                                               &automaticUpdatesToggle, &dataAnalyticsToggle})
    {
        child->setVisible (false);
        page.addChildComponent (child);
    }
}

void OnboardingTour::placeButton (SorvikTextButton& button, const juce::String& text, int x, int y)
{
    button.setVisible (text.isNotEmpty());
    if (text.isEmpty())
        return;
    button.setButtonText (text);
    const int width = button.getBestWidthForHeight (buttonHeight);
    button.setBounds (x, y, width, buttonHeight);
}

void OnboardingTour::switchToOnboardingDisplay (int index)
{
    if (index < onboardingOff || index > onboardingMonitoring)
        index = onboardingOff;
    shown = static_cast<OnboardingStageIndex> (index);
    const auto& stage = stages()[(std::size_t)index];

    for (std::size_t k = 0; k < overlays.size(); ++k)
        if (overlays[k] != nullptr)
            overlays[k]->setVisible (stage.overlayShown[k] != 0);

    const int x = stage.position.x;
    int y = stage.position.y;
    const std::pair<juce::Label*, const juce::String*> texts[] = {
        {&titleLabel, &stage.title}, {&headingLabel, &stage.heading}, {&bodyLabel, &stage.body}};
    for (auto [label, text] : texts)
    {
        label->setVisible (text->isNotEmpty());
        if (text->isEmpty())
            continue;
        label->setText (*text, juce::dontSendNotification);
        Label::setBoundsToLeftTop (*label, {x, y});
        y += label->getHeight() + 20;
    }

    // The visible buttons stand 10 pixels apart, from x + 6.
    int nextX = x + 6;
    placeButton (backButton, stage.back, nextX, y);
    if (backButton.isVisible())
        nextX += backButton.getWidth() + 10;
    placeButton (nextButton, stage.next, nextX, y);
    if (nextButton.isVisible())
        nextX += nextButton.getWidth() + 10;
    placeButton (skipButton, stage.skip, nextX, y);

    const bool welcome = index == onboardingWelcome;
    const std::pair<juce::ToggleButton*, const char*> toggles[] = {
        {&automaticUpdatesToggle, "Enable automatic updates"}, {&dataAnalyticsToggle, "Send data analytics"}};
    int toggleY = y + 65;
    for (auto [toggle, text] : toggles)
    {
        toggle->setVisible (welcome);
        toggle->setButtonText (juce::translate (text));
        toggle->setBounds (x + 2, toggleY, 100, 18);
        toggle->changeWidthToFitText();
        toggleY += 28;
    }
    if (welcome)
    {
        automaticUpdatesToggle.setToggleState (onboardingSettings.getBoolValue (settings::k_automaticUpdates, true),
                                               juce::dontSendNotification);
        dataAnalyticsToggle.setToggleState (onboardingSettings.getBoolValue (settings::k_dataAnalytics, true),
                                            juce::dontSendNotification);
    }

    highlight.setBounds (page.getLocalBounds());
    highlight.setVisible (! stage.corners.empty());
    if (! stage.corners.empty())
    {
        highlight.setPath (closedPathThrough (
            stage.corners.size(),
            [&] (std::size_t i)
            {
                const auto& corner = stage.corners[i];
                auto* overlay = overlays[(std::size_t)juce::jlimit (0, 11, (int)corner.overlay)];
                return corner.pointIn (overlay != nullptr ? overlay->getBounds() : juce::Rectangle<int>());
            }));
    }

    dots.setBounds (statusBar.getBounds());
    dots.show (4, index - 1, index > onboardingWelcome);
}

void OnboardingTour::goBack()
{
    if (shown > onboardingWelcome)
        switchToOnboardingDisplay (shown - 1);
}

void OnboardingTour::goOn()
{
    const auto from = shown;
    if (from == onboardingOff)
        return;
    if (from == onboardingWelcome)
    {
        onboardingSettings.setValue (settings::k_automaticUpdates, automaticUpdatesToggle.getToggleState());
        onboardingSettings.setValue (settings::k_dataAnalytics, dataAnalyticsToggle.getToggleState());
        switchToOnboardingDisplay (onboardingHardwareInputs);
        return;
    }
    switchToOnboardingDisplay (from + 1);
    if (from + 1 > onboardingMonitoring)
        onboardingSettings.setValue (settings::k_onboardingDidNotRunYet, false);
}

void OnboardingTour::skip()
{
    if (shown == onboardingOff)
        return;
    switchToOnboardingDisplay (onboardingOff);
    onboardingSettings.setValue (settings::k_onboardingDidNotRunYet, false);
}
} // namespace sorvik::component::kordan2
