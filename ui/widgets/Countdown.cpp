#include "ui/widgets/Countdown.h"

#include "ui/Fonts.h"

#include <cmath>

namespace sorvik::component
{
CountdownBase::CountdownBase (float durationSeconds, float delaySeconds, bool holdDuringDelay)
    : ring ({}, 0.0f, durationSeconds, colorid::kColorAccent, 72.0f, 5.0f, 0.0f, 360.0f, false)
    , duration (durationSeconds)
    , delay (delaySeconds)
    , holdsDuringDelay (holdDuringDelay)
{
    startTime = currentTime = clock();
    addAndMakeVisible (ring);
    addAndMakeVisible (label);
    label.setFont (fonts::Default (28.0f));
    label.setColour (juce::Label::textColourId, findColour (colorid::kColorText));
    label.setJustificationType (juce::Justification::centred);
    label.setInterceptsMouseClicks (false, false);
    updateProgress();
}

void CountdownBase::start()
{
    startTime = currentTime = clock();
    updateProgress();
    startTimer (50);
    running = true;
}

void CountdownBase::resized()
{
    ring.setBounds (getLocalBounds());
    label.setBounds (getLocalBounds());
}

float CountdownBase::elapsedSeconds() const
{
    // Unsigned: the counter may wrap between the start and now.
    return (float)(juce::uint32) (currentTime - startTime) * 0.001f;
}

float CountdownBase::getRingProportion() const
{
    return ring.getProportion();
}

void CountdownBase::timerCallback()
{
    currentTime = clock();
    const float elapsed = elapsedSeconds();
    if (! holdsDuringDelay || elapsed > delay)
        updateProgress();

    if (elapsed >= duration + delay)
    {
        stopTimer();
        running = false;
        if (onFinished)
            onFinished();
    }
}

void CountdownBase::updateProgress()
{
    if (running)
    {
        const float elapsed = elapsedSeconds();
        const float remaining = delay + duration - elapsed;
        label.setText (juce::String (std::max ((int)std::ceil (remaining), 0)), juce::dontSendNotification);
        ring.value = elapsed - delay;
    }
    else
    {
        label.setText (holdsDuringDelay ? juce::String ((int)std::ceil (duration))
                                        : juce::String::formatted ("%g", (double)duration),
                       juce::dontSendNotification);
        ring.value = 0.0f;
    }
    ring.repaint();
}

RoundCountdownTimerWidget::RoundCountdownTimerWidget (float seconds)
    : CountdownBase (seconds, 0.0f, false)
{
}

RoundCountdownTimerWidgetWithIntialDelay::RoundCountdownTimerWidgetWithIntialDelay (float duration, float delay)
    : CountdownBase (duration, delay, true)
{
}
} // namespace sorvik::component
