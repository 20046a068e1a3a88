#pragma once

#include "Serialize.h"
#include "TreeItems.h"

#include <memory>
#include <utility>

namespace sorvik::tree
{
/**
    What a device surface holds of its tree: the root group, the chunk writer, and a
    flag that is true while a bulk write (a preset load or queued chunk writes) is
    applied, so that controls can tell such writes from the user's edits.

    Whoever holds a const reference still reaches the root group and the chunk writer
    as plain pointers and may raise the flag around a bulk write; what is fixed is which
    tree and which writer the holder has.
*/
struct TreeData
{
    TreeData();
    ~TreeData();

    TreeData (const TreeData&) = delete;
    TreeData& operator= (const TreeData&) = delete;

    /** One tick of the surface's 20 ms timer: up to ten queued writes as a bulk write, then the pull. */
    void update();

    mutable bool bulkWrite = false;
    std::unique_ptr<Group> root;
    std::unique_ptr<serialize::ChunkWriter> chunkWriter; // destroyed before the tree
};

/** Sets the bulk-write flag for its lifetime (a preset load, for instance) and restores it after. */
class ScopedBulkWrite
{
public:
    explicit ScopedBulkWrite (const TreeData& d)
        : data (d)
        , previous (std::exchange (d.bulkWrite, true))
    {
    }
    ~ScopedBulkWrite() { data.bulkWrite = previous; }

    ScopedBulkWrite (const ScopedBulkWrite&) = delete;
    ScopedBulkWrite& operator= (const ScopedBulkWrite&) = delete;

private:
    const TreeData& data;
    bool previous;
};
} // namespace sorvik::tree
