#pragma once

#include "ui/widgets/BoundControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <type_traits>

namespace sorvik::component
{
/**
    A round radio button standing for one value of an enumerated property (index 0 of
    its paths): it is selected while the property holds its value, and a click stores
    its value. Every button bound to the same property follows that write, so exactly
    one of a group shows selected. Without a bound property clicks do nothing.
*/
class CircleRadioButton : public juce::Button, public BoundControl
{
public:
    void clicked() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void valueChanged (juce::Value& value) override;

    int getValue() const noexcept { return value; }

protected:
    CircleRadioButton (ref::Paths paths, int value);

private:
    int value;
};

/** The radio button of one enumerator of E. */
template <typename E>
class EnumCircleRadioButton : public CircleRadioButton
{
public:
    static_assert (std::is_enum_v<E>);

    EnumCircleRadioButton (ref::Paths paths, E enumerator)
        : CircleRadioButton (std::move (paths), static_cast<int> (enumerator))
    {
    }
};
} // namespace sorvik::component
