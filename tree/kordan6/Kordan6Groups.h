#pragma once

#include "Kordan6Fields.h"

/** The group builders of the Kordan 6's tree, one file per family of groups. */
namespace sorvik::tree::kordan6
{
/** Input1 (input 0) or Input2 (input 1), with its Compressor, Expander and Equalizer. */
GroupPtr inputGroup (Device* d, int input);
GroupPtr compressorGroup (Device* d, int input);
GroupPtr expanderGroup (Device* d, int input);
/** The equaliser's switch, gain and meters, with its four bands Channel1 … Channel4. */
GroupPtr equalizerGroup (Device* d, int input);

/** Mixer channel n of AuxIn, MobileIn, Out12, Out34, Out56, Out78, with its Ducker (ducker n). */
GroupPtr channelGroup (Device* d, int n);

/** MixerA (bus 0) or MixerB (bus 1). */
GroupPtr mixBusGroup (Device* d, int bus);
/** Output n of Loopback, Loopback2, Loopback3, Speakers, Headphone1, Headphone2, MobileOut. */
GroupPtr outputGroup (Device* d, int n);
inline constexpr int channelCount = 6;
inline constexpr int outputCount = 7;

GroupPtr hardwareBoxGroup (Device* d);
} // namespace sorvik::tree::kordan6
