/*
 * Follows a single measurement through its tree readings, saves and restores values, and lays out
 * the countdown screen. MeasurementRun turns each poll's progress and result into an outcome,
 * timing out after two and a half countdowns. SavedValues holds values to write back once.
 */
#include "surface/kordan2/wizard/MeasurementRun.h"

#include <cmath>

namespace sorvik::component::kordan2
{
namespace
{
    // A 5 s countdown gives lround(5 × 2.5 × 1000) = 12500 ms before the time-out.
    constexpr double timeoutPerCountdown = 2.5;
    constexpr double endProgress = 100.0;

    // Only numeric vars count; a string or bool yields nothing, which poll treats as no progress
    // yet and isSuccess as a failure.
    std::optional<double> number (const std::optional<juce::var>& v)
    {
        if (! v.has_value() || ! (v->isInt() || v->isInt64() || v->isDouble()))
            return std::nullopt;
        return static_cast<double> (*v);
    }
} // namespace

MeasurementRun::MeasurementRun (double countdownSeconds)
    : timeoutMs (static_cast<juce::uint32> (std::lround (countdownSeconds * timeoutPerCountdown * 1000.0)))
{
}

void MeasurementRun::start()
{
    startedAt = clock();
    polls = 0;
    measuring = true;
    progressSeenBelowEnd = false;
    reachedStartProgress = false;
}

bool MeasurementRun::isSuccess (const std::optional<juce::var>& result)
{
    const auto r = number (result);
    return r.has_value() && (*r == 0.0 || *r == 2.0);
}

MeasurementRun::Poll MeasurementRun::poll (const std::optional<juce::var>& progress,
                                           const std::function<std::optional<juce::var>()>& readResult)
{
    if (! measuring)
        return Poll::idle;

    // Unsigned: the counter may wrap between the start and now.
    if (static_cast<juce::uint32> (clock() - startedAt) >= timeoutMs)
    {
        measuring = false;
        return Poll::timedOut;
    }

    // The time-out is checked before the skip, so even a skipped poll can end the run.
    if (polls < skippedPolls)
    {
        ++polls;
        return Poll::skipped;
    }

    const auto p = number (progress);
    if (! p.has_value())
        return Poll::measuring;
    if (*p >= startProgress)
        reachedStartProgress = true;
    if (*p < endProgress)
    {
        progressSeenBelowEnd = true;
        return Poll::measuring;
    }
    // Progress 100 on the first counted poll stays measuring until a value below 100 is seen; a
    // value above 100 never ends the run, which then times out.
    if (*p != endProgress || ! progressSeenBelowEnd)
        return Poll::measuring; // not the end, or an end left over from before the start

    measuring = false;
    // With no callback the result is empty, which counts as a failure.
    return isSuccess (readResult ? readResult() : std::nullopt) ? Poll::succeeded : Poll::failed;
}

void SavedValues::save (const wizard::PageBinder& binder, const std::vector<ref::Path>& paths)
{
    // A path the binder cannot read is left out, so nothing is written back for it.
    saved.clear();
    for (const auto& path : paths)
        if (auto value = binder.read (path))
            saved.emplace_back (path, *value);
}

void SavedValues::restore (const wizard::PageBinder& binder)
{
    for (const auto& [path, value] : saved)
        binder.write (path, value);
    saved.clear();
}

void layoutCountdownAndButton (juce::Rectangle<int> area, juce::Component& countdown, juce::Component& button)
{
    const int x = area.getX();
    const int y = area.getY();
    const int w = area.getWidth();
    const int h = area.getHeight();
    // With h = 200: t = 135 and m = 30, so the ring starts 135 px down and the button 170 px down,
    // in the bottom 30 px.
    const int t = std::min (h, 135);
    const int m = std::min (h - t, 30);
    countdown.setBounds (x + (w - 151) / 2, y + t, 151, 151);
    button.setBounds (x + (w - 160) / 2, y + h - m - (30 - m) / 2, 160, 30);
}
} // namespace sorvik::component::kordan2
