/*
 * Gives a control read access to its bound properties by index, with a void var or the caller's
 * fallback where nothing is bound. It also writes a user's value only when a property is bound
 * there and holds a different value.
 */
#include "ui/widgets/BoundControl.h"

namespace sorvik::component
{
juce::var BoundControl::boundValue (std::size_t index) const
{
    if (auto* property = getProperty (index))
        return property->getValueObject().getValue();
    return {};
}

double BoundControl::boundNumber (std::size_t index, double fallback) const
{
    if (auto* property = getProperty (index))
        return static_cast<double> (property->getValueObject().getValue());
    return fallback;
}

bool BoundControl::writeFromUser (std::size_t index, const juce::var& value)
{
    auto* property = getProperty (index);
    if (property == nullptr)
        return false;

    auto& target = property->getValueObject();
    if (target.getValue() == value)
        return false;

    target = value;
    return true;
}
} // namespace sorvik::component
