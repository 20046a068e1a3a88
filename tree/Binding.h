#pragma once

#include "PropertyBinder.h"
#include "TreeItems.h"

namespace sorvik::tree
{
/**
    A binding pass: walks the identities nested in root (root included) depth-first in
    pre-order and hands every property binder the properties its paths find in the
    tree, by path index, then calls its propertiesBound() and valueChanged() for each
    property found, in path order. Paths resolve against the binder's explicit parent
    or else its nearest enclosing identity; a path that finds no property (nothing, or
    a group) leaves its index unbound without an error. Binding the same components
    again binds the same properties, which changes nothing but repeats the hooks.
    Does nothing when either argument is null.
*/
void bindPropertiesToComponents (ref::Identity* root, Group* group);
} // namespace sorvik::tree
