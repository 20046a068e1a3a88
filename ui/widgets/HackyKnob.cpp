#include "ui/widgets/HackyKnob.h"

#include <utility>

namespace sorvik::component
{
HackyKnob::~HackyKnob()
{
    stopTimer();
}

void HackyKnob::valueChanged (juce::Value& changed)
{
    if (decoupled && dragging && isMainValue (changed))
        return; // dropped, not kept for later
    Knob::valueChanged (changed);
}

void HackyKnob::startedDragging()
{
    // A timer left from an earlier drag must not end this one's hold.
    stopTimer();
    dragging = true;
}

void HackyKnob::stoppedDragging()
{
    startTimer (settleMilliseconds);
}

void HackyKnob::timerCallback()
{
    stopTimer();
    if (! std::exchange (dragging, false) || ! decoupled)
        return;

    // Show what the tree holds now, which may differ from the user's last value.
    if (auto* property = getProperty (0))
        Knob::valueChanged (property->getValueObject());
}
} // namespace sorvik::component
