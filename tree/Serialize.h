#pragma once

#include "TreeItems.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace sorvik::serialize
{
/**
    The object form of a group: its writable properties (identifier to stored value)
    and one nested object per child group, in the group's order, leaving out every
    group and property named in excluded, at any depth. A null group gives an empty
    object.
*/
juce::DynamicObject::Ptr propertyTreeToDynamicObject (const tree::Group* group,
                                                      const std::vector<juce::Identifier>& excluded);

/**
    Writes the object's values into the group tree. A nested object goes into the
    first child tree of its name; a number or boolean is converted to the stored
    property's type; any other value is written only onto a property of exactly its
    type. Names the tree lacks and values of an unsuitable type are skipped, entry by
    entry. Changed values reach the device through the properties within the call.
*/
void writeDynamicObjectValuesIntoValueTree (juce::ValueTree tree, juce::DynamicObject& object);

/**
    Replaces every number of the object that writeDynamicObjectValuesIntoValueTree would write onto a property of the
    group, at any depth, by the value nearest to it that the property's device stores, as the property reads it back
    (Property::nearestStored): a value read from the device and written down rounded, as a preset file holds it, then
    stores what was read. Booleans, every other value and the members that reach no property stay as they are.
*/
void roundToStoredValues (const tree::Group& group, juce::DynamicObject& object);

/** A queue of tree property writes, applied a few at a time, one batch per timer tick. */
class ChunkWriter
{
public:
    struct Write
    {
        juce::ValueTree tree;
        juce::Identifier property;
        juce::var value;
    };

    static constexpr unsigned long writesPerTick = 10;

    ChunkWriter();

    void add (Write write) { writes.push_back (std::move (write)); }
    /** Applies up to count writes from the front, in order; a write to an invalid tree is dropped. */
    void write (unsigned long count);

    bool empty() const noexcept { return writes.empty(); }
    std::size_t size() const noexcept { return writes.size(); }

    std::vector<Write> writes;
};
} // namespace sorvik::serialize
