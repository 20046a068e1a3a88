#pragma once

#include "PropertyBinder.h"
#include "ValueAdapter.h"

#include <juce_data_structures/juce_data_structures.h>

#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace sorvik::tree
{
/** A group or a property of the tree. */
class Item
{
public:
    virtual ~Item() = default;
    virtual bool mightContainSubItems() const = 0;
    virtual juce::Identifier Id() const = 0;
    /** The item at the path, matching the element at the cursor's position, or nullptr. */
    virtual Item* findItem (ref::PathRef at) = 0;
    virtual juce::String getDisplayText() const { return Id().toString(); }
};

/** Refreshes values from device memory. */
class ValuePuller
{
public:
    virtual ~ValuePuller() = default;
    virtual void pullValues() = 0;
};

/**
    A leaf of the tree: a named value whose content comes from, and goes to, device
    memory through its adapter. Its value is its entry in the enclosing group's value
    tree and notifies synchronously: a write reaches the adapter, and every control
    bound to the value, within the same call.
*/
class Property final : public Item, private juce::Value::Listener, public ValuePuller, public ref::PropertyInterface
{
public:
    Property (const juce::Identifier& name, juce::Value treeValue, std::unique_ptr<dev::ValueInterface> valueAdapter);
    ~Property() override;

    bool mightContainSubItems() const override { return false; }
    juce::Identifier Id() const override { return id; }
    Item* findItem (ref::PathRef at) override;
    juce::Value& getValueObject() override { return value; }
    void withdraw (SRK::EditOwner flow) override { adapter->withdraw (flow); }
    bool holdsOwnValue (SRK::EditOwner flow) const override { return adapter->holdsOwnValue (flow); }
    /**
        Takes the adapter's value when it differs from the stored one, unless a write of it waits to reach the device
        (not sent yet, and no attempt that should have carried it has failed).
    */
    void pullValues() override;

    /** The value as the tree holds it; the adapter is not read. */
    juce::var getStoredValue() const { return value.getValue(); }
    bool isReadOnly() const { return adapter->readonly(); }
    /** Whether the adapter can tell that the device's value moved between its last two reads. */
    bool isCheckable() const { return adapter->checkable(); }
    /** False for an adapter that cannot tell. */
    bool isValueChanged() const { return adapter->checkable() && adapter->isValueChanged(); }
    /** The value nearest to the given one that the device stores, as the property reads it back (see the adapter's). */
    juce::var nearestStored (const juce::var& v) const { return adapter->nearestStored (v); }
    /**
        Hands the value the tree holds to the setter, although it did not change: for a member of a bulk write whose
        field another member's setter wrote meanwhile (see ScopedMemberWrite). Nothing for a read-only property, an
        action or a void value.
    */
    void writeAgain();

private:
    /** Passes a changed value on to the adapter unless it is read-only or no change of what was exchanged. */
    void valueChanged (juce::Value& changed) override;

    juce::Identifier id;
    juce::Value value;
    std::unique_ptr<dev::ValueInterface> adapter;
    juce::var exchanged; // last written to the adapter or pulled from it
};

/**
    An inner node: its properties, then its child groups, mirrored in a value tree whose
    type is the group's name, whose properties hold the property values and whose
    children are the child groups' trees. Trees are built bottom-up, children first.

    The group is the one listener of its value tree: a write that comes through the tree
    (a preset, a queued write) reaches the property's value from here, and a property's
    own value writes the tree without coming back. One listener per tree keeps a change
    cheap: the framework copies its listener list, on every change, for a tree that has
    more than one.
*/
class Group final : public Item, public ValuePuller, private juce::ValueTree::Listener
{
public:
    /**
        One property to create: its name and its adapter, moved into an object of the
        adapter's own type.
    */
    struct PropertyItemDefinition
    {
        template <typename Adapter>
        requires std::derived_from<std::decay_t<Adapter>, dev::ValueInterface>
        PropertyItemDefinition (const juce::Identifier& propertyName, Adapter&& adapter)
            : name (propertyName)
            , value (std::make_unique<std::decay_t<Adapter>> (std::forward<Adapter> (adapter)))
        {
        }

        /**
            This definition, whose setter also writes the field that the sibling property of that name reads (a mix
            bus's volume switches the maximizer that its Enabled shows): a bulk write of both ends with the sibling as
            the write holds it (see ScopedMemberWrite). An unknown name throws when the group is made.
        */
        PropertyItemDefinition alsoWritingFieldOf (const juce::Identifier& sibling) &&
        {
            overwrites = sibling;
            return std::move (*this);
        }

        juce::Identifier name;
        mutable std::unique_ptr<dev::ValueInterface> value; // given up to the property
        juce::Identifier overwrites;                        // none, or the sibling of alsoWritingFieldOf
    };

    /** A child group handed to its parent's constructor. */
    struct ChildGroup
    {
        ChildGroup (std::unique_ptr<Group> g)
            : group (std::move (g))
        {
        }
        mutable std::unique_ptr<Group> group; // adopted by the parent
    };

    /** Reads each adapter once for the first values; no setter runs and no listener is called. */
    Group (const juce::Identifier& name, std::initializer_list<PropertyItemDefinition> properties,
           std::initializer_list<ChildGroup> children = {});
    ~Group() override;

    static std::unique_ptr<Group> make (const juce::Identifier& name,
                                        std::initializer_list<PropertyItemDefinition> properties,
                                        std::initializer_list<ChildGroup> children = {});

    bool mightContainSubItems() const override { return true; }
    juce::Identifier Id() const override { return tree.getType(); }
    Item* findItem (ref::PathRef at) override;
    /**
        Pulls every property, then every child group, in order: each property takes its
        adapter's value where it differs, unless its own write still waits for the device's
        answer (a written action goes back to void, so that the same write runs it again).
    */
    void pullValues() override;

    juce::String getUniqueName() const { return getDisplayText(); }
    juce::var getDragSourceDescription() const { return getDisplayText(); }

    /** The group's value tree (a handle: writes land in the shared tree). */
    juce::ValueTree getTree() const { return tree; }

    int getNumSubItems() const noexcept { return static_cast<int> (subItems.size()); }
    Item* getSubItem (int index) const;

private:
    class Slot;

    /** A write that came through the value tree: the property's value tells its listeners. */
    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& name) override;
    /** After the setter of the property at index ran in a member write: the siblings whose field it wrote. */
    void writeOverwrittenAgain (std::size_t index);
    Property& propertyAt (std::size_t index) const;

    /** A property whose setter writes the field another one reads, by their indices among the properties. */
    struct Overwrite
    {
        std::size_t writer, reader;
    };

    juce::ValueTree tree;
    std::vector<Slot*> slots;                    // the properties' places in the tree, kept alive by their values
    std::vector<std::unique_ptr<Item>> subItems; // the properties first, in the order of their slots
    std::vector<ValuePuller*> pullers;           // the sub-items, in order
    std::vector<Overwrite> overwrites;           // mostly none
};

