/*
 * Builds the Kordan 6's whole tree in one call. The root group holds the input 1–2 stereo-link
 * flag from the mixer image. Its children are the group builders' results in order: both inputs,
 * the six mixer channels, both mix buses, the seven outputs and the hardware box.
 */
#include "Kordan6Tree.h"

#include "Kordan6Groups.h"

namespace sorvik::tree
{
using namespace kordan6;

std::unique_ptr<Group> buildKordan6Tree (SRK::Kordan6::Kordan6Device* d)
{
    // d is dereferenced here and by every builder, so it must not be null. The indices stay within
    // the builders' tables: output indices 0 … 6 fill outputCount, whose lookup throws beyond it.
    return Group::make (id::Main, {flag (id::Input12StereoLinked, &d->mixer, mixerField ("in12_stereolink_enabled"))},
                        {
                            inputGroup (d, 0),
                            inputGroup (d, 1),
                            channelGroup (d, 0),
                            channelGroup (d, 1),
                            channelGroup (d, 2),
                            channelGroup (d, 3),
                            channelGroup (d, 4),
                            channelGroup (d, 5),
                            mixBusGroup (d, 0),
                            mixBusGroup (d, 1),
                            outputGroup (d, 0),
                            outputGroup (d, 1),
                            outputGroup (d, 2),
                            outputGroup (d, 3),
                            outputGroup (d, 4),
                            outputGroup (d, 5),
                            outputGroup (d, 6),
                            hardwareBoxGroup (d),
                        });
}
} // namespace sorvik::tree
