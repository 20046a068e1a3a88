// The firmware file check held against dfu-suffix, the file tool of dfu-util, an
// independent implementation of the DFU 1.1 file suffix.
#include "UpdateTestSupport.h"
#include "device/emulated/EmulatedInterface.h"
#include "update/FirmwareFile.h"

namespace
{
using namespace sorvik::update;
using Bytes = std::vector<std::uint8_t>;

// Each test works in its own folder and runs the external dfu-suffix program on the files written
// there. This compares the project's firmware file writer and reader with that tool in both
// directions.
struct DfuSuffix : ::testing::Test
{
    /** Runs dfu-suffix; its exit code and what it printed. */
    std::pair<int, juce::String> dfuSuffix (const juce::StringArray& arguments)
    {
        juce::StringArray command ("dfu-suffix");
        command.addArray (arguments);
        juce::ChildProcess p;
        // When the program cannot start, exit code -1 and this message make every check on the
        // result fail with the reason shown.
        if (! p.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return {-1, "dfu-suffix is not installed: scripts/setup installs it"};
        const auto output = p.readAllProcessOutput();
        // Output is read until the program closes it; the wait, of up to 60 seconds, then makes
        // the exit code readable.
        p.waitForProcessToFinish (60000);
        return {static_cast<int> (p.getExitCode()), output};
    }

    juce::File write (const Bytes& bytes)
    {
        // A new name on each call, so the tool's file and ours never overwrite each other within
        // one test.
        auto f = folder.getFile().getNonexistentChildFile ("fw", ".dfu");
        f.replaceWithData (bytes.data(), bytes.size());
        return f;
    }

    static Bytes read (const juce::File& f)
    {
        juce::MemoryBlock m;
        f.loadFileAsData (m);
        const auto* p = static_cast<const std::uint8_t*> (m.getData());
        return Bytes (p, p + m.getSize());
    }

    sorvik::test::OwnFolder folder{"tonvane-dfu-suffix"};
};

TEST_F (DfuSuffix, itsFilesAreTheProjectsOwnAndEachAcceptsTheOthers)
{
    struct Case
    {
        std::uint16_t product;
        SRK::usb::FirmwareVersion version;
        const char* bcdDevice;
    };
    // The bcdDevice text is the version as the tool must write it for the bytes to match. The
    // major number takes two decimal digits, and the minor and patch one hex digit each, so {1,
    // 13, 0} gives 01D0 and {12, 3, 4} gives 1234.
    for (const auto& c : {Case{5, {2, 4, 0}, "0240"}, Case{4, {1, 13, 0}, "01D0"}, Case{4, {12, 3, 4}, "1234"}})
    {
        SCOPED_TRACE (c.bcdDevice);
        const auto image = SRK::Emulated::firmwareImage (c.version, 5000);
        const auto file = write (image);
        // -a appends a suffix to the bare image in place; the product id is padded to four hex
        // digits, so 5 becomes 0005.
        const auto added = dfuSuffix ({"-v", "35f1", "-p", juce::String::toHexString (c.product).paddedLeft ('0', 4),
                                       "-d", c.bcdDevice, "-a", file.getFullPathName()});
        ASSERT_EQ (added.first, 0) << added.second;

        const auto ours = firmware_file::make (image, SRK::sorvikVendorId, c.product, c.version);
        EXPECT_EQ (read (file), ours) << "byte for byte";
        const auto check = firmware_file::fromBytes (read (file));
        ASSERT_TRUE (check.ok()) << firmware_file::describe (check.problem);
        EXPECT_EQ (check.holder.vendorId, SRK::sorvikVendorId);
        EXPECT_EQ (check.holder.productId, c.product);
        EXPECT_EQ (check.version(), c.version);
        EXPECT_EQ (check.holder.image, image);

        // The reverse check: the tool reads and checks the suffix our writer made, and must report
        // the same vendor ID that was passed with -v.
        const auto checked = dfuSuffix ({"-c", write (ours).getFullPathName()});
        EXPECT_EQ (checked.first, 0) << checked.second;
        EXPECT_TRUE (checked.second.contains ("Vendor ID:\t0x35F1")) << checked.second;
    }
}

TEST_F (DfuSuffix, aFileWithABrokenCrcIsRefusedByBoth)
{
    auto bytes =
        firmware_file::make (SRK::Emulated::firmwareImage ({2, 4, 0}, 5000), SRK::sorvikVendorId, 5, {2, 4, 0});
    // Flipping one bit after the suffix was made leaves the stored CRC stale for both readers.
    bytes[1000] ^= 0x01;
    const auto checked = dfuSuffix ({"-c", write (bytes).getFullPathName()});
    EXPECT_NE (checked.first, 0);
    EXPECT_TRUE (checked.second.contains ("CRC does not match")) << checked.second;
    EXPECT_EQ (firmware_file::fromBytes (bytes).problem, firmware_file::Problem::badCrc);
}
} // namespace
