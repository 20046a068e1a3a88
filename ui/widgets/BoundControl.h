#pragma once

#include "ui/ComponentIdentity.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <utility>

namespace sorvik::component
{
/**
    The contract of a control that mirrors a tree property (index 0 of its paths) and
    writes it only on the user's own gesture: the value that arrives from the tree sets
    the control's state without notification, so it is never written back, and a write
    goes out only when the user has actually changed something. No clamping or rounding
    of the control reaches the tree or the device unless the user moved it.

    It is a listening binder placed in the component hierarchy; the control overrides
    valueChanged() once for the values at binding time and every later change.
*/
class BoundControl : public ref::ComponentIdentity<ref::ListeningPropertyBinder>
{
public:
    using ComponentIdentity::ComponentIdentity;

    /** The value of the property bound at the index; a void var when nothing is bound there. */
    juce::var boundValue (std::size_t index) const;

    /** The property at the index as a number, or the fallback when nothing is bound there. */
    double boundNumber (std::size_t index, double fallback) const;

    /**
        Writes a value the user chose into the property at the index. Nothing happens when
        no property is bound there or it already holds an equal value, so a repeated
        gesture does not notify the tree twice. True when the value was written.
    */
    bool writeFromUser (std::size_t index, const juce::var& value);

protected:
    /** The main property, or nullptr while nothing is bound at index 0. */
    ref::PropertyInterface* mainProperty() const { return getProperty (0); }

    /** The main property's value; a void var when nothing is bound. */
    juce::var mainValue() const { return boundValue (0); }

    /** Writes the main property; false when nothing is bound. */
    bool writeMainValue (const juce::var& value) const
    {
        auto* property = mainProperty();
        if (property == nullptr)
            return false;
        property->getValueObject() = value;
        return true;
    }

    /** Writes a switch's state unless the property already reads the same truth value. */
    void writeSwitchState (bool on) const
    {
        if (auto* property = mainProperty(); property != nullptr && (bool)property->getValueObject().getValue() != on)
            property->getValueObject() = on;
    }

    /** Shows a state that came from the tree: no click and no listener follows, so nothing is written back. */
    static void showState (juce::Button& button, bool on)
    {
        if (on != button.getToggleState())
            button.setToggleState (on, juce::dontSendNotification);
    }
};

/**
    A button that switches a boolean property: it shows the property's truth value
    (any non-zero number is on) and a click, which flips it, writes the new state unless
    the property already reads it. Without a bound property a click flips only the look.
*/
template <typename ButtonBase>
class BoundSwitch : public ButtonBase, public BoundControl
{
public:
    template <typename... ButtonArgs>
    BoundSwitch (ref::Paths paths, ButtonArgs&&... buttonArgs)
        : ButtonBase (std::forward<ButtonArgs> (buttonArgs)...)
        , BoundControl (std::move (paths))
    {
        this->setClickingTogglesState (true);
    }

    void clicked() override { writeSwitchState (this->getToggleState()); }
    void valueChanged (juce::Value& value) override { showState (*this, value.getValue()); }
};
} // namespace sorvik::component
