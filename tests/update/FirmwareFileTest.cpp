/*
 * Checks how firmware files ending in a 16-byte DFU suffix are read, and which of them a device is
 * allowed to receive. Most files come from firmware_file::make, sometimes with single bytes
 * changed afterwards, and are written into a per-test folder. The transfer helper runs an
 * UpdateThread over such a file against a FakeDevice until the thread ends, and keeps the file
 * problem the thread found. Each case then compares that problem and the outcome, and checks that
 * the device got exactly one download when the outcome is ok and none otherwise. Files judged for
 * a Kordan2Device go through firmware_file::read and checkBeforeTransfer and never reach an
 * interface.
 */
#include "update/FirmwareFile.h"
#include "UpdateTestSupport.h"
#include "device/Crc32.h"
#include "device/FakeInterface.h"
#include "device/emulated/EmulatedInterface.h"
#include "device/kordan2/Kordan2Device.h"
#include "update/FirmwareTransfer.h"
#include "update/Md5.h"
#include "update/UpdateThread.h"

namespace
{
using namespace sorvik::update;
using sorvik::component::UpdateThread;
using Problem = firmware_file::Problem;
using Outcome = UpdateThread::Outcome;
using Bytes = std::vector<std::uint8_t>;

const auto vendor = SRK::sorvikVendorId;
// The product id a good file carries; a FakeDevice built from SRK::Kordan6::defaultConf accepts
// it, while product 4 counts as the other model.
constexpr std::uint16_t kordan6Product = 5;

// With the default of 200 image bytes a good file is 216 bytes long: the image plus the 16-byte
// suffix.
Bytes image (std::size_t size = 200)
{
    return SRK::Emulated::firmwareImage ({2, 4, 0}, size);
}

Bytes goodFile()
{
    return firmware_file::make (image(), vendor, kordan6Product, {2, 4, 0});
}

/** A good file with the byte fromEnd bytes before its end set to value, and its CRC made right again. */
Bytes withByteAndCrc (std::size_t fromEnd, std::uint8_t value, Bytes b = goodFile())
{
    // fromEnd counts back from the end of the file: 1 is the last CRC byte, and 16 is the first
    // byte of the suffix.
    b[b.size() - fromEnd] = value;
    // The CRC covers every byte except its own four and is stored lowest byte first, so 0x11223344
    // is written as 44 33 22 11. Rewriting it lets a changed field be judged on its value instead
    // of being refused as badCrc.
    const auto crc = SRK::Utils::dfuCrc (b.data(), b.size() - 4);
    for (int i = 0; i < 4; ++i)
        b[b.size() - 4 + static_cast<std::size_t> (i)] = static_cast<std::uint8_t> (crc >> (8 * i));
    return b;
}

juce::File writeFile (const juce::File& folder, const Bytes& bytes)
{
    // A fresh name on each call, so cases that run in a loop never overwrite one another's files.
    auto f = folder.getNonexistentChildFile ("fw", ".dfu");
    f.create();
    f.appendData (bytes.data(), bytes.size());
    return f;
}

struct FirmwareFiles : ::testing::Test
{
    /** Runs the transfer thread over the file, to its end. */
    Outcome transfer (sorvik::test::FakeDevice& device, const juce::File& file, UpdateThread::Options options = {})
    {
        UpdateThread t (&device, file.getFullPathName(), progress, options);
        t.startThread();
        // A thread still running after 5 s fails the test, but the problem and outcome are read
        // anyway.
        EXPECT_TRUE (t.waitForThreadToExit (5000));
        problem = t.getFileProblem();
        return t.getOutcome();
    }

