#pragma once

#include "ui/widgets/BoundControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::component
{
/**
    An on/off slide switch bound to a boolean property (index 0 of its paths): a pill
    track, filled while on and outlined while off, with a round thumb at its right or
    left end. A change from the tree only moves the thumb; a click writes.
*/
class CapsuleToggleButton : public BoundSwitch<juce::Button>
{
public:
    explicit CapsuleToggleButton (ref::Paths paths);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
} // namespace sorvik::component
