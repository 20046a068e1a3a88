/*
 * Drives a countdown from a 50 ms timer: each tick reads the clock, updateProgress refreshes the
 * label and ring from the elapsed time, and the tick that reaches totalSeconds stops the timer and
 * calls onFinished. The running flag selects between the idle form shown before counting and the
 * counting form, so start clears it for its first update and sets it only once the timer is going.
 */
#include "ui/widgets/Countdown.h"

#include "ui/Fonts.h"

#include <cmath>

namespace sorvik::component
{
CountdownBase::CountdownBase (float durationSeconds, std::optional<float> initialDelay)
    : ring ({}, 0.0f, durationSeconds, colorid::kColorAccent, 72.0f, 5.0f, 0.0f, 360.0f, false)
    , duration (durationSeconds)
    , delay (initialDelay.value_or (0.0f))
    , holdsDuringDelay (initialDelay.has_value())
{
    // The constructor's update runs with running false, so a fresh widget shows the idle form.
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
    updateProgress(); // the idle form: the whole duration, the ring empty
    startTimer (50);
    running = true;
}

void CountdownBase::resized()
{
    ring.setBounds (getLocalBounds());
    label.setBounds (getLocalBounds());
}

// A counter that wrapped still gives the right span: a start of 4294967000 and a now of 500 read
// as 796 ms, 0.796 s.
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
    // During its delay the delayed widget only takes the time: it keeps showing its start.
    if (! holdsDuringDelay || elapsed > delay)
        updateProgress();

    if (elapsed >= totalSeconds())
    {
        stopTimer();
        running = false;
        if (onFinished)
            onFinished(); // may delete this widget
    }
}

void CountdownBase::updateProgress()
{
    if (running)
    {
        const float elapsed = elapsedSeconds();
        // With 9.4 s in total and 3.2 s elapsed, ceil(6.2) shows 7; past the end it shows 0 rather
        // than a negative number.
        label.setText (juce::String (std::max ((int)std::ceil (totalSeconds() - elapsed), 0)),
                       juce::dontSendNotification);
        ring.value = elapsed - delay;
    }
    else
    {
        // The delayed widget shows whole seconds rounded up (9.4 shows 10); the other shows the
        // duration as given, 9.4 as 9.4 and 10 as 10.
        label.setText (holdsDuringDelay ? juce::String ((int)std::ceil (duration))
                                        : juce::String::formatted ("%g", (double)duration),
                       juce::dontSendNotification);
        ring.value = 0.0f;
    }
    ring.repaint();
}

RoundCountdownTimerWidget::RoundCountdownTimerWidget (float seconds)
    : CountdownBase (seconds, std::nullopt)
{
}

RoundCountdownTimerWidgetWithIntialDelay::RoundCountdownTimerWidgetWithIntialDelay (float duration, float delay)
    : CountdownBase (duration, delay)
{
}
} // namespace sorvik::component
