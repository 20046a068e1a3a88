#include "TreeItems.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace sorvik::tree
{
Property::Property (const juce::Identifier& name, juce::Value treeValue,
                    std::unique_ptr<dev::ValueInterface> valueAdapter)
    : id (name)
    , value (std::move (treeValue))
    , adapter (std::move (valueAdapter))
    , exchanged (value.getValue())
{
    value.addListener (this);
}

Property::~Property()
{
    value.removeListener (this);
}

Item* Property::findItem (ref::PathRef at)
{
    return at.isLast() && at.matches (id) ? this : nullptr;
}

void Property::valueChanged (juce::Value& changed)
{
    // A write is compared with the value this property last exchanged with the device, not
    // with what the device last reported: an earlier write may still wait in the desired
    // image, and a later one back to the reported value must replace it. A value the pull
    // stored is not written back, and a void value means nothing. An action runs on every
    // write the tree notifies.
    if (adapter->readonly())
        return;
    const auto fresh = changed.getValue();
    if (fresh.isVoid() || (fresh == exchanged && ! adapter->isAction()))
        return;
    if (! adapter->isAction())
        exchanged = fresh;
    adapter->setValue (fresh);
}

void Property::writeAgain()
{
    const auto held = value.getValue();
    if (adapter->readonly() || adapter->isAction() || held.isVoid())
        return;
    exchanged = held;
    adapter->setValue (held);
}

void Property::pullValues()
{
    const auto fresh = adapter->getValue();
    if (fresh == value.getValue())
        return;
    // Until a write has reached the device, the device reports the value the write replaced: taken, it would show
    // the old value for a moment (a switch would flip back for a tick). The next pull looks again. Once a write
    // failed, the device kept its value, and that is shown, not the choice (which is dropped, or waits for the next
    // write where the program made it for itself).
    if (adapter->isWritePending())
        return;
    exchanged = fresh;
    value.setValue (fresh);
}

/**
    A property's place in its group's value tree, as the source of the property's value.
    Setting it writes the tree past the group's listener and tells the value's listeners
    at once, within the same call; reading it reads the tree.
*/
class Group::Slot : public juce::Value::ValueSource
{
public:
    // The tree is held by a handle of its own, so a value that outlives the group still reads safely.
    Slot (juce::ValueTree groupTree, const juce::Identifier& property, juce::ValueTree::Listener* groupListener)
        : tree (std::move (groupTree))
        , name (property)
        , skip (groupListener)
        , held (tree[name])
    {
    }

    juce::var getValue() const override { return held; }

    void setValue (const juce::var& newValue) override
    {
        if (held.equalsWithSameType (newValue))
            return;
        held = newValue;
        tree.setPropertyExcludingListener (skip, name, newValue, nullptr);
        sendChangeMessage (true);
    }

    /** The tree was written by someone else: the value takes it and its listeners hear of it. */
    void changedInTree()
    {
        held = tree[name];
        sendChangeMessage (true);
    }

    const juce::Identifier& getName() const noexcept { return name; }

private:
    juce::ValueTree tree;
    const juce::Identifier name;
    juce::ValueTree::Listener* const skip; // compared only, never called
    juce::var held;                        // what the tree holds under the name, kept for the 20 ms refresh
};

Group::Group (const juce::Identifier& name, std::initializer_list<PropertyItemDefinition> properties,
              std::initializer_list<ChildGroup> children)
    : tree (name)
{
    for (const auto& definition : properties)
    {
        tree.setProperty (definition.name, definition.value->getValue(), nullptr);
        auto* slot = new Slot (tree, definition.name, this);
        slots.push_back (slot);
        auto property = std::make_unique<Property> (definition.name, juce::Value (slot), std::move (definition.value));
        pullers.push_back (property.get());
        subItems.push_back (std::move (property));
    }

    for (const auto& child : children)
    {
        tree.appendChild (child.group->tree, nullptr);
        pullers.push_back (child.group.get());
        subItems.push_back (std::move (child.group));
    }

    std::size_t writer = 0;
    for (const auto& definition : properties)
    {
        if (definition.overwrites.isValid())
        {
            const auto reader = std::find_if (slots.begin(), slots.end(),
                                              [&] (Slot* s) { return s->getName() == definition.overwrites; });
            if (reader == slots.end())
                throw std::invalid_argument ("no property " + definition.overwrites.toString().toStdString() +
                                             " beside " + definition.name.toString().toStdString());
            overwrites.push_back ({writer, static_cast<std::size_t> (reader - slots.begin())});
        }
        ++writer;
    }

    tree.addListener (this);
}

Group::~Group()
{
    tree.removeListener (this);
}

void Group::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& name)
{
    if (changed != tree)
        return; // a child group's write: that group tells its own properties
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i]->getName() == name)
        {
            slots[i]->changedInTree();
            if (! overwrites.empty())
                writeOverwrittenAgain (i);
        }
}

void Group::writeOverwrittenAgain (std::size_t index)
{
    const auto* write = ScopedMemberWrite::running();
    if (write == nullptr || write->tree != tree)
        return; // a single write (a queued one), which ends as its setter leaves it
    for (const auto& o : overwrites)
    {
        if (o.writer != index)
            continue;
        auto& reader = propertyAt (o.reader);
        // Held otherwise, the member's own write is still to come.
        if (const auto held = write->heldValue (reader.Id());
            held && held->equalsWithSameType (reader.getStoredValue()))
            reader.writeAgain();
    }
}

Property& Group::propertyAt (std::size_t index) const
{
    return static_cast<Property&> (*subItems[index]);
}

std::unique_ptr<Group> Group::make (const juce::Identifier& name,
                                    std::initializer_list<PropertyItemDefinition> properties,
                                    std::initializer_list<ChildGroup> children)
{
    return std::make_unique<Group> (name, properties, children);
}

Item* Group::findItem (ref::PathRef at)
{
    if (! at.matches (Id()))
        return nullptr;
    if (at.isLast())
        return this;
    for (auto& item : subItems)
        if (auto* found = item->findItem (at.next()))
            return found;
    return nullptr;
}

void Group::pullValues()
{
    for (auto* puller : pullers)
        puller->pullValues();
}

Item* Group::getSubItem (int index) const
{
    return juce::isPositiveAndBelow (index, getNumSubItems()) ? subItems[static_cast<std::size_t> (index)].get()
                                                              : nullptr;
}

namespace
{
    thread_local const ScopedMemberWrite* innermostMemberWrite = nullptr;
}

ScopedMemberWrite::ScopedMemberWrite (juce::ValueTree groupTree, HeldValue held)
    : tree (std::move (groupTree))
    , heldValue (std::move (held))
    , outer (std::exchange (innermostMemberWrite, this))
{
}

ScopedMemberWrite::~ScopedMemberWrite()
{
    innermostMemberWrite = outer;
}

const ScopedMemberWrite* ScopedMemberWrite::running() noexcept
{
    return innermostMemberWrite;
}

Item* findItem (Group* root, const ref::Path& path)
{
    return root != nullptr ? root->findItem ({path, 0}) : nullptr;
}

Group* findGroup (Group* root, const ref::Path& path)
{
    return dynamic_cast<Group*> (findItem (root, path));
}

Property* findProperty (Group* root, const ref::Path& path)
{
    return dynamic_cast<Property*> (findItem (root, path));
}
} // namespace sorvik::tree
