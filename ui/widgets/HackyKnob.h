#pragma once

#include "ui/widgets/Knob.h"

namespace sorvik::component
{
/**
    A knob that can be decoupled from its property while the user turns it. Decoupled,
    it drops the values that come back from the tree for index 0 from the start of a
    drag (or wheel turn) until 200 ms after its end, so a device that stores the value
    coarser than the knob moves it (whole ratios, for instance) cannot make it jump
    under the user's hand. When that settling time is over it shows the property's
    value again. Not decoupled, it is a plain knob.
*/
class HackyKnob : public Knob, private juce::Timer
{
public:
    using Knob::Knob;
    ~HackyKnob() override;

    /** Set by the owner after construction, before binding. */
    bool decoupled = false;

    void valueChanged (juce::Value& changed) override;
    using Knob::valueChanged;

    /** True from the start of a drag until the settling time after its end has passed. */
    bool isHoldingOffTreeValues() const noexcept { return dragging; }

    /** Ends the settling time at once, as its timer does when it fires. */
    void timerCallback() override;

    static constexpr int settleMilliseconds = 200;

private:
    void startedDragging() override;
    void stoppedDragging() override;

    bool dragging = false;
};
} // namespace sorvik::component
