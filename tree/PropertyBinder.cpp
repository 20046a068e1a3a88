/*
 * Keeps a listening binder's properties in a vector indexed by path index. The binder is kept
 * registered as a listener on each bound value, and it unregisters when a slot is replaced or when
 * the binder is destroyed.
 */
#include "PropertyBinder.h"

namespace sorvik::ref
{
ListeningPropertyBinder::~ListeningPropertyBinder()
{
    for (auto* property : properties)
        if (property != nullptr)
            property->getValueObject().removeListener (this);
}

void ListeningPropertyBinder::bindProperty (PropertyInterface* property, unsigned long index)
{
    // New slots are filled with nullptr, so indexes whose paths found nothing read as unbound.
    if (properties.size() <= index)
        properties.resize (index + 1, nullptr);

    auto*& slot = properties[index];
    // Rebinding the same property changes nothing and leaves the listener registration as it is.
    if (slot == property)
        return;

    // The old value's listener is removed first, so a replaced property stops calling
    // valueChanged.
    if (slot != nullptr)
        slot->getValueObject().removeListener (this);
    slot = property;
    if (slot != nullptr)
        slot->getValueObject().addListener (this);
}

PropertyInterface* ListeningPropertyBinder::getProperty (std::size_t index) const
{
    return index < properties.size() ? properties[index] : nullptr;
}

std::optional<std::size_t> ListeningPropertyBinder::indexOf (const juce::Value& value) const
{
    // Matching by shared source lets a Value copy passed to valueChanged still find its index; the
    // first match wins.
    for (std::size_t i = 0; i < properties.size(); ++i)
        if (properties[i] != nullptr && properties[i]->getValueObject().refersToSameSourceAs (value))
            return i;
    return std::nullopt;
}
} // namespace sorvik::ref
