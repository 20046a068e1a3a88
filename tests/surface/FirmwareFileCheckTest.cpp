#include "surface/FirmwareFileCheck.h"
#include "device/FakeInterface.h"

#include "device/DeviceConfigurations.h"
#include "device/kordan2/Kordan2Device.h"

#include <gtest/gtest.h>

namespace
{
using namespace sorvik::component;
using sorvik::update::firmware_file::make;

TEST (FirmwareFileCheck, aChosenFileIsJudgedForTheDeviceAndEveryRefusalIsExplained)
{
    testing_support::FakeEndpoint endpoint;
    SRK::Kordan2::Kordan2Device device{{SRK::sorvikVendorId, 4, "K2"},
                                       SRK::Kordan2::defaultConf,
                                       std::make_unique<testing_support::FakeBackend> (endpoint)};
    const std::vector<std::uint8_t> image (1000, 0x5A);
    auto damaged = make (image, SRK::sorvikVendorId, 4, {1, 13, 0});
    damaged.at (500) ^= 1;

    const struct
    {
        const char* what;
        std::optional<std::vector<std::uint8_t>> bytes; // none: the file does not exist
        FirmwareFileProblem problem;
    } cases[] = {
        {"firmware for this model", make (image, SRK::sorvikVendorId, 4, {1, 13, 0}), FirmwareFileProblem::none},
        {"firmware for its update mode", make (image, SRK::sorvikVendorId, 10, {1, 13, 0}), FirmwareFileProblem::none},
        {"empty", std::vector<std::uint8_t>{}, FirmwareFileProblem::empty},
        {"missing", std::nullopt, FirmwareFileProblem::unreadable},
        {"no suffix", image, FirmwareFileProblem::notFirmware},
        {"damaged", damaged, FirmwareFileProblem::notFirmware},
        {"another product", make (image, SRK::sorvikVendorId, 5, {2, 4, 0}), FirmwareFileProblem::notForThisDevice},
        {"another vendor", make (image, 0x1234, 4, {1, 13, 0}), FirmwareFileProblem::notForThisDevice},
    };

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("fw", "");
    folder.createDirectory();
    int n = 0;
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (juce::String (++n) + ".dfu");
        if (c.bytes)
        {
            file.create();
            file.appendData (c.bytes->data(), c.bytes->size());
        }
        const auto check = checkFirmwareFile (file, device);
        EXPECT_EQ (check.problem, c.problem) << c.what;
        EXPECT_EQ (describe (check.problem).isEmpty(), c.problem == FirmwareFileProblem::none) << c.what;
    }
    folder.deleteRecursively();

    // A cancelled chooser gives no file, and nothing to say.
    EXPECT_EQ (checkFirmwareFile (juce::File(), device).problem, FirmwareFileProblem::nothingChosen);
    EXPECT_TRUE (describe (FirmwareFileProblem::nothingChosen).isEmpty());
    EXPECT_TRUE (endpoint.takeLog().empty()); // nothing went to the interface
}
} // namespace
