/*
 * Feeds decideFirmwareGate a table of DeviceFacts and checks the page state, the version text and
 * showsPrompt in its answer. It then checks which states drive the device and what noticeFor
 * writes for an unavailable page. A DeviceFacts holds a flag that is false in the update-mode
 * case, the optional device information, and an optional value that comes back as deviceMode. The
 * cases fix the threshold: 1.0.6 and below need an update and anything above operates. A protocol
 * other than 1 makes the page unavailable, unless the firmware is old enough that only the update
 * helps.
 */
#include "surface/kordan2/FirmwareGate.h"

#include <gtest/gtest.h>

namespace
{
using namespace sorvik::component::kordan2;

// Reports product id 4 with the given version. Protocol 1 is the default that the operating cases
// use, and the other values serve the cases with another protocol.
SRK::SorvikDeviceInfo firmware (std::uint16_t major, std::uint16_t minor, std::uint16_t patch,
                                std::uint16_t protocol = 1)
{
    SRK::SorvikDeviceInfo i;
    i.productId = 4;
    i.fwMajor = major;
    i.fwMinor = minor;
    i.fwPatch = patch;
    i.apiMajor = protocol;
    return i;
}

TEST (FirmwareGate, decidesThePageStateFromWhatTheDeviceReports)
{
    // Compared as text, 1.0.10 would sort below 1.0.6. The expected operating state shows the
    // parts are compared as numbers, patch 10 against 6, and that 1.0.6 itself is refused.
    const struct
    {
        const char* what;
        DeviceFacts facts;
        PageState state;
        const char* version;
    } cases[] = {
        {"current firmware", {true, firmware (1, 12, 0), 0}, PageState::operating, "1.12.0"},
        {"1.0.10 is above 1.0.6", {true, firmware (1, 0, 10), 1}, PageState::operating, "1.0.10"},
        {"1.0.7", {true, firmware (1, 0, 7), 0}, PageState::operating, "1.0.7"},
        {"1.0.6 itself is refused", {true, firmware (1, 0, 6), 0}, PageState::updateRequired, "1.0.6"},
        {"1.0.5", {true, firmware (1, 0, 5), 0}, PageState::updateRequired, "1.0.5"},
        {"0.9.9", {true, firmware (0, 9, 9), 0}, PageState::updateRequired, "0.9.9"},
        {"update mode, whatever the version", {false, firmware (2, 0, 0), 0}, PageState::promptOnly, ""},
        {"no device information", {true, std::nullopt, 0}, PageState::promptOnly, ""},
        {"a third product id", {true, firmware (1, 12, 0), std::nullopt}, PageState::unavailable, "1.12.0"},
        {"another protocol, current firmware", {true, firmware (1, 12, 0, 2), 0}, PageState::unavailable, "1.12.0"},
        {"another protocol, old firmware: only the update helps",
         {true, firmware (1, 0, 2, 0), 0},
         PageState::promptOnly,
         "1.0.2"},
    };
    for (const auto& c : cases)
    {
        const auto d = decideFirmwareGate (c.facts);
        EXPECT_EQ (d.state, c.state) << c.what;
        EXPECT_EQ (d.firmwareVersion, c.version) << c.what;
        // showsPrompt must hold exactly when the state is updateRequired or promptOnly, in every
        // case.
        EXPECT_EQ (d.showsPrompt(), c.state == PageState::updateRequired || c.state == PageState::promptOnly) << c.what;
    }
}

TEST (FirmwareGate, onlyAnOperatingOrOutdatedPageDrivesTheDeviceAndTheModeIsKept)
{
    // 1.0.6 needs an update yet still drives the device, while the promptOnly and unavailable
    // pages below do not. The mode given in the facts comes back unchanged.
    EXPECT_TRUE (decideFirmwareGate ({true, firmware (1, 0, 6), 1}).drivesDevice());
    EXPECT_FALSE (decideFirmwareGate ({false, firmware (1, 12, 0), 1}).drivesDevice());
    EXPECT_FALSE (decideFirmwareGate ({true, firmware (1, 12, 0), std::nullopt}).drivesDevice());
    EXPECT_EQ (decideFirmwareGate ({true, firmware (1, 12, 0), 1}).deviceMode, 1);
}

TEST (FirmwareGate, anUnavailablePageSaysWhyInItsNotice)
{
    const DeviceFacts unknown{true, firmware (1, 12, 0), std::nullopt};
    const auto mode = noticeFor (decideFirmwareGate (unknown).reason, unknown);
    // firmware() sets product id 4, so the notice for these facts must show it as 0x0004. The next
    // notice must name the reported protocol 3.
    EXPECT_TRUE (mode.lines.joinIntoString (" ").contains ("0x0004"));

    const DeviceFacts protocol{true, firmware (1, 12, 0, 3), 0};
    const auto speaks = noticeFor (decideFirmwareGate (protocol).reason, protocol);
    EXPECT_TRUE (speaks.lines.joinIntoString (" ").contains ("protocol version 3.0"));

    // A reason given with empty facts still yields a notice with a title and three lines.
    const auto left = noticeFor (Unavailable::leftWhileBuilt, {});
    EXPECT_FALSE (left.title.isEmpty());
    EXPECT_EQ (left.lines.size(), 3);
}
} // namespace
