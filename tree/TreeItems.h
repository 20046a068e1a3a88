#pragma once

#include "PropertyBinder.h"
#include "ValueAdapter.h"

#include "device/ChangeCount.h"

#include <juce_data_structures/juce_data_structures.h>

#include <concepts>
#include <initializer_list>
#include <memory>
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
    /**
        written: raised whenever the value changes other than by a pull, and when a pull passed over the device's
        value while a write waited (see Group::pullValues).
    */
    Property (const juce::Identifier& name, juce::Value treeValue, std::unique_ptr<dev::ValueInterface> valueAdapter,
              bool& written);
    ~Property() override;

    bool mightContainSubItems() const override { return false; }
    juce::Identifier Id() const override { return id; }
    Item* findItem (ref::PathRef at) override;
    juce::Value& getValueObject() override { return value; }
    /** Takes the adapter's value when it differs from the stored one, unless a write of it waits to reach the device.
     */
    void pullValues() override;

    /** The value as the tree holds it; the adapter is not read. */
    juce::var getStoredValue() const { return value.getValue(); }
    bool isReadOnly() const { return adapter->readonly(); }
    /** Whether the adapter can tell that the device's value moved between its last two reads. */
    bool isCheckable() const { return adapter->checkable(); }
    /** False for an adapter that cannot tell. */
    bool isValueChanged() const { return adapter->checkable() && adapter->isValueChanged(); }

private:
    /** Passes a changed value on to the adapter unless it is read-only or no change of what was exchanged. */
    void valueChanged (juce::Value& changed) override;

    juce::Identifier id;
    juce::Value value;
    std::unique_ptr<dev::ValueInterface> adapter;
    juce::var exchanged; // last written to the adapter or pulled from it
    bool& written;
    bool pulling = false;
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
        adapter's own type. An adapter whose getter reads nothing but one current image
        names that image's change count, and is pulled only when the count moved; one
        without a count is pulled on every pull.
    */
    struct PropertyItemDefinition
    {
        template <typename Adapter>
        requires std::derived_from<std::decay_t<Adapter>, dev::ValueInterface>
        PropertyItemDefinition (const juce::Identifier& propertyName, Adapter&& adapter,
                                const SRK::ChangeCount* source = nullptr)
            : name (propertyName)
            , value (std::make_unique<std::decay_t<Adapter>> (std::forward<Adapter> (adapter)))
            , changes (source)
        {
        }

        template <typename Adapter>
        requires std::derived_from<std::decay_t<Adapter>, dev::ValueInterface>
        PropertyItemDefinition (const juce::Identifier& propertyName, Adapter&& adapter, const SRK::ChangeCount& source)
            : PropertyItemDefinition (propertyName, std::forward<Adapter> (adapter), &source)
        {
        }

        juce::Identifier name;
        mutable std::unique_ptr<dev::ValueInterface> value; // given up to the property
        const SRK::ChangeCount* changes = nullptr;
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
        Pulls the properties, then every child group, in order. A property whose image
        counted no change since the group's last pull is skipped, unless a value of the
        group changed other than by a pull since then (a write, say, which the pull must
        be able to take back when the interface keeps its own value), or a property passed
        over the device's value while its write waited to reach the device. An action is
        pulled only then: a written action goes back to void, so that the same write runs
        it again.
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

    /** A change count the group's properties read, with the count at the last pull. */
    struct Source
    {
        const SRK::ChangeCount* changes;
        std::uint32_t seen, now = 0;
        bool moved = true;
    };

    /**
        A sub-item as the pull visits it: source is an index into sources, always for one
        pulled on every pull, or afterWrite for an action, which reads nothing and is
        pulled only to put a written value back to void.
    */
    struct Puller
    {
        static constexpr int always = -1, afterWrite = -2;
        ValuePuller* item;
        int source;
    };

    int sourceIndex (const SRK::ChangeCount* changes);

    juce::ValueTree tree;
    std::vector<Slot*> slots; // the properties' places in the tree, kept alive by their values
    std::vector<std::unique_ptr<Item>> subItems;
    std::vector<Source> sources;
    std::vector<Puller> pullers; // the sub-items, in order
    bool written = false;        // a value changed other than by a pull since the last pull, or one waits for its write
};

/** Lookup from the root group: the item, group or property at the absolute path, or nullptr. */
Item* findItem (Group* root, const ref::Path& path);
Group* findGroup (Group* root, const ref::Path& path);
Property* findProperty (Group* root, const ref::Path& path);
} // namespace sorvik::tree
