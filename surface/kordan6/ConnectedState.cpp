/*
 * Appends the connected-state path to a strip's binding paths and keeps its position, so a changed
 * value can be matched to it by index. For example, a strip with one path gets index 1.
 */
#include "surface/kordan6/ConnectedState.h"

namespace sorvik::component::kordan6
{
void ConnectedState::declare (ref::ListeningPropertyBinder& strip, const ref::Path& statePath)
{
    strip.paths.push_back (strip.paths.front() / statePath);
    index = static_cast<int> (strip.paths.size()) - 1;
    value = 1;
}

std::optional<int> ConnectedState::stateOf (const ref::ListeningPropertyBinder& strip, const juce::Value& changed) const
{
    if (index < 0)
        return std::nullopt;
    const auto found = strip.indexOf (changed);
    if (! found || static_cast<int> (*found) != index)
        return std::nullopt;
    return static_cast<int> (changed.getValue());
}
} // namespace sorvik::component::kordan6
