#pragma once

#include "tree/PropertyBinder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sorvik::ref
{
/** Depth-first pre-order walk: fn gets the component, then each child's subtree in child-list order. */
void walkComponents (juce::Component* start, const std::function<void (juce::Component*)>& fn);

/** The same walk over the identity's component, reporting only the components that are identities. */
void walkComponentIdentities (Identity* start, const std::function<void (Identity*)>& fn);

/** The nearest identity among the components enclosing the component (its parent outwards), or nullptr. */
Identity* findEnclosingComponentIdentity (const juce::Component* component);

/** Calls fn for each identity nested in the component with no other identity in between. */
void forEachNestedComponentIdentity (const juce::Component* component, const std::function<void (Identity&)>& fn);

/**
    Places an identity in the component hierarchy: its parent is the nearest enclosing
    component that is an identity, and binding walks the identities among its child
    components. A page, panel or control derives from a juce::Component (or any of its
    subclasses) and from this, over Identity or one of the property binders:

        class Knob : public juce::Slider,
                     public sorvik::ref::ComponentIdentity<sorvik::ref::ListeningPropertyBinder>

    Every identity that lives in a component should derive from this, so that both
    its own paths and those nested in it resolve through the hierarchy.
*/
template <typename IdentityBase = Identity>
class ComponentIdentity : public IdentityBase
{
public:
    using IdentityBase::IdentityBase;

    Identity* findEnclosingIdentity() const override { return findEnclosingComponentIdentity (component()); }

    void forEachNestedIdentity (const std::function<void (Identity&)>& fn) override
    {
        forEachNestedComponentIdentity (component(), fn);
    }

private:
    const juce::Component* component() const { return dynamic_cast<const juce::Component*> (this); }
};
} // namespace sorvik::ref
