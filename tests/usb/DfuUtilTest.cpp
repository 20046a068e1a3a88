// dfu-util, an independent DFU 1.1 host, against the emulated interfaces: it runs as a
// process of its own and joins this process's umockdev test bed through the preload
// library and the environment it inherits.
#include "ChildProgram.h"
#include "tools/usbbed/UmockdevHost.h"

#include "device/emulated/EmulatedSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#ifndef TONVANE_MAKE_DFU
#define TONVANE_MAKE_DFU "" // built with the application only
#endif

namespace
{
using namespace SRK;
using namespace std::chrono_literals;
using testing_support::runProgram;
using testing_support::waitFor;

struct DfuUtil : ::testing::Test
{
    void SetUp() override
    {
        if (runProgram ({"dfu-util", "--version"}).exitCode != 0)
            FAIL() << "dfu-util is not installed: scripts/setup installs it";
    }

    /** Runs dfu-util with these arguments; its output goes into the test's log. */
    testing_support::ProgramOutcome dfuUtil (std::vector<std::string> arguments)
    {
        arguments.insert (arguments.begin(), "dfu-util");
        auto outcome = runProgram (arguments);
        RecordProperty ("dfu-util", outcome.output);
        return outcome;
    }

    /** A firmware file made by tonvane-make-dfu, and the image in it; the test ends at once without the tool. */
    std::pair<std::string, std::vector<std::uint8_t>> firmwareFile (const std::string& model,
                                                                    const std::string& version)
    {
        const auto path = folder / (model + "-" + version + ".dfu");
        const auto made = runProgram ({TONVANE_MAKE_DFU, model, version, path.string()});
        EXPECT_EQ (made.exitCode, 0) << made.output;
        std::ifstream in (path, std::ios::binary);
        std::vector<std::uint8_t> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        bytes.resize (bytes.size() >= 16 ? bytes.size() - 16 : 0); // the image, without the file's suffix
        return {path.string(), bytes};
    }

    testing_support::UmockdevHost host;
    std::filesystem::path folder = std::filesystem::temp_directory_path();
};

/** Waits until the interface runs its application again, with the version of the file and its image. */
void expectRunning (Emulated::EmulatedInterface& iface, usb::FirmwareVersion version,
                    const std::vector<std::uint8_t>& image)
{
    EXPECT_TRUE (waitFor ([&] { return iface.attached() && ! iface.inUpdateMode(); }, 10s));
    EXPECT_EQ (iface.firmware(), version);
    EXPECT_TRUE (iface.installedImage() == image) << "the image arrived intact";
}

#define REQUIRE_MAKE_DFU()                                                                                             \
    if (std::string (TONVANE_MAKE_DFU).empty())                                                                        \
    GTEST_SKIP() << "tonvane-make-dfu is built with the application"

TEST_F (DfuUtil, listsBothInterfacesInUpdateModeWithTheirSerials)
{
    host.plugIn (testing_support::makeKordan2 ("K2SN0001", true));
    host.plugIn (testing_support::makeKordan6 ("K6SN0001", true));
    const auto listed = dfuUtil ({"--list"});
    EXPECT_EQ (listed.exitCode, 0) << listed.output;
    EXPECT_NE (listed.output.find ("Found DFU: [35f1:000a]"), std::string::npos) << listed.output;
    EXPECT_NE (listed.output.find ("serial=\"K2SN0001\""), std::string::npos) << listed.output;
    EXPECT_NE (listed.output.find ("Found DFU: [35f1:000b]"), std::string::npos) << listed.output;
    EXPECT_NE (listed.output.find ("serial=\"K6SN0001D100\""), std::string::npos) << listed.output;
}
// dfu-util 0.11 ends a download that went through with an error status all the same when the
// interface has left by then: the Kordan 6 detaches by itself once the image is in, before
// dfu-util's last status request, and the Kordan 2 comes back changed from the reset that
// dfu-util sends it in dfuMANIFEST-WAIT-RESET, which libusb reports as "not found". So these
// tests hold the transfer and the interface's end, not dfu-util's exit status.
TEST_F (DfuUtil, installsAFileOfTheToolsMakingIntoEitherModelRunningItsApplication)
{
    REQUIRE_MAKE_DFU();
    struct Case
    {
        const char* model;
        std::shared_ptr<Emulated::EmulatedInterface> iface;
        const char* serials; // running its application, and in update mode
        const char* version;
        usb::FirmwareVersion installed;
    };
    const Case cases[] = {
        // bitWillDetach: it leaves for update mode by itself after DFU_DETACH.
        {"kordan6", testing_support::makeKordan6(), "K6SN0001A100,K6SN0001D100", "2.4.0", {2, 4, 0}},
        // dfu-util resets it into update mode after DFU_DETACH, and out of it after the download.
        {"kordan2", testing_support::makeKordan2(), "K2SN0001", "1.13.0", {1, 13, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.model);
        host.plugIn (c.iface);
        const auto [file, image] = firmwareFile (c.model, c.version);
        const auto run = dfuUtil ({"-S", c.serials, "-a", "0", "-D", file});
        EXPECT_NE (run.output.find ("Download done."), std::string::npos) << run.output;
        EXPECT_EQ (run.output.find ("dfuERROR"), std::string::npos) << run.output;
        expectRunning (*c.iface, c.installed, image);
    }
}

TEST_F (DfuUtil, aDownloadThatFailedIsFollowedByOneThatSucceeds)
{
    REQUIRE_MAKE_DFU();
    auto k6 = testing_support::makeKordan6 ("K6SN0001", true);
    k6->failDownloadAtBlock (3);
    host.plugIn (k6);
    const auto [file, image] = firmwareFile ("kordan6", "2.4.0");

    const auto failed = dfuUtil ({"-S", "K6SN0001D100", "-a", "0", "-D", file});
    EXPECT_NE (failed.exitCode, 0);
    EXPECT_NE (failed.output.find ("DFU state(10) = dfuERROR, status(3)"), std::string::npos) << failed.output;
    EXPECT_TRUE (k6->inUpdateMode());

    const auto again = dfuUtil ({"-S", "K6SN0001D100", "-a", "0", "-D", file});
    EXPECT_NE (again.output.find ("Clearing status"), std::string::npos) << again.output;
    EXPECT_NE (again.output.find ("Download done."), std::string::npos) << again.output;
    expectRunning (*k6, {2, 4, 0}, image);
}
} // namespace
