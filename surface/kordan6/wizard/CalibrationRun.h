#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>

namespace sorvik::component::kordan6
{
/**
    One calibration of an input (gain or noise level) as the wizard follows it, from its
    Start to its outcome, through the calibration status the interface reports.

    A result counts only when it is fresh: the status must have moved away from what it
    read at the Start, so a success (1) or a "no signal" (241) left over from an earlier
    run is no result of this one. The outcome is settled once the countdown has ended and
    a fresh status other than "running" (0) is there: 1 succeeds, 241 is no signal, any
    other is no response. No answer, a calibration still running or a status that cannot
    be read wait until the time-out, five seconds after the countdown, and end as no
    response.
*/
class CalibrationRun
{
public:
    enum class Outcome
    {
        pending,    // not settled yet (or no calibration runs)
        succeeded,  // a fresh 1
        noSignal,   // a fresh 241
        noResponse, // a fresh unknown status, or the time-out came first
    };

    static constexpr int statusRunning = 0;
    static constexpr int statusSucceeded = 1;
    static constexpr int statusNoSignal = 241;

    /** The countdown the user sees, in seconds; the time-out follows from it. */
    explicit CalibrationRun (double countdownSeconds);

    /** Starts a run; the status as it reads now is the one a result must differ from (nothing when unreadable). */
    void start (std::optional<int> statusNow);
    /** A status the interface reported after the start (nothing when unreadable). */
    void observe (std::optional<int> status);
    /** The countdown has ended: from now on a fresh result settles the run. */
    void countdownEnded() noexcept { countdownOver = true; }
    /** The outcome as it stands now; a settled run is over. */
    Outcome poll();
    /** Forgets a run without an outcome. */
    void cancel() noexcept { active = false; }

    /** From the start until the outcome. */
    bool isActive() const noexcept { return active; }
    juce::uint32 getTimeoutMs() const noexcept { return timeoutMs; }

    /** The millisecond counter; tests put a clock of their own here. */
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

private:
    const juce::uint32 timeoutMs;
    juce::uint32 startedAt = 0;
    bool active = false;
    bool countdownOver = false;
    bool fresh = false;
    std::optional<int> atStart, latest;
};

/** A status as the tree carries it, read as its low byte; nothing when it cannot be read. */
std::optional<int> statusOf (const std::optional<juce::var>& value);
} // namespace sorvik::component::kordan6
