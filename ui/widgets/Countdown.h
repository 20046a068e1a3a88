#pragma once

#include "ui/Panels.h"
#include "ui/widgets/RotaryMeter.h"

#include <functional>
#include <optional>

namespace sorvik::component
{
/**
    What both countdown widgets share: a ring that fills clockwise as the time passes,
    with the remaining whole seconds in its middle, and onFinished once the time is up.
    Once started it runs to its end. Time comes from the millisecond counter (the clock),
    not from counting ticks, so a late tick shows the right number at once and the end
    comes on the first tick at or after it.
*/
class CountdownBase : public Component, public juce::Timer
{
public:
    /** Called once when the time is up; the widget stays as it is (not hidden, not reset). */
    std::function<void()> onFinished;

    /** Starts counting (again) from now, with a 50 ms tick. */
    void start();

    bool isRunning() const noexcept { return running; }
    /** How long it runs from its start to its end: an initial delay and the duration. */
    float totalSeconds() const noexcept { return delay + duration; }

    void resized() override;
    void timerCallback() override;

    /** The millisecond counter; tests put a clock of their own here. */
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

    /** The seconds shown in the middle. */
    juce::String getShownText() const { return label.getText(); }
    /** How much of the ring is filled, 0 to 1. */
    float getRingProportion() const;

protected:
    /**
        With an initial delay, the widget holds still for the delay after its start (it
        shows the duration rounded up to whole seconds and an empty ring), then counts the
        duration down; without one it counts from its start.
    */
    CountdownBase (float duration, std::optional<float> initialDelay);

private:
    float elapsedSeconds() const;
    void updateProgress();

    /** The progress ring: an arc, 5 pixels thick on a radius of 72, clockwise from twelve o'clock. */
    RotaryMeter ring;
    juce::Label label;
    const float duration;
    const float delay;
    const bool holdsDuringDelay;
    bool running = false;
    juce::uint32 startTime = 0;
    juce::uint32 currentTime = 0;
};

/** A countdown that counts from the moment it is started. */
class RoundCountdownTimerWidget : public CountdownBase
{
public:
    explicit RoundCountdownTimerWidget (float seconds);
};

/**
    A countdown that holds still for an initial delay after it is started, showing the
    duration rounded up and an empty ring, and then counts the duration down: 9.4 s after
    2.6 s shows 10 for the first 2.6 s and ends 12 s after its start.
*/
class RoundCountdownTimerWidgetWithIntialDelay : public CountdownBase
{
public:
    RoundCountdownTimerWidgetWithIntialDelay (float duration, float delay);
};
} // namespace sorvik::component
