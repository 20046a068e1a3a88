/*
 * Finds identities through the component hierarchy. The walk is depth-first pre-order;
 * walkComponentIdentities filters it down to identities. Lookups upward start at the parent, and
 * nested lookups downward stop at the first identity on each branch, so each identity sees only
 * its direct identity neighbours.
 */
#include "ComponentIdentity.h"

namespace sorvik::ref
{
void walkComponents (juce::Component* start, const std::function<void (juce::Component*)>& fn)
{
    if (start == nullptr)
        return;
    fn (start);
    for (auto* child : start->getChildren())
        walkComponents (child, fn);
}

void walkComponentIdentities (Identity* start, const std::function<void (Identity*)>& fn)
{
    // An identity that is not a component has no children to walk and is reported alone.
    if (auto* component = dynamic_cast<juce::Component*> (start))
    {
        walkComponents (component,
                        [&fn] (juce::Component* c)
                        {
                            if (auto* identity = dynamic_cast<Identity*> (c))
                                fn (identity);
                        });
    }
    else if (start != nullptr)
    {
        fn (start);
    }
}

Identity* findEnclosingComponentIdentity (const juce::Component* component)
{
    // Starting at the parent keeps the component itself from being returned.
    for (auto* c = component != nullptr ? component->getParentComponent() : nullptr; c != nullptr;
         c = c->getParentComponent())
        if (auto* identity = dynamic_cast<Identity*> (c))
            return identity;
    return nullptr;
}

void forEachNestedComponentIdentity (const juce::Component* component, const std::function<void (Identity&)>& fn)
{
    if (component == nullptr)
        return;
    for (auto* child : component->getChildren())
    {
        // No recursion into an identity: what it holds belongs to it, not to this component.
        if (auto* identity = dynamic_cast<Identity*> (child))
            fn (*identity);
        else
            forEachNestedComponentIdentity (child, fn);
    }
}
} // namespace sorvik::ref
