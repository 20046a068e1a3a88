/*
 * Carries the timer's state from tick to tick: start records the opening rate, tick turns each
 * reading into actions against what was last handled, and the update check counts down once from
 * its arming.
 */
#include "surface/kordan2/TimerDecisions.h"

namespace sorvik::component::kordan2
{
bool TimerDecisions::start (std::uint32_t sampleRate) noexcept
{
    lastHandledRate = sampleRate;
    return sampleRate == highRate;
}

bool TimerDecisions::updateCheckDue() noexcept
{
    // An unarmed or spent countdown sits at 0 and stays there, so the check fires only on the tick
    // that takes it from 1 to 0.
    if (countdown < 1)
        return false;
    return --countdown == 0;
}

TickActions TimerDecisions::tick (const TickReadings& r) noexcept
{
    TickActions a;
    a.bringWindowToFront = r.customButtonPressed && r.customShortAction == 0;

    if (! overlayShown && r.interfaceMeasurement == 1)
    {
        overlayShown = true;
        a.measurementOverlay = true;
    }
    else if (overlayShown && r.interfaceMeasurement == 0)
    {
        overlayShown = false;
        a.measurementOverlay = false;
    }

    // Only the side of 96 kHz matters: a move between two other rates is no lock change.
    const bool high = r.sampleRate == highRate;
    if (high != (lastHandledRate == highRate))
    {
        lastHandledRate = r.sampleRate;
        a.highRateLock = high;
    }
    return a;
}
} // namespace sorvik::component::kordan2
