/*
 * Keeps two views of a bound value apart. shownValue follows the tree without clamping, while the
 * framework slider receives a clamped copy silently. Only framework notifications, which come from
 * the user's gestures, write to path index 0, and only while the range is not collapsed.
 */
#include "ui/widgets/Slider.h"

#include <cmath>

namespace sorvik::component
{
Slider::Slider (ref::Paths paths)
    : BoundControl (std::move (paths))
{
}

void Slider::valueChanged (juce::Value& changed)
{
    // Changes at other indices are only listened to; they do not move the control.
    if (isMainValue (changed))
        showTreeValue (static_cast<double> (changed.getValue()));
}

void Slider::valueChanged()
{
    // A collapsed range, or one made of non-numbers, writes nothing.
    if (! (maximum > minimum))
        return;
    shownValue = getValue();
    repaint();
    writeFromUser (0, shownValue);
}

juce::Rectangle<int> Slider::calcSliderBounds (juce::Rectangle<int> localArea) const
{
    return localArea;
}

double Slider::proportionOfShownValue() const noexcept
{
    if (! (maximum > minimum) || ! std::isfinite (shownValue))
        return 0.0;
    // With a range of 0 to 10, a shown value of 15 gives 1.5 and -5 gives -0.5.
    return (shownValue - minimum) / (maximum - minimum);
}

void Slider::setBoundRange (double newMinimum, double newMaximum)
{
    minimum = newMinimum;
    maximum = newMaximum;
    // The framework needs a range it can divide by; a collapsed one only keeps it
    // working, since nothing is written from it.
    setRange (newMinimum, newMaximum > newMinimum ? newMaximum : newMinimum + 1.0, 0.0);
    setValue (newMinimum, juce::dontSendNotification);
    shownValue = newMinimum;
}

void Slider::showTreeValue (double value)
{
    shownValue = value;
    // A value that is not a number is put at the minimum's place, but shownValue still keeps it.
    setValue (std::isfinite (value) ? value : minimum, juce::dontSendNotification);
    repaint();
}

bool Slider::isMainValue (const juce::Value& changed) const
{
    const auto index = indexOf (changed);
    return index.has_value() && *index == 0;
}
} // namespace sorvik::component
