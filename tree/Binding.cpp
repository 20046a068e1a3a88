/*
 * Implements the binding pass declared in Binding.h: walkIdentities visits every identity under
 * root, and each one that is a property binder resolves its paths against the group before its
 * hooks run.
 */
#include "Binding.h"

namespace sorvik::tree
{
namespace
{
    void bind (ref::PropertyBinder& binder, Group& group)
    {
        const auto* parent = binder.getParentIdentity();
        // With no parent, the paths are joined onto an empty path and are used as they stand.
        const auto parentPath = parent != nullptr ? parent->getAbsolutePath() : ref::Path{};

        std::vector<Property*> bound;
        unsigned long index = 0;
        for (const auto& path : binder.paths)
        {
            if (auto* property = findProperty (&group, parentPath / path))
            {
                binder.bindProperty (property, index);
                bound.push_back (property);
            }
            // The index advances for every path, whether or not a property was found, so index i
            // always belongs to paths[i].
            ++index;
        }

        // The hooks run only after every path is bound, so a hook can look at all of the binder's
        // properties.
        binder.propertiesBound();
        for (auto* property : bound)
            binder.valueChanged (property->getValueObject());
    }
} // namespace

void bindPropertiesToComponents (ref::Identity* root, Group* group)
{
    if (root == nullptr || group == nullptr)
        return;

    ref::walkIdentities (root,
                         [group] (ref::Identity& identity)
                         {
                             if (auto* binder = dynamic_cast<ref::PropertyBinder*> (&identity))
                                 bind (*binder, *group);
                         });
}
} // namespace sorvik::tree
