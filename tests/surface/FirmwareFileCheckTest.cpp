/*
 * Drives checkFirmwareFile over a table of files written into a fresh temporary folder, each
 * judged against one Kordan2Device built over a fake backend. Each case names the
 * FirmwareFileProblem the check must report. For a failed check, it also names the
 * UpdateThread::Outcome that refusalFor maps that problem to. A final call with a default
 * juce::File covers a cancelled chooser. The fake endpoint's log must then be empty, so judging a
 * file sends nothing to the interface.
 */
#include "surface/FirmwareFileCheck.h"
#include "device/FakeInterface.h"

#include "device/DeviceConfigurations.h"
#include "device/kordan2/Kordan2Device.h"

#include <gtest/gtest.h>

namespace
{
using namespace sorvik::component;
using sorvik::update::firmware_file::make;

TEST (FirmwareFileCheck, aChosenFileIsJudgedForTheDeviceAndRefusedAsTheInstallationWindowRefusesIt)
{
    testing_support::FakeEndpoint endpoint;
    SRK::Kordan2::Kordan2Device device{{SRK::sorvikVendorId, 4, "K2"},
                                       SRK::Kordan2::defaultConf,
                                       std::make_unique<testing_support::FakeBackend> (endpoint)};
    const std::vector<std::uint8_t> image (1000, 0x5A);
    auto damaged = make (image, SRK::sorvikVendorId, 4, {1, 13, 0});
    // Flipping one bit at offset 500 leaves the length unchanged, so only a look at the content
    // can catch it, and the table expects notFirmware.
    damaged.at (500) ^= 1;

    const struct
    {
        const char* what;
        std::optional<std::vector<std::uint8_t>> bytes; // none: the file does not exist
        FirmwareFileProblem problem;
        UpdateThread::Outcome refusal;
    } cases[] = {
        {"firmware for this model", make (image, SRK::sorvikVendorId, 4, {1, 13, 0}), FirmwareFileProblem::none,
         UpdateThread::Outcome::ok},
        {"firmware for its update mode", make (image, SRK::sorvikVendorId, 10, {1, 13, 0}), FirmwareFileProblem::none,
         UpdateThread::Outcome::ok},
        {"empty", std::vector<std::uint8_t>{}, FirmwareFileProblem::empty, UpdateThread::Outcome::invalidFile},
        {"missing", std::nullopt, FirmwareFileProblem::unreadable, UpdateThread::Outcome::invalidFile},
        {"no suffix", image, FirmwareFileProblem::notFirmware, UpdateThread::Outcome::invalidFile},
        {"damaged", damaged, FirmwareFileProblem::notFirmware, UpdateThread::Outcome::invalidFile},
        {"another product", make (image, SRK::sorvikVendorId, 5, {2, 4, 0}), FirmwareFileProblem::notForThisDevice,
         UpdateThread::Outcome::notForThisDevice},
        {"another vendor", make (image, 0x1234, 4, {1, 13, 0}), FirmwareFileProblem::notForThisDevice,
         UpdateThread::Outcome::notForThisDevice},
    };

    // getNonexistentChildFile picks an unused name, so files left by an earlier run cannot answer
    // for these cases.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("fw", "");
    folder.createDirectory();
    int n = 0;
    for (const auto& c : cases)
    {
        // Files are named 1.dfu, 2.dfu and so on by the counter. A case without bytes leaves its
        // file uncreated, which the check reports as unreadable.
        const auto file = folder.getChildFile (juce::String (++n) + ".dfu");
        if (c.bytes)
        {
            file.create();
            file.appendData (c.bytes->data(), c.bytes->size());
        }
        const auto check = checkFirmwareFile (file, device);
        EXPECT_EQ (check.problem, c.problem) << c.what;
        // refusalFor is only asked about failed checks, so the ok outcomes listed for the two good
        // files are never compared.
        if (! check.ok())
        {
            EXPECT_EQ (refusalFor (check.problem), c.refusal) << c.what;
        }
    }
    folder.deleteRecursively();

    // A cancelled chooser gives no file.
    EXPECT_EQ (checkFirmwareFile (juce::File(), device).problem, FirmwareFileProblem::nothingChosen);
    EXPECT_TRUE (endpoint.takeLog().empty()); // nothing went to the interface
}
} // namespace
