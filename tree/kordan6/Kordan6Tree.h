#pragma once

#include "../TreeItems.h"

#include <memory>

namespace SRK::Kordan6
{
class Kordan6Device;
}

namespace sorvik::tree
{
/**
    The Kordan 6's tree: the root group Main (with Input12StereoLinked) over the
    groups Input1, Input2, AuxIn, MobileIn, Out12, Out34, Out56, Out78, MixerA,
    MixerB, Loopback, Loopback2, Loopback3, Speakers, Headphone1, Headphone2,
    MobileOut and HardwareBox; 39 groups and 269 properties in all.

    Getters read the device's current images, setters write its desired images, the
    calibration actions post one-shot processor events. Building reads every getter
    once and writes nothing. The device must outlive the tree, and its current
    images should hold a full read before the tree is built.
*/
std::unique_ptr<Group> buildKordan6Tree (SRK::Kordan6::Kordan6Device* device);
} // namespace sorvik::tree
