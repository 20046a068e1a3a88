#pragma once

#include "tree/PropertyBinder.h"

#include <optional>

namespace sorvik::component::kordan6
{
/**
    A strip's connected state: one extra property (Aux in's jack, the phone of the mobile
    channels) whose value 1 shows the strip's controls; every other value shows a plug
    picture in their place. The strip appends the property's path to its own, so the
    tree's binding pass binds it and reports its value like any other.
*/
class ConnectedState
{
public:
    /** Appends the strip's first path joined with statePath (an absolute one stands alone); hidden until a value comes.
     */
    void declare (ref::ListeningPropertyBinder& strip, const ref::Path& statePath);

    /** Whether a state is declared. */
    bool isDeclared() const noexcept { return index >= 0; }

    /**
        The state a changed value carries when it is the connected-state property's (a
        bool reads 0 or 1); nothing for any other value or while no state is declared.
    */
    std::optional<int> stateOf (const ref::ListeningPropertyBinder& strip, const juce::Value& changed) const;

    /** Whether the controls show in a state. */
    bool showsControls (int state) const noexcept { return state == value; }

private:
    int index = -1;
    int value = 0;
};
} // namespace sorvik::component::kordan6
