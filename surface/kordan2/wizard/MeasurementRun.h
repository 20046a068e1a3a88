#pragma once

#include "surface/wizard/PageBinder.h"

#include <functional>
#include <optional>
#include <vector>

namespace sorvik::component::kordan2
{
/**
    One measurement of the interface (automatic gain or ambient noise) as the program
    follows it, polled every 200 ms from the tree values the page's timer keeps current.

    It ends only on a fresh transition: the progress must be seen below 100 after the
    start, then at exactly 100, and the result read at that moment must be a known
    success (0 or 2). A progress of 100 left over from an earlier measurement therefore
    never ends this one, and a result that cannot be read, or is 1 or anything unknown, is
    a failure. A measurement that has not ended by its time-out (two and a half times its
    countdown) ends as timed out. Everything is counted per measurement and reset by start().
*/
class MeasurementRun
{
public:
    enum class Poll
    {
        idle,      // not measuring
        skipped,   // one of the first five polls after the start (its first second)
        measuring, // no end yet
        succeeded,
        failed,
        timedOut,
    };

    /** The countdown the user sees, in seconds; the time-out follows from it. */
    explicit MeasurementRun (double countdownSeconds);

    void start();
    /** Forgets a measurement without an outcome. */
    void cancel() noexcept { measuring = false; }

    /**
        One poll. The progress as the tree holds it (nothing when unbound); the result is
        read only when the progress has just reached its end.
    */
    Poll poll (const std::optional<juce::var>& progress, const std::function<std::optional<juce::var>()>& readResult);

    bool isMeasuring() const noexcept { return measuring; }
    /** The progress has reached 22 since the start: from then on a clip counts on the sound test. */
    bool hasReachedStartProgress() const noexcept { return reachedStartProgress; }
    juce::uint32 getTimeoutMs() const noexcept { return timeoutMs; }

    /** Whether a result the interface reports is a success: exactly 0 or 2. */
    static bool isSuccess (const std::optional<juce::var>& result);

    /** The millisecond counter; tests put a clock of their own here. */
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

    static constexpr int skippedPolls = 5;
    static constexpr double startProgress = 22.0;

private:
    const juce::uint32 timeoutMs;
    juce::uint32 startedAt = 0;
    int polls = 0;
    bool measuring = false;
    bool progressSeenBelowEnd = false;
    bool reachedStartProgress = false;
};

/**
    The tree values a measurement changes on the interface (the gain it sets, the mute it
    lifts), taken before it starts and written back when it ends early or without success.
*/
class SavedValues
{
public:
    void save (const wizard::PageBinder& binder, const std::vector<ref::Path>& paths);
    /** Writes every saved value back once; later calls do nothing until the next save. */
    void restore (const wizard::PageBinder& binder);
    void forget() noexcept { saved.clear(); }
    bool empty() const noexcept { return saved.empty(); }

private:
    std::vector<std::pair<ref::Path, juce::var>> saved;
};

/**
    The layout of a measurement screen below its title: the 151-pixel countdown ring 135
    pixels down (less on a low area), the 160 x 30 button centred in the bottom 30 pixels.
*/
void layoutCountdownAndButton (juce::Rectangle<int> area, juce::Component& countdown, juce::Component& button);
} // namespace sorvik::component::kordan2
