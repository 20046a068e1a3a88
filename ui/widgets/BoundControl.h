#pragma once

#include "ui/ComponentIdentity.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

namespace sorvik::component
{
/**
    What every bound control of the library shares: it finds its place in the tree
    through the component hierarchy, keeps its properties by path index and listens to
    them, and writes only on the user's own gesture.

    A control follows a value that comes from the tree by setting its own state without
    notification, so that value is never written back: no clamping or rounding of the
    control reaches the tree or the device unless the user moved the control.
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
};
} // namespace sorvik::component
