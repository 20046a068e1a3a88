#include "ui/widgets/Countdown.h"

#include "ui/Fonts.h"

#include <cmath>

namespace sorvik::component
{
namespace
{
    constexpr float ringRadius = 72.0f;
    constexpr float ringThickness = 5.0f;
    constexpr float degreesToRadians = 0.017453292f;
} // namespace

CountdownBase::Ring::Ring (float max)
    : maximum (max)
{
    setInterceptsMouseClicks (false, false);
}

void CountdownBase::Ring::paint (juce::Graphics& g)
{
    if (! (maximum > 0.0f))
        return;
    const float proportion = juce::jlimit (0.0f, maximum, value) / maximum;
    if (proportion <= 0.0f)
        return;

    const float diameter = 2.0f * ringRadius;
    juce::Path arc;
    arc.addPieSegment (((float)getWidth() - diameter) * 0.5f, ((float)getHeight() - diameter) * 0.5f, diameter,
                       diameter, 0.0f, 360.0f * proportion * degreesToRadians, 1.0f - ringThickness / ringRadius);
    g.setColour (findColour (colorid::kColorAccent));
    g.fillPath (arc);
}

CountdownBase::CountdownBase (float durationSeconds, float delaySeconds, bool holdDuringDelay)
    : ring (durationSeconds)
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
    return ring.maximum > 0.0f ? juce::jlimit (0.0f, ring.maximum, ring.value) / ring.maximum : 0.0f;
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
