/*
 * Checks how identities placed in a juce component hierarchy resolve their paths, are walked and
 * get bound to the sample tree. The fixture puts the page (Main) over a plain container holding
 * strip1 (Input1) with the Volume control. Beside it sits strip2 (Input2), holding a control that
 * climbs to Input1's PhantomPower. Binding then reaches the controls through the plain container.
 */
#include "tree/TreeSupport.h"

#include "tree/Binding.h"
#include "ui/ComponentIdentity.h"

#include <gtest/gtest.h>

using namespace tree_testing;
using sorvik::ref::ComponentIdentity;
using sorvik::ref::Path;
using sorvik::ref::Paths;

namespace
{
struct Panel : juce::Component, ComponentIdentity<>
{
    explicit Panel (const juce::Identifier& name)
        : ComponentIdentity<> (name)
    {
        setName (name.toString());
    }
};

struct Control : juce::Component, ComponentIdentity<sorvik::ref::ListeningPropertyBinder>
{
    explicit Control (Paths p)
        : ComponentIdentity<sorvik::ref::ListeningPropertyBinder> (std::move (p))
    {
    }
    // The binding calls this for each change of a bound value, so shown holds the latest value the
    // tree pushed.
    void valueChanged (juce::Value& v) override { shown = v.getValue(); }
    juce::var shown;
};

struct OnScreen : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    Memory memory;
    // Declared after memory, which the tree refers to, and after gui, which must exist before any
    // component.
    std::unique_ptr<tree::Group> root = makeSampleTree (memory);

    Panel page{id::Main};
    juce::Component container; // a plain component between two identities
    Panel strip1{id::Input1}, strip2{id::Input2};
    Control volume{Paths (id::Volume, true)};
    Control phantom{Paths{Path ({"..", "Input1", "PhantomPower"})}}; // a neighbour's property

    OnScreen()
    {
        page.addAndMakeVisible (container);
        container.addAndMakeVisible (strip1);
        strip1.addAndMakeVisible (volume);
        page.addAndMakeVisible (strip2);
        strip2.addAndMakeVisible (phantom);
    }
};
} // namespace

TEST_F (OnScreen, pathsResolveThroughTheComponentHierarchy)
{
    EXPECT_EQ (volume.getAbsolutePath(), Path ({id::Main, id::Input1, id::Volume}));

    // An explicit parent wins over the enclosing component.
    phantom.explicitParent = &strip1;
    // The ".." climbs from Input1 to Main before going down into Input1.
    EXPECT_EQ (phantom.getAbsolutePath(), Path ({id::Main, id::Input1, id::PhantomPower}));

    // Taken out of the hierarchy, a control has only its own path.
    strip1.removeChildComponent (&volume);
    // With no enclosing identity, the path is only the control's own.
    EXPECT_EQ (volume.getAbsolutePath(), Path ({id::Volume}));
}

TEST_F (OnScreen, walksVisitParentsBeforeChildrenInChildOrder)
{
    std::vector<juce::Component*> components;
    sorvik::ref::walkComponents (&page, [&] (juce::Component* c) { components.push_back (c); });
    // The walk is depth first, each parent before its children and children in the order they were
    // added. The plain container appears only in this walk.
    EXPECT_EQ (components, (std::vector<juce::Component*>{&page, &container, &strip1, &volume, &strip2, &phantom}));

    std::vector<sorvik::ref::Identity*> identities;
    sorvik::ref::walkComponentIdentities (&page, [&] (sorvik::ref::Identity* i) { identities.push_back (i); });
    EXPECT_EQ (identities, (std::vector<sorvik::ref::Identity*>{&page, &strip1, &volume, &strip2, &phantom}));

    identities.clear();
    sorvik::ref::walkIdentities (&page, [&] (sorvik::ref::Identity& i) { identities.push_back (&i); });
    EXPECT_EQ (identities, (std::vector<sorvik::ref::Identity*>{&page, &strip1, &volume, &strip2, &phantom}));
}

TEST_F (OnScreen, aBindingPassReachesControlsInsidePlainContainers)
{
    memory.phantom = true;
    // Pulling first loads the device values into the tree, so binding hands the controls 5 and
    // true.
    root->pullValues();
    tree::bindPropertiesToComponents (&page, root.get());

    EXPECT_EQ (static_cast<int> (volume.shown), 5);
    EXPECT_TRUE (static_cast<bool> (phantom.shown));

    memory.volume = 11;
    // The binding listens, so a second pull reaches the control without binding again.
    root->pullValues();
    EXPECT_EQ (static_cast<int> (volume.shown), 11);
}
