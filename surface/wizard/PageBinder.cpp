/*
 * Finds the binder's properties by path: each search walks the indices in order, skips those with
 * no bound property, and takes the first whose path equals the one asked for. read, write and
 * holdsOwnValue all go through such a search, so an unbound path yields the fallback result rather
 * than an error, while withdrawCommands visits every bound index.
 */
#include "surface/wizard/PageBinder.h"

namespace sorvik::component::wizard
{
juce::Value* PageBinder::findBoundValue (const ref::Path& path) const
{
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (auto* property = getProperty (i); property != nullptr && paths[i] == path)
            return &property->getValueObject();
    return nullptr;
}

std::optional<juce::var> PageBinder::read (const ref::Path& path) const
{
    if (auto* value = findBoundValue (path))
        return value->getValue();
    return std::nullopt;
}

bool PageBinder::readBool (const ref::Path& path) const
{
    // An unbound path reads as false; a bound value goes through var's conversion to bool.
    return static_cast<bool> (read (path).value_or (false));
}

double PageBinder::readDouble (const ref::Path& path) const
{
    // An unbound path reads as 0.0; a bound value goes through var's conversion to double.
    return static_cast<double> (read (path).value_or (0.0));
}

bool PageBinder::write (const ref::Path& path, const juce::var& value) const
{
    auto* bound = findBoundValue (path);
    if (bound == nullptr)
        return false;
    *bound = value;
    return true;
}

void PageBinder::withdrawCommands (SRK::EditOwner setUp) const
{
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (auto* property = getProperty (i))
            property->withdraw (setUp);
}

bool PageBinder::holdsOwnValue (const ref::Path& path, SRK::EditOwner flow) const
{
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (auto* property = getProperty (i); property != nullptr && paths[i] == path)
            return property->holdsOwnValue (flow);
    return false;
}

std::optional<ref::Path> PageBinder::pathOf (const juce::Value& value) const
{
    // An index past the path list counts as not found, as does no index at all.
    if (const auto index = indexOf (value); index.has_value() && *index < paths.size())
        return paths[*index];
    return std::nullopt;
}
} // namespace sorvik::component::wizard
