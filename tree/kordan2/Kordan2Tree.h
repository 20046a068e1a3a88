#pragma once

#include "../TreeItems.h"

#include <memory>

namespace SRK::Kordan2
{
class Kordan2Device;
}

namespace sorvik::tree
{
/**
    The Kordan 2's tree: the root group Main with the groups Microphone, Instrument,
    Loopback, Speaker, Headphone, Monitor and HardwareBox. Getters read the device's
    current images, setters write its desired images, actions post one-shot commands.
    Every Kordan 2 gets the same shape. The device must outlive the tree, and its
    current images should hold a full read before the tree is built (the first values
    are read while the groups are made).
*/
std::unique_ptr<Group> buildKordan2Tree (SRK::Kordan2::Kordan2Device* device);
} // namespace sorvik::tree
