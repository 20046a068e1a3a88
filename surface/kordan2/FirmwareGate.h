#pragma once

#include "device/DeviceTypes.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace sorvik::component::kordan2
{
/** What the page does for the whole of its life, fixed when it is built. */
enum class PageState
{
    operating,      // the page drives the interface
    updateRequired, // the page drives the interface under the firmware-update prompt
    promptOnly,     // update mode or no device information: the prompt over a darkened, idle page
    unavailable,    // the interface cannot be driven: a notice over a darkened, idle page
};

/** Why a page is unavailable. */
enum class Unavailable
{
    none,
    unknownMode,         // a product id that is neither device mode
    unsupportedProtocol, // a protocol major version the page does not speak
    leftWhileBuilt,      // the interface failed or left during the page's first poll
};

/** What the page knows of its interface before it talks to it. */
struct DeviceFacts
{
    bool usable = false;                       // not in firmware-update mode
    std::optional<SRK::SorvikDeviceInfo> info; // absent when the device gave none
    std::optional<int> mode;                   // the device mode, absent when not recognised
};

struct GateDecision
{
    PageState state = PageState::promptOnly;
    Unavailable reason = Unavailable::none;
    juce::String firmwareVersion; // major.minor.patch, empty without device information
    bool firmwareOk = false;      // the firmware exceeds the minimum version
    int deviceMode = 0;

    bool showsPrompt() const noexcept { return state == PageState::updateRequired || state == PageState::promptOnly; }
    bool drivesDevice() const noexcept { return state == PageState::operating || state == PageState::updateRequired; }
};

/** The firmware version every Kordan 2 must exceed. */
inline constexpr const char* minimumFirmwareVersion = "1.0.6";

/** The protocol major version of the Kordan 2 messages the page reads and writes. */
inline constexpr std::uint16_t supportedProtocol = 1;

/**
    The gate: an interface in update mode or without device information gets the prompt;
    one in an unknown mode, or one that speaks another protocol and has current firmware,
    cannot be used; firmware up to and including the minimum gets the prompt over a live
    page (an old firmware with another protocol gets it over an idle one, since only the
    update helps); everything else operates.
*/
GateDecision decideFirmwareGate (const DeviceFacts& facts);

/** The notice of an unavailable page: a title and three lines, translated. */
struct NoticeText
{
    juce::String title;
    juce::StringArray lines;
};

NoticeText noticeFor (Unavailable reason, const DeviceFacts& facts);
} // namespace sorvik::component::kordan2
