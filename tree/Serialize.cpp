/*
 * Moves property trees to and from juce::DynamicObject. Saving keeps writable properties and
 * nested groups. Loading writes an object back into a ValueTree, converting each number to the
 * type already stored and skipping entries that do not fit. roundToStoredValues snaps the numbers
 * in an object to what the properties would store. ChunkWriter queues property writes and applies
 * them in batches of a given count.
 */
#include "Serialize.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace sorvik::serialize
{
namespace
{
    bool isExcluded (const std::vector<juce::Identifier>& excluded, const juce::Identifier& name)
    {
        return std::find (excluded.begin(), excluded.end(), name) != excluded.end();
    }

    bool isNumberOrBool (const juce::var& v)
    {
        return v.isInt() || v.isInt64() || v.isDouble() || v.isBool();
    }

    /** The value to store over the existing one, or nothing when the entry does not fit. */
    std::optional<juce::var> converted (const juce::var& incoming, const juce::var& existing)
    {
        if (! isNumberOrBool (incoming))
        {
            // A non-number, such as a string, is taken only when its var type matches the existing
            // value's type.
            if (incoming.hasSameTypeAs (existing))
                return incoming;
            return std::nullopt;
        }
        // A number or bool takes the existing value's type; an incoming double over an int is
        // stored as an int through dev::toSaturatedInt.
        if (existing.isInt())
            return juce::var (dev::toSaturatedInt (incoming));
        if (existing.isInt64())
            return juce::var (static_cast<juce::int64> (incoming));
        if (existing.isDouble())
            return juce::var (static_cast<double> (incoming));
        if (existing.isBool())
            return juce::var (static_cast<bool> (incoming));
        // An existing value that is neither a number nor a bool accepts no numeric entry.
        return std::nullopt;
    }

    /** The group's first sub-item of the name and type: where writeDynamicObjectValuesIntoValueTree writes it. */
    template <typename Sub>
    const Sub* firstOf (const tree::Group& group, const juce::Identifier& name)
    {
        // Only the first sub-item with the name and type counts, even if later items share that
        // name.
        for (int i = 0; i < group.getNumSubItems(); ++i)
            if (auto* item = group.getSubItem (i); item->Id() == name)
                if (auto* sub = dynamic_cast<const Sub*> (item))
                    return sub;
        return nullptr;
    }
} // namespace

juce::DynamicObject::Ptr propertyTreeToDynamicObject (const tree::Group* group,
                                                      const std::vector<juce::Identifier>& excluded)
{
    juce::DynamicObject::Ptr object (new juce::DynamicObject());
    // A null group gives an empty object, not a null pointer.
    if (group == nullptr)
        return object;

    for (int i = 0; i < group->getNumSubItems(); ++i)
    {
        auto* item = group->getSubItem (i);
        if (isExcluded (excluded, item->Id()))
            continue;

        if (auto* property = dynamic_cast<const tree::Property*> (item))
        {
            // Read-only properties are not saved.
            if (! property->isReadOnly())
                object->setProperty (property->Id(), property->getStoredValue());
        }
        else if (auto* child = dynamic_cast<const tree::Group*> (item))
        {
            // Child groups become nested objects under their identifier, and the same exclusion
            // list applies at every depth.
            object->setProperty (child->Id(), juce::var (propertyTreeToDynamicObject (child, excluded).get()));
        }
    }
    return object;
}

void writeDynamicObjectValuesIntoValueTree (juce::ValueTree tree, juce::DynamicObject& object)
{
    // Where a member's setter writes another member's field, the group asks what the object holds for that member.
    const tree::ScopedMemberWrite members (tree,
                                           [&tree, &object] (const juce::Identifier& name) -> std::optional<juce::var>
                                           {
                                               // Gives an answer only for names that both the
                                               // object and the tree have, converted exactly as the
                                               // entry itself would be.
                                               if (! object.hasProperty (name) || ! tree.hasProperty (name))
                                                   return std::nullopt;
                                               return converted (object.getProperty (name), tree[name]);
                                           });
    for (const auto& entry : object.getProperties())
    {
        if (auto* nested = entry.value.getDynamicObject())
        {
            // A nested object with no matching child tree is skipped.
            if (auto child = tree.getChildWithName (entry.name); child.isValid())
                writeDynamicObjectValuesIntoValueTree (child, *nested);
            continue;
        }

        // Only properties the tree already has are written, so an object never adds new ones.
        if (! tree.hasProperty (entry.name))
            continue;
        if (auto value = converted (entry.value, tree[entry.name]))
            tree.setProperty (entry.name, *value, nullptr);
    }
}

void roundToStoredValues (const tree::Group& group, juce::DynamicObject& object)
{
    auto& members = object.getProperties();
    for (int i = 0; i < members.size(); ++i)
    {
        const auto name = members.getName (i);
        // The value is a reference into the object's member list, so the rounding below replaces
        // the member in place.
        auto& value = *members.getVarPointerAt (i);
        if (auto* nested = value.getDynamicObject())
        {
            // A group's child trees are its child groups' trees, in order: the first group of the name is the first
            // child tree of it.
            if (auto* child = firstOf<tree::Group> (group, name))
                roundToStoredValues (*child, *nested);
        }
        else if (value.isInt() || value.isInt64() || value.isDouble())
        {
            if (auto* property = firstOf<tree::Property> (group, name))
                value = property->nearestStored (value);
        }
    }
}

ChunkWriter::ChunkWriter()
{
    writes.reserve (1000);
}

// A count larger than the queue writes everything queued; a count of zero writes nothing.
void ChunkWriter::write (unsigned long count)
{
    // The batch leaves the queue first, so that a listener may queue further writes.
    const auto n = static_cast<std::ptrdiff_t> (std::min<std::size_t> (writes.size(), count));
    std::vector<Write> batch (std::make_move_iterator (writes.begin()), std::make_move_iterator (writes.begin() + n));
    writes.erase (writes.begin(), writes.begin() + n);

    for (auto& w : batch)
        if (w.tree.isValid())
            w.tree.setProperty (w.property, w.value, nullptr);
}
} // namespace sorvik::serialize
