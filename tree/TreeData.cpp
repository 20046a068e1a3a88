/*
 * Drives one timer tick of the tree: queued writes go in as a bulk write, then every property
 * pulls the device's value.
 */
#include "TreeData.h"

namespace sorvik::tree
{
TreeData::TreeData()
    : chunkWriter (std::make_unique<serialize::ChunkWriter>())
{
}

TreeData::~TreeData()
{
    chunkWriter.reset();
    root.reset();
}

void TreeData::update()
{
    if (! chunkWriter->empty())
    {
        ScopedBulkWrite bulk (*this);
        chunkWriter->write (serialize::ChunkWriter::writesPerTick);
    }
    if (root != nullptr)
        root->pullValues();
}
} // namespace sorvik::tree
