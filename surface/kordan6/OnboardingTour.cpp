/*
 * Runs the first-run tour over the Kordan 6 page. A fixed table of stages says which sections each
 * stage dims, which texts and button captions it shows, and which section corners the highlight
 * outline joins. switchToOnboardingDisplay shows a stage by making visible the overlay of each
 * dimmed section, stacking the texts and buttons, and wiring the buttons. A button click never
 * acts at once: it posts its change through later, which runs it on the message thread only while
 * the tour still exists. next and skip move through the stages and call storeTourRun at the end,
 * and leaving the welcome stage by Next also stores the two preference toggles.
 */
#include "surface/kordan6/OnboardingTour.h"

#include "ui/ColourIds.h"
#include "ui/Fonts.h"
#include "ui/widgets/Label.h"
#include "userdata/UserSettings.h"

namespace sorvik::component::kordan6
{
using namespace colorid;

// One row of the stage table. dimmedSections is indexed like the page's section overlays, and
// outline names corners of those sections.
struct OnboardingTour::OnboardingStage
{
    std::array<bool, numberOfSections> dimmedSections{};
    juce::String title, heading, body;
    juce::String backCaption, nextCaption, skipCaption;
    juce::Point<int> textOrigin;
    std::vector<tour::OutlineCorner> outline;
};

namespace
{
    using tour::translatedLines;

    /** Every section dimmed but the given ones (none at all for an empty list with all false). */
    std::array<bool, OnboardingTour::numberOfSections> dimmedExcept (std::initializer_list<int> lit)
    {
        // Starts with every section dimmed and lights the listed ones: {3, 14, 15} leaves only
        // sections 3, 14 and 15 undimmed. Each index must be below numberOfSections.
        std::array<bool, OnboardingTour::numberOfSections> dimmed{};
        dimmed.fill (true);
        for (const auto section : lit)
            dimmed[static_cast<std::size_t> (section)] = false;
        return dimmed;
    }

