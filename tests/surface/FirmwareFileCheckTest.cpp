#include "surface/FirmwareFileCheck.h"
#include "device/FakeInterface.h"

#include "device/DeviceConfigurations.h"
#include "device/kordan2/Kordan2Device.h"

#include <gtest/gtest.h>

namespace
{
using namespace sorvik::component;

std::vector<std::uint8_t> image (std::size_t size)
{
    std::vector<std::uint8_t> bytes (size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t> (i * 7 + 3);
    return bytes;
}

struct FirmwareFileCheckTest : ::testing::Test
{
    testing_support::FakeEndpoint endpoint;
    SRK::Kordan2::Kordan2Device device{{SRK::sorvikVendorId, 4, "K2"},
                                       SRK::Kordan2::defaultConf,
                                       std::make_unique<testing_support::FakeBackend> (endpoint)};
    juce::TemporaryFile temp{".dfu"};

    FirmwareFileCheck checkBytes (const std::vector<std::uint8_t>& bytes)
    {
        const auto file = temp.getFile();
        file.deleteFile();
        file.create();
        file.appendData (bytes.data(), bytes.size());
        return checkFirmwareFile (file, device);
    }
};

TEST_F (FirmwareFileCheckTest, aGoodFileGivesTheImageAndTheVersionOfItsSuffix)
{
    const auto file = dfufile::make (image (1000), SRK::sorvikVendorId, 10, 12, 3, 4);
    const auto check = checkBytes (file);
    ASSERT_TRUE (check.ok());
    EXPECT_EQ (check.firmware.image, image (1000));
    EXPECT_EQ (check.firmware.productId, 10);
    EXPECT_EQ (check.firmware.vendorId, SRK::sorvikVendorId);
    EXPECT_EQ (check.firmware.major, 12);
    EXPECT_EQ (check.firmware.minor, 3);
    EXPECT_EQ (check.firmware.patch, 4);
}

TEST_F (FirmwareFileCheckTest, everyBadFileIsNamedBeforeAnythingIsSent)
{
    const auto good = dfufile::make (image (1000), SRK::sorvikVendorId, 4, 1, 12, 0);
    auto badCrc = good;
    badCrc.at (500) ^= 1;
    auto badSignature = good;
    badSignature.at (good.size() - 8) = 'X';
    auto badLength = good; // the CRC covers the suffix fields too
    badLength.at (good.size() - 5) = 17;

    const struct
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        FirmwareFileProblem problem;
    } cases[] = {
        {"empty", {}, FirmwareFileProblem::empty},
        {"short", std::vector<std::uint8_t> (good.end() - 16, good.end()), FirmwareFileProblem::notFirmware},
        {"64 bytes of image are too few", dfufile::make (image (63), SRK::sorvikVendorId, 4, 1, 0, 0),
         FirmwareFileProblem::notFirmware},
        {"no suffix", image (2000), FirmwareFileProblem::notFirmware},
        {"wrong CRC", badCrc, FirmwareFileProblem::notFirmware},
        {"wrong signature", badSignature, FirmwareFileProblem::notFirmware},
        {"suffix field changed", badLength, FirmwareFileProblem::notFirmware},
        {"another product", dfufile::make (image (1000), SRK::sorvikVendorId, 5, 1, 0, 0),
         FirmwareFileProblem::notForThisDevice},
        {"another vendor", dfufile::make (image (1000), 0x1234, 4, 1, 0, 0), FirmwareFileProblem::notForThisDevice},
    };
    for (const auto& c : cases)
    {
        const auto check = checkBytes (c.bytes);
        EXPECT_EQ (check.problem, c.problem) << c.what;
        EXPECT_FALSE (describe (check.problem).isEmpty()) << c.what;
    }
    EXPECT_TRUE (endpoint.takeLog().empty());
}

TEST_F (FirmwareFileCheckTest, nothingChosenAMissingFileAndAnOversizedFileAreRefused)
{
    EXPECT_EQ (checkFirmwareFile (juce::File(), device).problem, FirmwareFileProblem::nothingChosen);
    EXPECT_TRUE (describe (FirmwareFileProblem::nothingChosen).isEmpty()); // a cancelled chooser says nothing
    EXPECT_EQ (checkFirmwareFile (temp.getFile().getSiblingFile ("absent.dfu"), device).problem,
               FirmwareFileProblem::unreadable);

    juce::FileOutputStream out (temp.getFile());
    out.setPosition (dfufile::maximumSize);
    out.writeByte (1);
    out.flush();
    EXPECT_EQ (checkFirmwareFile (temp.getFile(), device).problem, FirmwareFileProblem::notFirmware);
}

TEST (DfuFile, theSuffixCrcIsTheUninvertedCrc32)
{
    // The standard CRC-32 of "123456789" is 0xCBF43926; without the final inversion it is its complement.
    const std::string text = "123456789";
    EXPECT_EQ (dfufile::crc (reinterpret_cast<const std::uint8_t*> (text.data()), text.size()), ~0xCBF43926u);
}
} // namespace