/**
    While it lives on this thread, the members of one object are being written into one group's tree, one after
    another: a preset's payload (serialize::writeDynamicObjectValuesIntoValueTree).

    The tree hands a member to its setter only where it differs from the property's value. A setter that also writes
    another member's field (PropertyItemDefinition::alsoWritingFieldOf: a mix bus's Volume switches the maximizer that
    its Enabled reads) would then leave that member as the setter made it, where the write holds it as the property
    showed it before. So right after such a setter ran, the group hands the other member to its own setter again,
    where the write holds it and the property already holds that value (written earlier in the object, or equal all
    along); a member held with another value reaches its setter by its own write, later in the object. Either way the
    member ends as the write holds it. A member the write does not hold stays as the first setter left it, as after
    the user's turn of a knob; the user's edits never come this way.

    Only these equal members are handed to their setters, not every one: a setter given the value its property reads
    may still write the device (a volume of 3 with the maximizer off switches it on), and a write sends nothing that
    it does not hold. Handed again, such a member's setter puts back what the interface holds where the write holds
    that, and nothing goes out for it.
*/
class ScopedMemberWrite
{
public:
    /** The value the write leaves in the tree under a property's name, or nothing where it holds none for it. */
    using HeldValue = std::function<std::optional<juce::var> (const juce::Identifier&)>;

    ScopedMemberWrite (juce::ValueTree groupTree, HeldValue held);
    ~ScopedMemberWrite();

    ScopedMemberWrite (const ScopedMemberWrite&) = delete;
    ScopedMemberWrite& operator= (const ScopedMemberWrite&) = delete;

private:
    friend class Group;

    /** The innermost write of this thread, or null. */
    static const ScopedMemberWrite* running() noexcept;

    juce::ValueTree tree;
    HeldValue heldValue;
    const ScopedMemberWrite* outer; // a write of the parent's object, whose child object this one writes
};

/** Lookup from the root group: the item, group or property at the absolute path, or nullptr. */
Item* findItem (Group* root, const ref::Path& path);
Group* findGroup (Group* root, const ref::Path& path);
Property* findProperty (Group* root, const ref::Path& path);
} // namespace sorvik::tree