    /** The outline of a rectangular stage: the caption's top corners, then the bottom corners of its last and first
     * strip. */
    std::vector<tour::OutlineCorner> boxAround (int caption, int lastStrip, int firstStrip)
    {
        using C = tour::OutlineCorner;
        // Goes clockwise: across the caption's top, down to the last strip's bottom right, then
        // back to the first strip's bottom left.
        return {
            {caption, C::topLeft}, {caption, C::topRight}, {lastStrip, C::bottomRight}, {firstStrip, C::bottomLeft}};
    }
} // namespace

const std::array<OnboardingTour::OnboardingStage, 7>& OnboardingTour::stages()
{
    // Built, and translated, once: on the first display by any page.
    static const std::array<OnboardingStage, 7> table = []
    {
        using C = tour::OutlineCorner;
        const auto back = juce::translate ("Back");
        const auto next = juce::translate ("Next");
        const auto skip = juce::translate ("Skip");

        std::array<OnboardingStage, 7> t;
        // The off stage dims nothing and carries no text or captions.
        t[tourOff].dimmedSections.fill (false);

        // The welcome stage dims every section.
        t[welcome].dimmedSections = dimmedExcept ({});
        t[welcome].title = juce::translate ("Welcome to KORDAN 6");
        t[welcome].heading = juce::translate ("Your sound, in your hands.");
        t[welcome].body = translatedLines ({"Take control of your SORVIK KORDAN 6", "with the TONVANE app. Quickly",
                                            "set and monitor your levels, mute",
                                            "microphones or control your mixes from", "your computer."});
        t[welcome].nextCaption = next;
        t[welcome].skipCaption = skip;
        t[welcome].textOrigin = {100, 250};

        // In the page's section order these are the hardware-inputs caption, both inputs, Aux in
        // and Mobile in.
        t[hardwareInputs].dimmedSections = dimmedExcept ({1, 6, 7, 8, 9});
        t[hardwareInputs].heading = juce::translate ("Hardware inputs");
        t[hardwareInputs].body =
            translatedLines ({"Connect a mic, instrument, line or", "mobile device to your KORDAN 6"});
        t[hardwareInputs].textOrigin = {670, 140};
        // Along the caption, down Mobile in, back along the first strip row, down Input 2, along the inputs.
        // The Aux-in corner's negative inset puts it on the same vertical as the Input-2 corner below it.
        t[hardwareInputs].outline = {
            {1, C::topLeft},     {1, C::topRight},  {9, C::bottomRight, 1.5f, 0.0f}, {8, C::bottomLeft, -1.5f, 0.0f},
            {7, C::bottomRight}, {6, C::bottomLeft}};

        t[softwareChannels].dimmedSections = dimmedExcept ({2, 10, 11, 12, 13});
        t[softwareChannels].heading = juce::translate ("Software channels");
        t[softwareChannels].body = translatedLines ({"Route audio from your computer software", "to the master mixes"});
        t[softwareChannels].textOrigin = {80, 140};
        t[softwareChannels].outline = boxAround (2, 13, 10);

        t[masterMixes].dimmedSections = dimmedExcept ({3, 14, 15});
        t[masterMixes].heading = juce::translate ("Master mixes");
        t[masterMixes].body = translatedLines ({"Create a mix and send it to your outputs"});
        t[masterMixes].textOrigin = {610, 450};
        t[masterMixes].outline = boxAround (3, 15, 14);

        t[loopback].dimmedSections = dimmedExcept ({4, 16, 17, 18});
        t[loopback].heading = juce::translate ("Loopback");
        t[loopback].body =
            translatedLines ({"Record any input including your", "computer audio back into the computer"});
        t[loopback].textOrigin = {60, 450};
        t[loopback].outline = boxAround (4, 18, 16);

        // These are the hardware-outputs caption and the last four outputs: speakers, both
        // headphones and mobile out.
        t[hardwareOutputs].dimmedSections = dimmedExcept ({5, 19, 20, 21, 22});
        t[hardwareOutputs].heading = juce::translate ("Hardware outputs");
        t[hardwareOutputs].body = translatedLines ({"Send any channel or mix to a hardware", "output"});
        t[hardwareOutputs].textOrigin = {150, 450};
        t[hardwareOutputs].outline = boxAround (5, 22, 19);

        // Every section stage gets Back. The last stage's Next reads Finish and its Skip caption
        // is empty, and the welcome stage keeps an empty Back caption.
        for (int s = hardwareInputs; s <= hardwareOutputs; ++s)
        {
            t[(std::size_t)s].backCaption = back;
            t[(std::size_t)s].nextCaption = s == hardwareOutputs ? juce::translate ("Finish") : next;
            t[(std::size_t)s].skipCaption = s == hardwareOutputs ? juce::String() : skip;
        }
        return t;
    }();
    return table;
}

OnboardingTour::OnboardingTour (juce::Component& p, SectionOverlays o, StatusBar& bar)
    : onboardingBackButton (SorvikTextButton::OutlineAccent, {},
                            juce::Font (fonts::getFontName(), 16.0f, juce::Font::bold))
    , onboardingNextButton (SorvikTextButton::Accent, {}, juce::Font (fonts::getFontName(), 16.0f, juce::Font::bold))
    , onboardingSkipButton (SorvikTextButton::OutlineWhite, {},
                            juce::Font (fonts::getFontName(), 16.0f, juce::Font::bold))
    , page (p)
    , overlays (o)
    , statusBar (bar)
{
    // From bottom to top: the overlays, the dots, the outline, the texts' ground, the texts, the buttons, the
    // preferences.
    for (auto* overlay : overlays)
        if (overlay->getParentComponent() != &page)
            page.addChildComponent (overlay);
    // addChildComponent leaves these hidden until a stage shows them.
    for (auto* c : std::initializer_list<juce::Component*>{
             &onboardingDots, &onboardingHighlight, &textGround, &onboardingTitleLabel, &onboardingHeadingLabel,
             &onboardingBodyLabel, &onboardingBackButton, &onboardingNextButton, &onboardingSkipButton,
             &automaticUpdatesToggle, &dataAnalyticsToggle})
        page.addChildComponent (c);

    // Colours are read from the page, so the tour follows the page's colour scheme.
    const auto colour = [this] (int id) { return page.findColour (id); };
    onboardingTitleLabel.setFont (juce::Font (fonts::getFontName(), 22.0f, juce::Font::bold));
    onboardingTitleLabel.setColour (juce::Label::textColourId, colour (kColorAccent));
    onboardingHeadingLabel.setFont (juce::Font (fonts::getFontName(), 55.0f, juce::Font::bold));
    onboardingHeadingLabel.setColour (juce::Label::textColourId, colour (kColorText));
    onboardingBodyLabel.setFont (fonts::Default (24.0f));
    onboardingBodyLabel.setColour (juce::Label::textColourId, colour (kColorText));

    for (auto* toggle : {&automaticUpdatesToggle, &dataAnalyticsToggle})
        tour::stylePreference (*toggle, colour (kColorText), colour (kColorAccent));
    tour::styleOutline (onboardingHighlight, colour (kColorAccent));
    textGround.colour = colour (kColorDarkOverlay);

    onboardingDots.colour = colour (kColorAccent);
    // The dots lie over the status bar and let clicks pass through to it.
    onboardingDots.setInterceptsMouseClicks (false, false);
}

// Changes still queued check this flag, so they do nothing once the tour is gone.
OnboardingTour::~OnboardingTour()
{
    *alive = false;
}

bool OnboardingTour::isDueOnThisRun()
{
    // The setting defaults to true, so when nothing is stored the tour is due.
    return settings::UserKey{settings::k_general}.getBoolValue (settings::k_onboardingDidNotRunYet, true);
}

void OnboardingTour::startOnboarding()
{
    switchToOnboardingDisplay (welcome);
}

void OnboardingTour::switchToOnboardingDisplay (int requested)
{
    // Any request out of range, such as Next past hardwareOutputs, turns the tour off.
    const int stage = requested >= tourOff && requested <= hardwareOutputs ? requested : tourOff;
    updateOnboardingDisplayComponents (stage);

    // The handlers are cleared first, so in the off state no button acts.
    onboardingBackButton.onClick = nullptr;
    onboardingNextButton.onClick = nullptr;
    onboardingSkipButton.onClick = nullptr;
    if (stage == tourOff)
        return;

    // Each click only posts its change: the change replaces these very handlers.
    onboardingBackButton.onClick = [this, stage]
    { later ([stage] (OnboardingTour& tour) { tour.switchToOnboardingDisplay (stage - 1); }); };
    // The stage is captured by value, so a click acts on the stage that was showing when its
    // handler was made.
    onboardingNextButton.onClick = [this, stage] { later ([stage] (OnboardingTour& tour) { tour.next (stage); }); };
    onboardingSkipButton.onClick = [this] { later ([] (OnboardingTour& tour) { tour.skip(); }); };
}

void OnboardingTour::later (std::function<void (OnboardingTour&)> change)
{
    // The weak pointer fails to lock once the tour's flag is released, and the flag reads false
    // once the destructor has run. In either case the change is dropped.
    juce::MessageManager::callAsync (
        [this, stillHere = std::weak_ptr<bool> (alive), change = std::move (change)]
        {
            if (const auto a = stillHere.lock(); a && *a)
                change (*this);
        });
}

void OnboardingTour::next (int stage)
{
    // Only leaving the welcome stage by Next stores the two preference toggles.
    if (stage == welcome)
    {
        tour::storePreferences (automaticUpdatesToggle, dataAnalyticsToggle);
        switchToOnboardingDisplay (hardwareInputs);
        return;
    }
    switchToOnboardingDisplay (stage + 1);
    // Next on the last stage shows the off state, and only then is storeTourRun called.
    if (stage + 1 > hardwareOutputs)
        tour::storeTourRun();
}

void OnboardingTour::skip()
{
    // Only Next stores the welcome stage's preferences: a skipped tour leaves them as they were.
    switchToOnboardingDisplay (tourOff);
    tour::storeTourRun();
}

void OnboardingTour::updateOnboardingDisplayComponents (int stage)
{
    // Callers pass a stage that is already inside the table's range.
    const auto& record = stages()[static_cast<std::size_t> (stage)];

    // A visible overlay means a dimmed section; the loop needs no more overlays than
    // numberOfSections.
    for (std::size_t k = 0; k < overlays.size(); ++k)
        overlays[k]->setVisible (record.dimmedSections[k]);

    // The texts, one under the other from the stage's origin; the buttons in a row under them, 30 apart.
    const auto origin = record.textOrigin;
    // The returned y places the button row, and the preferences below it, under the texts.
    const int y = tour::stackTexts ({{&onboardingTitleLabel, &record.title},
                                     {&onboardingHeadingLabel, &record.heading},
                                     {&onboardingBodyLabel, &record.body}},
                                    origin);
    tour::placeButtonRow ({{&onboardingBackButton, &record.backCaption},
                           {&onboardingNextButton, &record.nextCaption},
                           {&onboardingSkipButton, &record.skipCaption}},
                          {origin.x + 6, y}, 38, 30);

    // The welcome stage's preferences, under the buttons.
    tour::showPreferences (automaticUpdatesToggle, dataAnalyticsToggle, stage == welcome, {origin.x + 2, y + 65}, 26,
                           36);
    // The ground is sized after every text, button and toggle has been placed, so it covers them
    // all with textGroundMargin around them.
    textGround.cover ({&onboardingTitleLabel, &onboardingHeadingLabel, &onboardingBodyLabel, &onboardingBackButton,
                       &onboardingNextButton, &onboardingSkipButton, &automaticUpdatesToggle, &dataAnalyticsToggle},
                      textGroundMargin);

    // The outline, from where the overlays are now.
    tour::showOutline (onboardingHighlight, record.outline,
                       [this] (int section) { return overlays[(std::size_t)section]->getBounds(); });

    onboardingDots.setBounds (statusBar.getBounds());
    // Five dots stand for the five section stages; the third argument is true only after the
    // welcome stage.
    onboardingDots.show (5, stage - 1, stage > welcome);
}
} // namespace sorvik::component::kordan6
