#pragma once

#include "ui/LookAndFeelHooks.h"
#include "ui/widgets/BoundControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::component
{
/**
    The bound slider base of the knobs and faders. The property at path index 0 is the
    slider's value: the user's drags, wheel turns, keys and resets write it into the
    tree, and every change of the property moves the control.

    The control mirrors the property instead of sharing its value: the framework slider
    clamps a shared value to its range and writes the clamped number back, which would
    send a value the user never chose to the device. Here the shown value is the
    property's own, unclamped, and only the user's gestures write.

    The look and feel lays subclasses out through calcSliderBounds, without a text box.
*/
class Slider : public juce::Slider, public BoundControl, public SliderBounds
{
public:
    explicit Slider (ref::Paths paths);

    /** Shows a property value of index 0 as it is; other indices are only listened to. */
    void valueChanged (juce::Value& changed) override;

    /** The framework's hook for a change with notification: a user gesture, written to index 0. */
    void valueChanged() override;

    /** The area the framework maps drags onto; the whole given area unless a subclass says otherwise. */
    juce::Rectangle<int> calcSliderBounds (juce::Rectangle<int> localArea) const override;

    /** The value the control shows: the property's, unclamped, or the user's last one when unbound. */
    double getShownValue() const noexcept { return shownValue; }

    /** The shown value as a proportion of the range: 0 at the minimum, 1 at the maximum, beyond outside. */
    double proportionOfShownValue() const noexcept;

    double getMinimum() const noexcept { return minimum; }
    double getMaximum() const noexcept { return maximum; }

protected:
    /**
        Sets a continuous range and puts the control at its minimum without notification.
        A range whose maximum is not above its minimum shows every value at the minimum's
        place and writes nothing.
    */
    void setBoundRange (double newMinimum, double newMaximum);

    /** Follows a value from the tree: shown as it is, the framework slider set (clamped) silently. */
    void showTreeValue (double value);

    /** True when the changed value is the one bound at index 0. */
    bool isMainValue (const juce::Value& changed) const;

private:
    double minimum = 0.0;
    double maximum = 1.0;
    double shownValue = 0.0;
};
} // namespace sorvik::component
