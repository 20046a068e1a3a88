#include "surface/kordan6/wizard/CalibrationRun.h"

#include <cmath>

namespace sorvik::component::kordan6
{
namespace
{
    /** How long after its countdown a calibration may take to report. */
    constexpr double graceSeconds = 5.0;
} // namespace

CalibrationRun::CalibrationRun (double countdownSeconds)
    : timeoutMs (static_cast<juce::uint32> (std::lround ((countdownSeconds + graceSeconds) * 1000.0)))
{
}

void CalibrationRun::start (std::optional<int> statusNow)
{
    startedAt = clock();
    active = true;
    countdownOver = false;
    fresh = false;
    atStart = statusNow;
    latest = statusNow;
}

void CalibrationRun::observe (std::optional<int> status)
{
    if (! active)
        return;
    latest = status;
    if (status.has_value() && status != atStart)
        fresh = true;
}

CalibrationRun::Outcome CalibrationRun::poll()
{
    if (! active)
        return Outcome::pending;

    // A fresh status other than "running" is the interface's answer: 1 and 241 as they say,
    // anything else a failure it reports in a way the program does not know.
    if (countdownOver && fresh && latest.has_value() && *latest != statusRunning)
    {
        active = false;
        if (*latest == statusSucceeded)
            return Outcome::succeeded;
        return *latest == statusNoSignal ? Outcome::noSignal : Outcome::noResponse;
    }

    // Unsigned: the counter may wrap between the start and now.
    if (static_cast<juce::uint32> (clock() - startedAt) >= timeoutMs)
    {
        active = false;
        return Outcome::noResponse;
    }
    return Outcome::pending;
}

std::optional<int> statusOf (const std::optional<juce::var>& value)
{
    if (! value.has_value() || ! (value->isInt() || value->isInt64() || value->isDouble() || value->isBool()))
        return std::nullopt;
    return static_cast<int> (*value) & 0xff;
}
} // namespace sorvik::component::kordan6
