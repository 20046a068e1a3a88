#pragma once

#include "Path.h"

#include <functional>

namespace sorvik::ref
{
/**
    What a page, panel, control or editor carries to take part in the tree: its paths
    and an optional explicit parent. Relative paths resolve against the explicit parent
    or else the nearest enclosing identity.

    How identities nest is not the tree's business: the layer that places them (the
    component hierarchy on screen, see ui/ComponentIdentity.h) answers the two
    hierarchy questions below. An identity that answers neither stands alone.
*/
class Identity
{
public:
    Identity() = default;
    Identity (const juce::Identifier& name, bool isRelative = true, Identity* parent = nullptr);
    explicit Identity (Path path, Identity* parent = nullptr);
    explicit Identity (Paths allPaths, Identity* parent = nullptr);
    virtual ~Identity() = default;

    /** The first path resolved against the parent identity's absolute path. */
    Path getAbsolutePath() const;

    /** The explicit parent if set, else the nearest enclosing identity, else nullptr. */
    Identity* getParentIdentity() const;

    /** The nearest identity that encloses this one where it is placed, or nullptr. */
    virtual Identity* findEnclosingIdentity() const { return nullptr; }

    /**
        Calls fn for each nearest nested identity, in placement order: the identities
        inside this one with no other identity between them and this one.
    */
    virtual void forEachNestedIdentity (const std::function<void (Identity&)>& fn) { juce::ignoreUnused (fn); }

    /** The first path names this identity within its parent; binders bind one property per path. */
    Paths paths;
    /** Resolve against this one instead of the enclosing identity (not owned). */
    Identity* explicitParent = nullptr;
};

/** Calls fn with the identity and then, depth-first in pre-order, with every identity nested in it. */
void walkIdentities (Identity* start, const std::function<void (Identity&)>& fn);
} // namespace sorvik::ref
