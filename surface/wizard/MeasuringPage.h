#pragma once

#include "surface/wizard/Notice.h"
#include "surface/wizard/PageBinder.h"
#include "surface/wizard/PageLayout.h"
#include "ui/Artwork.h"
#include "ui/Fonts.h"
#include "ui/widgets/Countdown.h"
#include "ui/widgets/SorvikTextButton.h"

#include <memory>

namespace sorvik::component::wizard
{
/**
    A page of one model's wizard on which the interface measures: the measurement picture
    with the page's title and subtitle, the binder of the paths it follows, the countdown
    ring and, below it, "Start measure", which runs onStartMeasureButtonClicked. Page is
    the model's page base, a PageOf the model's frame; the model's page runs the
    measurement and reports through warn() in the wizard's information bar.
*/
template <typename Page>
class MeasuringPage : public Page, public PageBinder
{
public:
    /** What "Start measure" does. */
    virtual void onStartMeasureButtonClicked() = 0;

    void resized() override
    {
        layoutCountdownAndButton (this->placeTitleAndGetRemainingArea(), *countdown, startButton);
    }

    CountdownBase& getCountdown() noexcept { return *countdown; }
    SorvikTextButton& getStartButton() noexcept { return startButton; }
    /** Whether a clip counted since the last Start. */
    bool hasSeenClipping() const noexcept { return clipped; }

protected:
    /** The texts come translated. */
    MeasuringPage (typename Page::Frame* frame, const juce::String& title, const juce::String& subtitle,
                   ref::Paths paths, std::unique_ptr<CountdownBase> ring)
        : Page (frame, loadPicture ("wizard_measurement"), title, subtitle)
        , PageBinder (std::move (paths))
        , countdown (std::move (ring))
        , startButton (SorvikTextButton::Accent, juce::translate ("Start measure"),
                       juce::Font (fonts::getFontName(), 15.0f, juce::Font::bold))
    {
        this->addAndMakeVisible (*countdown);
        this->addAndMakeVisible (startButton);
        startButton.onClick = [this] { onStartMeasureButtonClicked(); };
    }

    /** Shows the warning (it comes translated) in the wizard's information bar. */
    void warn (const juce::String& text) { showWarning (this->wizard->informationBar, text); }

    const std::unique_ptr<CountdownBase> countdown;
    SorvikTextButton startButton;
    bool clipped = false;
    /** The page's own writes for its measurement: its set-up and the values it puts back. */
    const SRK::EditOwner measurementEdits = SRK::EditOwner::make();
};
} // namespace sorvik::component::wizard
