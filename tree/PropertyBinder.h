#pragma once

#include "Identity.h"

#include "device/ProgramEdits.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

namespace sorvik::ref
{
/** What a control sees of a tree property: its value, and for an action the withdrawal of what it posted. */
class PropertyInterface
{
public:
    virtual ~PropertyInterface() = default;
    virtual juce::Value& getValueObject() = 0;
    /**
        Takes back what a flow wrote through the property and the device has not been sent yet: the command an
        action posted, or the flow's own value of a field (see dev::ValueInterface::withdraw).
    */
    virtual void withdraw (SRK::EditOwner /*flow*/) {}
    /** Whether the flow's own value written through the property still waits to reach the device. */
    virtual bool holdsOwnValue (SRK::EditOwner /*flow*/) const { return false; }
};

/**
    An identity whose paths name tree properties. A binding pass hands it the property
    found for each path, by the path's index, then calls propertiesBound() and then
    valueChanged() once for each property it was given, in path order.
*/
class PropertyBinder : public Identity
{
public:
    using Identity::Identity;

    virtual void bindProperty (PropertyInterface* property, unsigned long index) = 0;
    virtual void propertiesBound() {}
    virtual void valueChanged (juce::Value& value) { juce::ignoreUnused (value); }
};

/**
    A binder that keeps its properties by index (null where a path found nothing) and
    listens to their values. A control overrides valueChanged() once: it serves both as
    the binding hook and as the value listener's callback, so the control updates from
    one place for the values at binding time and for every later change.
*/
class ListeningPropertyBinder : public PropertyBinder, public juce::Value::Listener
{
public:
    using PropertyBinder::PropertyBinder;
    ~ListeningPropertyBinder() override;

    void bindProperty (PropertyInterface* property, unsigned long index) override;
    void valueChanged (juce::Value& value) override = 0;

    /** The property bound at the index, or nullptr. */
    PropertyInterface* getProperty (std::size_t index) const;
    /** The index whose property's value shares the given value's source. */
    std::optional<std::size_t> indexOf (const juce::Value& value) const;

protected:
    std::vector<PropertyInterface*> properties;
};
} // namespace sorvik::ref
