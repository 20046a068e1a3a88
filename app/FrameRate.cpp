#include "app/FrameRate.h"

#include "ui/FrameTimer.h"

namespace sorvik::frameRate
{
int fillUnknownRefreshRates (juce::Array<juce::Displays::Display>& displays, double hz)
{
    int changed = 0;
    for (auto& display : displays)
    {
        if (display.verticalFrequencyHz.value_or (0.0) > 0.0)
            continue;
        display.verticalFrequencyHz = hz;
        ++changed;
    }
    return changed;
}

int applyWindowFrameRates()
{
    if (FrameTimer::framesDrawWindows())
    {
        FrameTimer::watchWindows();
        return 0;
    }
    // The desktop hands its displays out read-only; the object itself is not const, and
    // the refresh rate is the one field the framework reads only for the frame timers.
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()).displays;
    return fillUnknownRefreshRates (displays);
}
} // namespace sorvik::frameRate
