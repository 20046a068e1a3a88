#include "ui/widgets/Countdown.h"

#include "ui/Fonts.h"

#include <cmath>

namespace sorvik::component
{
CountdownBase::CountdownBase (float durationSeconds)
    : ring ({}, 0.0f, durationSeconds, colorid::kColorAccent, 72.0f, 5.0f, 0.0f, 360.0f, false)
    , duration (durationSeconds)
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
    running = false;
    updateProgress(); // the whole duration, the ring empty
    startTimer (50);
    running = true;
}

void CountdownBase::stop()
{
    stopTimer();
    running = false;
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
    if (! running)
        return; // a tick due before it stopped
    currentTime = clock();
    updateProgress();

    if (elapsedSeconds() >= duration)
    {
        stop();
        if (onFinished)
            onFinished();
    }
}

void CountdownBase::updateProgress()
{
    if (running)
    {
        const float elapsed = elapsedSeconds();
        label.setText (juce::String (std::max ((int)std::ceil (duration - elapsed), 0)), juce::dontSendNotification);
        ring.value = elapsed;
    }
    else
    {
        label.setText (juce::String::formatted ("%g", (double)duration), juce::dontSendNotification);
        ring.value = 0.0f;
    }
    ring.repaint();
}

RoundCountdownTimerWidget::RoundCountdownTimerWidget (float seconds)
    : CountdownBase (seconds)
{
}
} // namespace sorvik::component