    sorvik::test::OwnFolder folder{"tonvane-firmware-files"};
    std::atomic<int> progress{0};
    // Overwritten by every transfer, so it only ever describes the latest run.
    Problem problem = Problem::none;
};

TEST_F (FirmwareFiles, areCheckedWholeAndOnlyAGoodFileForThisModelReachesTheInterface)
{
    struct Case
    {
        const char* name;
        std::function<Bytes()> bytes;
        Problem problem;
        Outcome outcome;
        std::size_t sizeLimit = firmware_file::maximumSize;
        // An empty MD5 asks for no comparison, as the good file's ok outcome in the first case
        // shows.
        juce::String md5 = {};
    };
    // Unlike withByteAndCrc, this leaves the CRC as it was, so every case built with it has to end
    // as badCrc.
    const auto withByte = [] (std::size_t fromEnd, std::uint8_t value)
    {
        return [fromEnd, value]
        {
            auto b = goodFile();
            b[b.size() - fromEnd] = value;
            return b;
        };
    };
    const Case cases[] = {
        {"a good file", goodFile, Problem::none, Outcome::ok},
        {"a flipped image byte",
         []
         {
             auto b = goodFile();
             // Byte 40 lies inside the 200-byte image, so only the CRC can reveal the flipped bit.
             b[40] ^= 1;
             return b;
         },
         Problem::badCrc, Outcome::invalidFile},
        {"bcdDFU changed without the CRC", withByte (10, 0x02), Problem::badCrc, Outcome::invalidFile},
        {"bLength changed without the CRC", withByte (5, 0x20), Problem::badCrc, Outcome::invalidFile},
        {"the CRC itself wrong", withByte (1, 0x00), Problem::badCrc, Outcome::invalidFile},
        {"another vendor",
         [] {
             // The suffix is intact and the problem is none, yet the outcome is notForThisDevice:
             // reading the file and matching it to the device are separate judgments.
             return firmware_file::make (image(), 0x1234, kordan6Product, {2, 4, 0});
         },
         Problem::none, Outcome::notForThisDevice},
        {"the other model",
         [] {
             return firmware_file::make (image(), vendor, 4, {2, 4, 0});
         },
         Problem::none, Outcome::notForThisDevice},
        {"15 bytes", [] { return Bytes (15, 0x55); }, Problem::noSuffix, Outcome::invalidFile},
        {"64 bytes with signature and CRC",
         [] {
             // 48 image bytes plus the 16-byte suffix make a 64-byte file with a valid signature
             // and CRC that is still refused as tooSmall.
             return firmware_file::make (image (48), vendor, kordan6Product, {2, 4, 0});
         },
         Problem::tooSmall, Outcome::invalidFile},
        {"empty", [] { return Bytes(); }, Problem::empty, Outcome::invalidFile},
        {"larger than the cap", goodFile, Problem::tooLarge, Outcome::invalidFile, 100},
        {"larger than any interface's flash", [] { return Bytes (firmware_file::maximumSize + 1); }, Problem::tooLarge,
         Outcome::invalidFile},
        {"no suffix", [] { return image (300); }, Problem::noSuffix, Outcome::invalidFile},
        {"a major version that is no BCD", [] { return withByteAndCrc (15, 0x1A); }, Problem::none, Outcome::ok},
        {"a minor version past 9, as the Kordan 2 runs",
         [] {
             // A minor of 12 cannot be one BCD digit; it goes into the high nibble of bcdDevice's
             // low byte as 0xC and is accepted.
             return firmware_file::make (image(), vendor, kordan6Product, {2, 12, 0});
         },
         Problem::none, Outcome::ok},
        {"not the file the server described", goodFile, Problem::checksumMismatch, Outcome::invalidFile,
         firmware_file::maximumSize, Md5::of ("x", 1)},
        {"the file the server described", goodFile, Problem::none, Outcome::ok, firmware_file::maximumSize,
         Md5::of (goodFile().data(), goodFile().size())},
    };
    for (const auto& c : cases)
    {
        // A fresh device for each case, so downloads counts only the current case.
        sorvik::test::FakeDevice device (SRK::Kordan6::defaultConf);
        UpdateThread::Options options;
        options.sizeLimit = c.sizeLimit;
        options.expectedMd5 = c.md5;
        EXPECT_EQ (transfer (device, writeFile (folder.getFile(), c.bytes()), options), c.outcome) << c.name;
        EXPECT_EQ (problem, c.problem) << c.name;
        // A download is made only when every check has passed.
        EXPECT_EQ (device.downloads, c.outcome == Outcome::ok ? 1 : 0) << c.name;
    }
}

TEST_F (FirmwareFiles, aMissingFileOrAFolderIsInvalidAndTheResultTextsAreTheWindowsOwn)
{
    sorvik::test::FakeDevice device (SRK::Kordan6::defaultConf);
    // A child name that was never written reads as unreadable; the folder itself is refused next
    // without its problem being compared.
    EXPECT_EQ (transfer (device, folder.getFile().getChildFile ("none.dfu")), Outcome::invalidFile);
    EXPECT_EQ (problem, Problem::unreadable);
    EXPECT_EQ (transfer (device, folder.getFile()), Outcome::invalidFile);
    EXPECT_EQ (device.downloads, 0);

    EXPECT_EQ (UpdateThread::resultText (Outcome::ok), "OK");
    EXPECT_EQ (UpdateThread::resultText (Outcome::invalidFile), "Firmware file is invalid");
    EXPECT_EQ (UpdateThread::resultText (Outcome::notForThisDevice), "Firmware is not meant for this device.");
    EXPECT_EQ (UpdateThread::resultText (Outcome::downloadFailed), "Firmware download failed.");
}

TEST_F (FirmwareFiles, aChosenFileIsJudgedForTheDeviceAndRefusedAsTheInstallationWindowRefusesIt)
{
    testing_support::FakeEndpoint endpoint;
    // Product 4 is the model itself; the FakeBackend logs anything sent to endpoint.
    SRK::Kordan2::Kordan2Device device{{SRK::sorvikVendorId, 4, "K2"},
                                       SRK::Kordan2::defaultConf,
                                       std::make_unique<testing_support::FakeBackend> (endpoint)};
    const Bytes firmware (1000, 0x5A);
    auto damaged = firmware_file::make (firmware, vendor, 4, {1, 13, 0});
    // Byte 500 lies inside the 1000-byte image, so the damage shows only as a bad CRC.
    damaged.at (500) ^= 1;

    const struct
    {
        const char* what;
        std::optional<Bytes> bytes; // none: the file does not exist
        Problem problem;
        Outcome refusal;
    } cases[] = {
        {"firmware for this model", firmware_file::make (firmware, vendor, 4, {1, 13, 0}), Problem::none, Outcome::ok},
        {"firmware for its update mode", firmware_file::make (firmware, vendor, 10, {1, 13, 0}), Problem::none,
         Outcome::ok},
        {"empty", Bytes{}, Problem::empty, Outcome::invalidFile},
        {"missing", std::nullopt, Problem::unreadable, Outcome::invalidFile},
        {"no suffix", firmware, Problem::noSuffix, Outcome::invalidFile},
        {"damaged", damaged, Problem::badCrc, Outcome::invalidFile},
        {"another product", firmware_file::make (firmware, vendor, 5, {2, 4, 0}), Problem::none,
         Outcome::notForThisDevice},
        {"another vendor", firmware_file::make (firmware, 0x1234, 4, {1, 13, 0}), Problem::none,
         Outcome::notForThisDevice},
    };
    for (const auto& c : cases)
    {
        // The nullopt case points at a name that is never written, giving the missing file.
        const auto file = c.bytes ? writeFile (folder.getFile(), *c.bytes) : folder.getFile().getChildFile ("none.dfu");
        const auto check = firmware_file::read (file);
        EXPECT_EQ (check.problem, c.problem) << c.what;
        // checkBeforeTransfer turns a file problem into invalidFile and a foreign vendor or
        // product into notForThisDevice, while product 10, the update mode, is accepted.
        EXPECT_EQ (checkBeforeTransfer (&device, check), c.refusal) << c.what;
    }
    // The log must be empty: judging the files sent nothing to the interface.
    EXPECT_TRUE (endpoint.takeLog().empty()); // nothing went to the interface
}

TEST_F (FirmwareFiles, theSuffixGivesVendorProductAndVersionAndTheImageIsTheFileLessItsSuffix)
{
    const auto file = firmware_file::make (image (300), vendor, kordan6Product, {12, 3, 4});
    // 300 image bytes plus 16 suffix bytes.
    ASSERT_EQ (file.size(), 316u);
    // bcdDevice is stored low byte first: 0x34 holds minor 3 and patch 4, and 0x12 holds major 12.
    EXPECT_EQ (file[300], 0x34);
    EXPECT_EQ (file[301], 0x12);
    const auto check = firmware_file::fromBytes (file);
    ASSERT_TRUE (check.ok());
    EXPECT_EQ (check.version(), (SRK::usb::FirmwareVersion{12, 3, 4}));
    EXPECT_EQ (check.holder.vendorId, vendor);
    EXPECT_EQ (check.holder.productId, kordan6Product);
    // The image is the file with its last 16 bytes removed.
    EXPECT_EQ (check.holder.image, image (300));

    // Major 10 is stored in the high byte as 0x0A.
    const auto ten = firmware_file::fromBytes (firmware_file::make (image(), vendor, 5, {10, 5, 1}));
    EXPECT_EQ (ten.version(), (SRK::usb::FirmwareVersion{10, 5, 1}));
}

TEST_F (FirmwareFiles, theVersionIsTheSuffixsNibblesTakenAsTheyAreAndGoesInWithTheImage)
{
    // bcdDevice: the high byte is the major's tens and units, the low byte's nibbles are minor and patch.
    const struct
    {
        std::uint8_t high, low;
        SRK::usb::FirmwareVersion version;
    } cases[] = {
        {0x12, 0x34, {12, 3, 4}}, {0x0A, 0x51, {10, 5, 1}},    {0x1A, 0x00, {20, 0, 0}},
        {0x01, 0xC0, {1, 12, 0}}, {0xFF, 0xFF, {165, 15, 15}}, {0x00, 0x00, {0, 0, 0}},
    };
    // The high byte is read as tens nibble times ten plus units nibble, with no BCD range check:
    // 0x1A gives 1*10+10 = 20, and 0xFF gives 15*10+15 = 165. The low byte 0xC0 gives minor 12 and
    // patch 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << std::hex << int (c.high) << " " << int (c.low));
        // The inner call sets the low byte of bcdDevice and the outer call sets the high byte,
        // each one recomputing the CRC.
        const auto bytes = withByteAndCrc (15, c.high, withByteAndCrc (16, c.low));
        const auto check = firmware_file::fromBytes (bytes);
        EXPECT_EQ (check.problem, Problem::none);
        EXPECT_EQ (check.version(), c.version);

        sorvik::test::FakeDevice device (SRK::Kordan6::defaultConf);
        EXPECT_EQ (transfer (device, writeFile (folder.getFile(), bytes)), Outcome::ok);
        EXPECT_EQ (device.downloads, 1);
        // The device receives the same decoded version along with the image.
        EXPECT_EQ ((SRK::usb::FirmwareVersion{device.received.major, device.received.minor, device.received.patch}),
                   c.version);
    }
}

TEST_F (FirmwareFiles, aFailingDownloadEndsTheThreadNormallyWithItsText)
{
    sorvik::test::FakeDevice device (SRK::Kordan6::defaultConf);
    // The download is tried once and fails, which ends the thread with downloadFailed rather than
    // leaving it hanging.
    device.fails = true;
    EXPECT_EQ (transfer (device, writeFile (folder.getFile(), goodFile())), Outcome::downloadFailed);
    EXPECT_EQ (device.downloads, 1);
}
} // namespace
