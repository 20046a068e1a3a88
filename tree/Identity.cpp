/*
 * Resolves where an identity sits in the tree. getAbsolutePath joins the first path onto the
 * parent's absolute path, recursing up the explicit or enclosing parents. walkIdentities recurses
 * through whatever nested identities the placing layer reports.
 */
#include "Identity.h"

namespace sorvik::ref
{
Identity::Identity (const juce::Identifier& name, bool isRelative, Identity* parent)
    : paths (name, isRelative)
    , explicitParent (parent)
{
}

Identity::Identity (Path path, Identity* parent)
    : paths{std::move (path)}
    , explicitParent (parent)
{
}

Identity::Identity (Paths allPaths, Identity* parent)
    : paths (std::move (allPaths))
    , explicitParent (parent)
{
}

Path Identity::getAbsolutePath() const
{
    if (paths.empty())
        return {};

    const auto& first = paths.front();
    // An absolute first path is final, and the parent is never asked.
    if (! first.relative)
        return first;

    if (const auto* parent = getParentIdentity())
        return parent->getAbsolutePath() / first;
    // With no parent, the path comes back still marked relative.
    return first;
}

Identity* Identity::getParentIdentity() const
{
    return explicitParent != nullptr ? explicitParent : findEnclosingIdentity();
}

void walkIdentities (Identity* start, const std::function<void (Identity&)>& fn)
{
    if (start == nullptr)
        return;
    fn (*start);
    start->forEachNestedIdentity ([&fn] (Identity& nested) { walkIdentities (&nested, fn); });
}
} // namespace sorvik::ref
