/*
 * Builds a small device tree over one Memory struct, plus hand-wired identities for binding tests.
 * makeSampleTree wraps Memory fields in dev::Value adapters whose getters, setters and actions
 * bump counters, so a test can check how often the tree touched the device. Node fakes the
 * enclosing and nested links that the component hierarchy would supply, and nest wires them in
 * both directions. RecordingBinder appends each binding and value event to a log shared between
 * binders, so their order across binders is kept.
 */
#pragma once

#include "tree/Identifiers.h"
#include "tree/PropertyBinder.h"
#include "tree/TreeItems.h"

#include <string>
#include <vector>

namespace tree_testing
{
using namespace sorvik;

/** Device memory behind a small tree, with counters of what the adapters were asked. */
struct Memory
{
    int volume = 5;
    bool phantom = false;
    double level = -12.5;
    int rate = 48000;
    int gets = 0;
    int sets = 0;
    int actions = 0;
};

/**
    Main
      Input1: Volume (int), PhantomPower (bool), Level (double, read-only), AutoGain (action)
      Input2: Volume (int)
      HardwareBox: SampleRate (int)
*/
inline std::unique_ptr<tree::Group> makeSampleTree (Memory& m)
{
    // Both lambdas hold field by reference, so the two Volume properties built from m.volume read
    // and write the same int. The comma operator counts the call before returning or storing.
    auto intOf = [&m] (int& field)
    {
        return dev::Value<int, false> ([&m, &field] { return ++m.gets, field; },
                                       [&m, &field] (int x) { ++m.sets, field = x; });
    };
    auto input1 =
        tree::Group::make (id::Input1,
                           {
                               {id::Volume, intOf (m.volume)},
                               {id::PhantomPower, dev::Value<bool, false> ([&m] { return ++m.gets, m.phantom; },
                                                                           [&m] (bool x) { ++m.sets, m.phantom = x; })},
                               {id::Level, dev::Value<double, false> ([&m] { return ++m.gets, m.level; })},
                               {id::AutoGain, dev::Value<void, false> ([&m] { ++m.actions; })},
                           });
    auto input2 = tree::Group::make (id::Input2, {{id::Volume, intOf (m.volume)}});
    auto box = tree::Group::make (id::HardwareBox, {{id::SampleRate, intOf (m.rate)}});
    // Main gets an empty property list and the three groups as its children. The Memory must
    // outlive the returned tree, because every adapter refers to it.
    return tree::Group::make (id::Main, {}, {std::move (input1), std::move (input2), std::move (box)});
}

/** An identity placed by hand, as the component hierarchy would place it. */
template <typename Base = ref::Identity>
struct Node : Base
{
    using Base::Base;

    ref::Identity* findEnclosingIdentity() const override { return enclosing; }
    void forEachNestedIdentity (const std::function<void (ref::Identity&)>& fn) override
    {
        for (auto* n : nested)
            fn (*n);
    }

    ref::Identity* enclosing = nullptr;
    std::vector<ref::Identity*> nested;
};

// The links are raw pointers and are not owned, so both objects must outlive any walk over them.
// Nesting the same child twice lists it twice.
template <typename Parent, typename Child>
void nest (Parent& parent, Child& child)
{
    child.enclosing = &parent;
    parent.nested.push_back (&child);
}

/** A listening binder that writes down what binding and its values tell it. */
struct RecordingBinder : Node<ref::ListeningPropertyBinder>
{
    RecordingBinder (std::string binderName, ref::Paths p, std::vector<std::string>& sharedLog)
        : Node<ref::ListeningPropertyBinder> (std::move (p))
        , name (std::move (binderName))
        , log (sharedLog)
    {
    }

    // The call is logged before it is forwarded, and the base still binds the property.
    void bindProperty (ref::PropertyInterface* property, unsigned long index) override
    {
        log.push_back (name + " bind " + std::to_string (index));
        ListeningPropertyBinder::bindProperty (property, index);
    }
    void propertiesBound() override { log.push_back (name + " bound"); }
    void valueChanged (juce::Value& value) override
    {
        const auto index = indexOf (value);
        // A value whose index the binder does not know prints as "?".
        log.push_back (name + " value " + (index ? std::to_string (*index) : "?") + "=" +
                       value.toString().toStdString());
    }

    std::string name;
    std::vector<std::string>& log;
};
} // namespace tree_testing
