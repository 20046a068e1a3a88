#pragma once

#include "ui/Panels.h"
#include "ui/widgets/RotaryMeter.h"

#include <functional>

namespace sorvik::component
{
/**
    A countdown: a ring that fills clockwise as the time passes, with the remaining whole
    seconds in its middle, and onFinished once the time is up. It counts from the moment
    it is started, and stops where it stands when its measurement's outcome is shown.
    Time comes from the millisecond counter (the clock), not from counting ticks, so a
    late tick shows the right number at once and the end comes on the first tick at or
    after it.
*/
class CountdownBase : public Component, public juce::Timer
{
public:
    /** Called once when the time is up; the widget stays as it is (not hidden, not reset). */
    std::function<void()> onFinished;

    /** Starts counting (again) from now, with a 50 ms tick. */
    void start();

    /** Stops where it stands: the ring and the seconds stay as they are, and onFinished is not called. */
    void stop();

    bool isRunning() const noexcept { return running; }

    void resized() override;
    void timerCallback() override;

    /** The millisecond counter; tests put a clock of their own here. */
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

    /** The seconds shown in the middle. */
    juce::String getShownText() const { return label.getText(); }
    /** How much of the ring is filled, 0 to 1. */
    float getRingProportion() const;

protected:
    explicit CountdownBase (float duration);

private:
    float elapsedSeconds() const;
    void updateProgress();

    /** The progress ring: an arc, 5 pixels thick on a radius of 72, clockwise from twelve o'clock. */
    RotaryMeter ring;
    juce::Label label;
    const float duration;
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
} // namespace sorvik::component
