/*
 * Exercises SorvikDeviceUSBBackend over an emulated bus. It checks detect against enumerate, open
 * matching on the backend's last enumeration, device info, errors from an unopened backend,
 * switching update mode, a kernel audio driver holding the interface, and doFWDownload through
 * success and many failure shapes. Failures are compared by failureText, which gives the
 * exception's text or "no exception". The Download fixtures keep a shared progress value.
 * SteppedDownload also hands the backend and the interface one ManualClock, so waits the interface
 * asks for pass in no real time.
 */
#include "../LogCapture.h"
#include "../emulated/DfuByHand.h"
#include "../emulated/EmulatedSupport.h"

#include "device/DeviceConfigurations.h"
#include "device/Exceptions.h"
#include "device/SorvikDeviceUSBBackend.h"
#include "device/emulated/Kordan2Interface.h"
#include "device/emulated/Kordan6Interface.h"
#include "device/kordan6/Kordan6Device.h"

#include <gtest/gtest.h>

#include <future>

namespace
{
using namespace SRK;
using namespace std::chrono_literals;
using Emulated::Kordan2Interface;
using Emulated::Kordan6Interface;
using testing_support::failureText;
using testing_support::waitFor;

struct Backend : ::testing::Test
{
    // Each call builds a new backend on the shared bus; a test that enumerates and then opens
    // keeps one backend in a variable, because open only searches that backend's own last
    // enumeration.
    std::unique_ptr<SorvikDeviceUSBBackend> backend() { return testing_support::quickBackend (bus); }

    std::shared_ptr<Emulated::EmulatedBus> bus = std::make_shared<Emulated::EmulatedBus>();
};

TEST_F (Backend, enumerateAndDetectListTheSameIdsButOnlyEnumerateOpensDevices)
{
    auto k2 = testing_support::makeKordan2();
    auto k6 = testing_support::makeKordan6();
    bus->plugIn (k2);
    bus->plugIn (k6);
    const std::vector<SorvikDeviceID> all{{sorvikVendorId, 4, "K2SN0001"}, {sorvikVendorId, 5, "K6SN0001A100"}};

    // requestCount counts the requests the interfaces answered; detect must list from the bus
    // alone, while enumerate sends requests.
    const auto before = k2->requestCount() + k6->requestCount();
    const auto detected = backend()->detect (anyConf);
    EXPECT_EQ (k2->requestCount() + k6->requestCount(), before) << "detect opens nothing";
    ASSERT_EQ (detected.size(), 2u);
    EXPECT_EQ (detected[0].serial, "K2SN0001");
    EXPECT_EQ (detected[1].serial, "K6SN0001A100");

    const auto enumerated = backend()->enumerate (anyConf);
    ASSERT_EQ (enumerated.size(), 2u);
    EXPECT_EQ (enumerated[1].serial, "K6SN0001A100");
    EXPECT_GT (k2->requestCount(), before);

    // A model's default configuration narrows both calls to that model.
    ASSERT_EQ (backend()->detect (Kordan2::defaultConf).size(), 1u);
    EXPECT_EQ (backend()->enumerate (Kordan6::defaultConf).front().productId, 5);
}

TEST_F (Backend, openFindsTheIdAmongTheLastEnumerationOnly)
{
    bus->plugIn (testing_support::makeKordan2());
    bus->plugIn (testing_support::makeKordan6());
    auto b = backend();
    // Without an enumeration on this backend, open finds nothing.
    EXPECT_EQ (failureText (
                   [&] {
                       b->open ({sorvikVendorId, 4, "K2SN0001"});
                   }),
               "THESYCON: Failed to open the device.");

    b->enumerate (Kordan2::defaultConf);
    // The last enumeration covered Kordan 2 only, so the Kordan 6 on the bus cannot be opened.
    EXPECT_EQ (failureText (
                   [&] {
                       b->open ({sorvikVendorId, 5, "K6SN0001A100"});
                   }),
               "THESYCON: Failed to open the device.");
    EXPECT_TRUE (b->open ({sorvikVendorId, 4, "k2sn0001"})) << "letter case does not matter";
    EXPECT_EQ (failureText (
                   [&] {
                       b->open ({sorvikVendorId, 4, "K2SN0002"});
                   }),
               "THESYCON: Failed to open the device.");

    b->enumerate (Kordan6::defaultConf);
    // The Kordan 6 is matched by its serial without the A100 mode suffix.
    EXPECT_TRUE (b->open ({sorvikVendorId, 5, "K6SN0001"})) << "the Kordan 6's shortened serial";
    EXPECT_FALSE (b->inDFU());
    EXPECT_EQ (b->updateInterface(), 4);
    EXPECT_TRUE (b->close());
    // A second close still reports success; after it, calls that need an open device raise "Not
    // opened".
    EXPECT_TRUE (b->close());
    EXPECT_EQ (failureText ([&] { b->inDFU(); }), "THESYCON: Not opened");
}

TEST_F (Backend, deviceInfoReadsTextsAndVersionAndTheKordan6SplitsItsUpdateModeVersion)
{
    bus->plugIn (testing_support::makeKordan6 ("K6SN0001", true));
    auto b = backend();
    b->enumerate (Kordan6::defaultConf);
    ASSERT_TRUE (b->open ({sorvikVendorId, 11, "K6SN0001D100"}));
    const auto info = b->deviceInfo();
    ASSERT_TRUE (info);
    EXPECT_EQ (info->product, "Kordan 6 Update");
    EXPECT_EQ (info->serial, "K6SN0001D100");
    // The backend reports the raw update-mode release 0x2300 as 23.0.0.
    EXPECT_EQ (std::tie (info->fwMajor, info->fwMinor, info->fwPatch), std::make_tuple (23, 0, 0));
    EXPECT_TRUE (info->inDFU);
    EXPECT_EQ (b->updateInterface(), 0);
    b->close();
    // A closed backend has no device info to give.
    EXPECT_FALSE (b->deviceInfo());

    Kordan6::Kordan6Device device ({sorvikVendorId, 11, "K6SN0001D100"}, Kordan6::defaultConf, backend());
    ASSERT_TRUE (device.open (true));
    const auto split = device.deviceInfo();
    // Kordan6Device splits the same raw value into 2.3.0.
    EXPECT_EQ (std::tie (split->fwMajor, split->fwMinor, split->fwPatch), std::make_tuple (2, 3, 0));
}

TEST_F (Backend, requestsOnAClosedBackendRaiseWithoutTouchingTheBus)
{
    auto k6 = testing_support::makeKordan6();
    bus->plugIn (k6);
    auto b = backend();
    std::uint8_t buffer[4]{};
    std::uint32_t rate = 0;
    // Each request on a never-opened backend raises its own text, and the interface sees no
    // request at all.
    EXPECT_EQ (failureText ([&] { b->ACMemGet (buffer, 4, 0x0100); }), "THESYCON: MEM GET failed.");
    EXPECT_EQ (failureText ([&] { b->ACMemSet (buffer, 4, 0x0100); }), "THESYCON: MEM SET failed.");
    EXPECT_EQ (failureText ([&] { b->getSampleRate (rate); }), "THESYCON: IN CTRL failed.");
    EXPECT_EQ (failureText ([&] { b->setSampleRate (48000); }), "THESYCON: OUT CTRL failed.");
    EXPECT_EQ (failureText ([&] { b->dfuReset (true); }), "THESYCON: Not opened");
    EXPECT_EQ (k6->requestCount(), 0u);
}

TEST_F (Backend, updateModeSwitchSendsTheRequestClosesAndTheInterfaceComesBackInTheOtherMode)
{
    auto k6 = testing_support::makeKordan6();
    bus->plugIn (k6);
    auto b = backend();
    b->enumerate (Kordan6::defaultConf);
    ASSERT_TRUE (b->open ({sorvikVendorId, 5, "K6SN0001"}));
    // dfuReset returns false when the device is already in the asked-for mode and sends nothing.
    EXPECT_FALSE (b->dfuReset (false)) << "already running its application";
    // Sending the switch closes the backend, which is why inDFU then raises "Not opened".
    EXPECT_TRUE (b->dfuReset (true));
    EXPECT_EQ (failureText ([&] { b->inDFU(); }), "THESYCON: Not opened");
    ASSERT_TRUE (waitFor ([&] { return k6->attached() && k6->inUpdateMode(); }));

    // The interface came back as product 11, so a new enumeration and an open are needed.
    b->enumerate (Kordan6::defaultConf);
    ASSERT_TRUE (b->open ({sorvikVendorId, 11, "K6SN0001"}));
    EXPECT_TRUE (b->inDFU());
    EXPECT_FALSE (b->dfuReset (true));
    EXPECT_TRUE (b->dfuReset (false));
    ASSERT_TRUE (waitFor ([&] { return k6->attached() && ! k6->inUpdateMode(); }));

    k6->faults.stall (Emulated::requestCode (dfu::enterUpdateMode));
    b->enumerate (Kordan6::defaultConf);
    ASSERT_TRUE (b->open ({sorvikVendorId, 5, "K6SN0001"}));
    // A stalled switch request raises, and the backend stays open on the device it had.
    EXPECT_EQ (failureText ([&] { b->dfuReset (true); }), "THESYCON: Sending reset into dfu failed.");
    EXPECT_FALSE (b->inDFU()) << "still open";
}

TEST_F (Backend, theKernelAudioDriverHoldingTheInterfaceIsLoggedOnceAndLeftAlone)
{
    auto k2 = testing_support::makeKordan2();
    k2->setKernelAudioDriverBound (true);
    bus->plugIn (k2);
    auto b = backend();
    b->enumerate (Kordan2::defaultConf);
    testing_support::LogCapture log;
    ASSERT_TRUE (b->open ({sorvikVendorId, 4, "K2SN0001"}));
    // The driver's hold is logged once on open, not per request.
    EXPECT_EQ (log.count ("audio driver holds the audio-control interface"), 1) << log.text();
    std::uint8_t buffer[128]{};
    EXPECT_EQ (failureText ([&] { b->ACMemGet (buffer, 128, 0x0100); }), "THESYCON: MEM GET failed.");
    // The backend leaves the kernel driver bound on interface 1, so audio-control requests fail.
    EXPECT_TRUE (k2->kernelDriverBound (1)) << "never detached";
}

struct Download : Backend
{
    int download (const SorvikDeviceID& id, const SorvikDeviceConf& conf, const std::vector<std::uint8_t>& image)
    {
        // Returns doFWDownload's result, which is 1 on success, and reports into progress.
        return backend()->doFWDownload (id, conf, image, progress, true);
    }

    /** The download's failure text, or "no exception". */
    std::string outcome (const SorvikDeviceID& id, const SorvikDeviceConf& conf, const std::vector<std::uint8_t>& image)
    {
        return failureText ([&] { download (id, conf, image); });
    }

    /** Waits for the interface to run its application again, from the image. */
    static void expectRunning (Emulated::EmulatedInterface& iface, const std::vector<std::uint8_t>& image)
    {
        ASSERT_TRUE (waitFor ([&] { return iface.attached() && ! iface.inUpdateMode(); }));
        EXPECT_EQ (iface.installedImage(), image);
    }

    // Starts at -1 so a test can tell whether the download set progress at all; an empty image
    // leaves it at 0.
    std::atomic<int> progress{-1};
};

TEST_F (Download, intoAKordan6InUpdateModeTheImageArrivesIntactAndTheVersionChanges)
{
    auto k6 = testing_support::makeKordan6 ("K6SN0001", true);
    bus->plugIn (k6);
    const auto image = Emulated::firmwareImage ({2, 4, 7}, 20000);
    testing_support::LogCapture log;
    // The id names the application product 5 while the interface waits in update mode as 11; the
    // download finds it all the same.
    EXPECT_EQ (download ({sorvikVendorId, 5, "K6SN0001"}, Kordan6::defaultConf, image), 1);
    EXPECT_EQ (progress.load(), 100);
    // 0x0 is the final DFU status of a successful download.
    EXPECT_EQ (log.count ("Firmware download succeeded with 0x0"), 1);

    ASSERT_TRUE (waitFor ([&] { return k6->attached() && ! k6->inUpdateMode(); })) << "detaches by itself";
    EXPECT_EQ (k6->installedImage(), image);
    // The version is read back through Kordan6Device, which splits the update-mode release.
    Kordan6::Kordan6Device device ({sorvikVendorId, 5, "K6SN0001A100"}, Kordan6::defaultConf, backend());
    backend()->enumerate (Kordan6::defaultConf);
    device.open (false);
    EXPECT_EQ (std::tie (device.deviceInfo()->fwMajor, device.deviceInfo()->fwMinor), std::make_tuple (2, 4));
}

// A Kordan 2 running its application is switched into update mode first, and since it waits for a
// port reset after the image, the backend must reset it.
TEST_F (Download, intoAKordan2RunningItsApplicationSwitchesFirstAndResetsAfter)
{
    auto k2 = testing_support::makeKordan2();
    bus->plugIn (k2);
    const auto image = Emulated::firmwareImage ({1, 14, 3}, 3000);
    EXPECT_EQ (download ({sorvikVendorId, 4, "K2SN0001"}, Kordan2::defaultConf, image), 1);
    EXPECT_EQ (progress.load(), 100);
    ASSERT_TRUE (waitFor ([&] { return k2->attached() && ! k2->inUpdateMode(); }));
    EXPECT_EQ (k2->firmware(), (usb::FirmwareVersion{1, 14, 3}));
    EXPECT_EQ (k2->installedImage(), image);
}

TEST_F (Download, aFailureAtABlockIsLoggedAndRaisedAndProgressStaysWhereItWas)
{
    auto k6 = testing_support::makeKordan6 ("K6SN0001", true);
    k6->failDownloadAtBlock (5);
    bus->plugIn (k6);
    testing_support::LogCapture log;
    EXPECT_EQ (failureText (
                   [&] {
                       download ({sorvikVendorId, 11, "K6SN0001"}, Kordan6::defaultConf,
                                 Emulated::firmwareImage ({3, 0, 0}, 10240));
                   }),
               "THESYCON: FW download failed.");
    EXPECT_EQ (progress.load(), 50);
    // Status 0x3 is the DFU write error, logged once; progress keeps the last value reported
    // before the failed block.
    EXPECT_EQ (log.count ("Firmware download failed with 0x3"), 1) << log.text();
    // The interface stays in update mode on its old firmware.
    EXPECT_TRUE (k6->inUpdateMode());
    EXPECT_EQ (k6->firmware(), (usb::FirmwareVersion{2, 3, 0}));
}

TEST_F (Download, aDownloadThatFailedCanBeRunAgain)
{
    auto k6 = testing_support::makeKordan6 ("K6SN0001", true);
    k6->failDownloadAtBlock (2);
    bus->plugIn (k6);
    const auto image = Emulated::firmwareImage ({2, 4, 7}, 8000);
    EXPECT_EQ (outcome ({sorvikVendorId, 11, "K6SN0001"}, Kordan6::defaultConf, image),
               "THESYCON: FW download failed.");
    // The failed run must leave the interface in a state the next run can start from.
    EXPECT_EQ (outcome ({sorvikVendorId, 11, "K6SN0001"}, Kordan6::defaultConf, image), "no exception");
    expectRunning (*k6, image);
}

// Each case leaves the interface in a DFU state other than idle, or silent until reset; the
// download must bring it back to idle before sending the new image.
TEST_F (Download, anInterfaceLeftHalfUpdatedIsBroughtBackToIdleAndUpdated)
{
    using testing_support::downloadByHand;
    struct Case
    {
        const char* name;
        bool kordan6;
        /** What an earlier run (a crash, a pulled cable, another tool) left behind, done by hand. */
        std::function<void (Emulated::EmulatedInterface&, UsbDeviceHandle&)> leave;
    };
    const auto old = Emulated::firmwareImage ({1, 12, 5}, 3000);
    const Case cases[] = {
        {"dfuERROR after a failed write", true,
         [] (auto& i, auto& h)
         {
             i.failDownloadAtBlock (1);
             EXPECT_EQ (downloadByHand (h, Emulated::firmwareImage ({9, 0, 0}, 4096), 1024), dfu::errWrite);
         }},
        {"dfuDNLOAD-IDLE between two blocks", true,
         [] (auto&, auto& h) {
             // The last argument stops the download between blocks without ending it.
             EXPECT_EQ (downloadByHand (h, Emulated::firmwareImage ({9, 0, 0}, 2048), 1024, false), dfu::ok);
         }},
        {"dfuDNLOAD-SYNC right after a block", true,
         [] (auto&, auto& h)
         {
             std::uint8_t block[64]{};
             // A single block with no status request after it leaves the interface in
             // dfuDNLOAD-SYNC.
             dfu::host::download (h, 0, 0, block, sizeof block);
         }},
        {"dfuMANIFEST-WAIT-RESET with an image in", false,
         [&] (auto&, auto& h) { EXPECT_EQ (downloadByHand (h, old, 512), dfu::ok); }},
        {"not answering until it is reset", true, [] (auto& i, auto&) { i.stopAnsweringUntilReset(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::shared_ptr<Emulated::EmulatedInterface> iface;
        if (c.kordan6)
            iface = testing_support::makeKordan6 ("K6SN0001", true);
        else
            iface = testing_support::makeKordan2 ("K2SN0001", true);
        bus->plugIn (iface);
        // The handle lives only for the leave step; the download opens its own.
        c.leave (*iface, *bus->open (bus->list().front()));

        const auto image = Emulated::firmwareImage ({3, 1, 4}, 6000);
        const SorvikDeviceID id{sorvikVendorId, 11, c.kordan6 ? "K6SN0001" : "K2SN0001"};
        EXPECT_EQ (outcome (id, c.kordan6 ? Kordan6::defaultConf : Kordan2::defaultConf, image), "no exception");
        expectRunning (*iface, image);
        EXPECT_EQ (iface->firmware(), (usb::FirmwareVersion{3, 1, 4}));
        // Removing the interface makes the next case's bus->list().front() its own.
        bus->remove (iface);
    }
}

TEST_F (Download, anInterfaceThatNeverAnswersFailsTheDownloadAfterOneReset)
{
    auto k6 = testing_support::makeKordan6 ("K6SN0001", true);
    // Every status request times out, so no block can ever be confirmed.
    k6->faults.timeout (Emulated::requestCode (dfu::getStatus));
    bus->plugIn (k6);
    const auto before = k6->attachment();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ (
        outcome ({sorvikVendorId, 11, "K6SN0001"}, Kordan6::defaultConf, Emulated::firmwareImage ({3, 0, 0}, 4000)),
        "THESYCON: FW download failed.");
    // Each wait in the download is bounded, so the whole failure comes well inside 10 s.
    EXPECT_LT (std::chrono::steady_clock::now() - started, 10s) << "each wait is bounded";
    // attachment increments on each re-attachment: the backend resets the interface exactly once
    // before giving up.
    EXPECT_EQ (k6->attachment(), before + 1) << "reset once";
    EXPECT_EQ (k6->firmware(), (usb::FirmwareVersion{2, 3, 0}));
}

TEST_F (Download, aKordan6WhoseSerialIsOnlyItsModeSuffixIsFoundAgainByItsSerialInUpdateMode)
{
    // An empty serial leaves only the mode suffix, A100 running and D100 in update mode, so the
    // device must find itself again by a serial that changes with the mode.
    auto k6 = testing_support::makeKordan6 (""); // "A100" running its application, "D100" in update mode
    auto other = testing_support::makeKordan6 ("K6SN0002");
    bus->plugIn (k6);
    bus->plugIn (other);
    backend()->enumerate (Kordan6::defaultConf);
    Kordan6::Kordan6Device device ({sorvikVendorId, 5, "A100"}, Kordan6::defaultConf, backend());
    device.updateModeSettleTime = 300ms;
    ASSERT_TRUE (device.open (false));

    const auto image = Emulated::firmwareImage ({2, 4, 7}, 20000);
    // Vendor, application product 5, version 2.4.7 and the image.
    const SorvikDeviceFWHolder holder{sorvikVendorId, 5, 2, 4, 7, image};
    EXPECT_EQ (failureText ([&] { device.doFWDownload (holder, progress); }), "no exception");
    expectRunning (*k6, image);
    // The second Kordan 6 must be left untouched in its application.
    EXPECT_FALSE (other->inUpdateMode());
    EXPECT_EQ (other->firmware(), (usb::FirmwareVersion{2, 3, 0}));
}

TEST_F (Download, theTargetMustBeExactlyOneInterfaceWithTheWholeSerial)
{
    bus->plugIn (testing_support::makeKordan6 ("K6SN0001", true));
    bus->plugIn (testing_support::makeKordan6 ("K6SN00011", true));
    const auto image = Emulated::firmwareImage ({3, 0, 0}, 1000);
    // Two interfaces match K6SN0001, this one and K6SN00011, so the download refuses to choose.
    EXPECT_EQ (failureText (
                   [&] {
                       download ({sorvikVendorId, 11, "K6SN0001"}, Kordan6::defaultConf, image);
                   }),
               "THESYCON: More than one device matches the firmware target.");
    EXPECT_EQ (failureText (
                   [&] {
                       download ({sorvikVendorId, 11, "K6SN0002"}, Kordan6::defaultConf, image);
                   }),
               "THESYCON: Failed to find the device.");
    EXPECT_EQ (failureText (
                   [&] {
                       // An empty serial matches nothing rather than everything.
                       download ({sorvikVendorId, 11, ""}, Kordan6::defaultConf, image);
                   }),
               "THESYCON: Failed to find the device.");
    // The complete serial, in any letter case, picks exactly one.
    EXPECT_EQ (download ({sorvikVendorId, 11, "k6sn0001d100"}, Kordan6::defaultConf, image), 1) << "the whole serial";
}

TEST_F (Download, anEmptyImageIsRefusedBeforeAnythingIsSent)
{
    auto k6 = testing_support::makeKordan6 ("K6SN0001", true);
    bus->plugIn (k6);
    EXPECT_EQ (failureText (
                   [&] {
                       download ({sorvikVendorId, 11, "K6SN0001"}, Kordan6::defaultConf, {});
                   }),
               "THESYCON: Firmware image is empty.");
    // Progress is reset to 0 before the refusal, and no request reaches the interface.
    EXPECT_EQ (progress.load(), 0);
    EXPECT_EQ (k6->requestCount(), 0u);
}

TEST_F (Download, anInterfaceThatVanishesBeforeItInstallsTheImageFailsTheDownloadAndKeepsItsFirmware)
{
    const struct
    {
        const char* when;
        Emulated::RequestMatch request; // the one during which its cable is pulled
    } cases[] = {
        {"a block", [] (const SetupPacket& s) { return s.request == dfu::download && s.value == 3; }},
        {"the empty block that ends the image",
         [] (const SetupPacket& s) { return s.request == dfu::download && s.length == 0; }},
        // A Kordan 6 leaves by itself once it installs the image; before it has said so, it has not got it.
        {"the status request that would start the installation",
         [ended = std::make_shared<bool> (false)] (const SetupPacket& s)
         {
             *ended = *ended || (s.request == dfu::download && s.length == 0);
             // The shared flag survives copies of the matcher; it fires on the first status
             // request after the zero-length block that ends the image.
             return *ended && s.request == dfu::getStatus;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.when);
        auto k6 = testing_support::makeKordan6 ("K6SN0001", true);
        k6->faults.unplugDuring (c.request);
        bus->plugIn (k6);
        testing_support::LogCapture log;
        EXPECT_EQ (failureText (
                       [&] {
                           download ({sorvikVendorId, 11, "K6SN0001"}, Kordan6::defaultConf,
                                     Emulated::firmwareImage ({3, 0, 0}, 8000));
                       }),
                   "THESYCON: FW download failed.");
        EXPECT_EQ (log.count ("Firmware download succeeded"), 0) << log.text();
        // The pull also takes the interface off the bus.
        EXPECT_FALSE (k6->attached());

        // Plugged back in, it waits in its update mode with the firmware it had.
        k6->plugBackIn();
        EXPECT_TRUE (k6->inUpdateMode());
        EXPECT_EQ (k6->firmware(), (usb::FirmwareVersion{2, 3, 0}));
        // Removing the interface empties the bus for the next case.
        bus->remove (k6);
    }
}

TEST_F (Download, aStalledFlashHoldsTheDownloadAtItsQuarterUntilTheCableIsPulledWhichFailsIt)
{
    std::vector<std::string> unknown;
    const auto k6 = Emulated::EmulatedBus::makeInterfaces ("kordan6-flash-stalls-update", unknown).front();
    bus->plugIn (k6);
    auto b = backend();
    auto outcome =
        std::async (std::launch::async,
                    [&]
                    {
                        return failureText (
                            [&]
                            {
                                b->doFWDownload ({sorvikVendorId, 11, "K6SN0001"}, Kordan6::defaultConf,
                                                 Emulated::firmwareImage ({3, 0, 0}, 64 * 1024), progress, true);
                            });
                    });
    // The flash stall holds the download at a quarter of the 64 KiB image until something ends it.
    ASSERT_TRUE (waitFor ([&] { return progress.load() >= 25; })) << "the download never reached its quarter";
    k6->unplug();
    EXPECT_EQ (outcome.get(), "THESYCON: FW download failed.");
    // Exactly 25 shows the download never got past the stall before the pull.
    EXPECT_EQ (progress.load(), 25) << "the flash did not stall";
}

TEST_F (Download, aDeviceThatStaysBusyFailsTheDownloadWithinTheWriteLimit)
{
    auto k6 = testing_support::makeKordan6 ("K6SN0001", true);
    k6->hangDownloadAtBlock (2);
    bus->plugIn (k6);
    auto b = backend();
    // With a 300 ms write limit, a block that never finishes fails the download well inside 3 s.
    b->downloadTiming.writeLimit = std::chrono::milliseconds (300);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ (failureText (
                   [&]
                   {
                       b->doFWDownload ({sorvikVendorId, 11, "K6SN0001"}, Kordan6::defaultConf,
                                        Emulated::firmwareImage ({3, 0, 0}, 8000), progress, true);
                   }),
               "THESYCON: FW download failed.");
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (3));
    EXPECT_TRUE (k6->inUpdateMode());
}

/** A Kordan 6 waiting in update mode whose time, and the download's, only moves when the download waits. */
struct SteppedDownload : Download
{
    // The clock is set before prepare and before plugIn, so every time the interface measures runs
    // on the manual clock.
    std::shared_ptr<Kordan6Interface> attach (const std::function<void (Kordan6Interface&)>& prepare)
    {
        auto k6 = testing_support::makeKordan6 ("K6SN0001", true);
        k6->setClock (clock.source());
        prepare (*k6);
        bus->plugIn (k6);
        return k6;
    }

    /** The download's failure text, or "no exception"; a download still running after ten seconds fails the test. */
    std::string run (Kordan6Interface& k6, std::size_t imageSize = 10240)
    {
        auto b = backend();
        // The backend's waits advance the clock instead of sleeping, so both sides see the time
        // pass, and even a 90-minute wait costs nothing real.
        b->downloadTiming.wait = [this] (std::chrono::milliseconds d) { clock.advance (d); };
        b->downloadTiming.now = clock.source();
        const auto image = Emulated::firmwareImage ({3, 0, 0}, imageSize);
        auto running = std::async (
            std::launch::async,
            [&]
            {
                return failureText (
                    [&] {
                        b->doFWDownload ({sorvikVendorId, 11, "K6SN0001"}, Kordan6::defaultConf, image, progress, true);
                    });
            });
        if (running.wait_for (10s) != std::future_status::ready)
        {
            ADD_FAILURE() << "the download does not end";
            // Pulling the cable ends a hung download, so get() below can return.
            k6.unplug();
        }
        return running.get();
    }

    testing_support::ManualClock clock;
    // The Kordan 6's update-function settings, which cases copy and change one field of.
    static constexpr Emulated::DfuFunction::Settings kordan6Update{1024, 0x09, 2ms, 20ms};
};

TEST_F (SteppedDownload, anInterfaceThatStaysBusyFailsTheDownloadInsteadOfHoldingItForever)
{
    struct Case
    {
        const char* name;
        std::function<void (Kordan6Interface&)> hang;
        const char* logged;
    };
    // Busy for good, the interface asks to be asked again every second.
    auto everySecond = kordan6Update;
    // Busy for good, the interface asks to be asked again every second, and the clock moves only
    // as the backend waits.
    everySecond.blockPoll = everySecond.manifestPoll = 1s;
    const Case cases[] = {
        {"writing a block",
         [&] (Kordan6Interface& k6)
         {
             k6.setUpdateFunction (everySecond);
             k6.hangDownloadAtBlock (3);
         },
         "busy writing the image"},
        {"installing the image",
         [&] (Kordan6Interface& k6)
         {
             auto tolerant = everySecond;
             // Without the tolerant bit the interface would leave the bus to install, and the hang
             // would never be polled.
             tolerant.attributes = 0x05; // stays on the bus while it installs, so the host keeps asking
             k6.setUpdateFunction (tolerant);
             k6.hangInManifestation();
         },
         "busy installing the image"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto k6 = attach (c.hang);
        testing_support::LogCapture log;
        EXPECT_EQ (run (*k6), "THESYCON: FW download failed.");
        EXPECT_EQ (log.count (c.logged), 1) << log.text();
        bus->remove (k6);
    }
}

TEST_F (SteppedDownload, theWaitAnInterfaceAsksForIsHonouredUpToALimit)
{
    struct Case
    {
        std::chrono::milliseconds busyAfterEachBlock;
        const char* outcome;
    };
    // The slower case stands for an interface erasing its flash before the first block.
    for (const auto& c : {Case{8s, "no exception"}, Case{90min, "THESYCON: FW download failed."}})
    {
        SCOPED_TRACE (c.busyAfterEachBlock.count());
        auto k6 = attach (
            [&] (Kordan6Interface& i)
            {
                auto slow = kordan6Update;
                slow.blockPoll = c.busyAfterEachBlock;
                i.setUpdateFunction (slow);
            });
        testing_support::LogCapture log;
        EXPECT_EQ (run (*k6, 2048), c.outcome);
        if (c.busyAfterEachBlock > 1h)
        {
            // 90 minutes is 5400 s, the wait the interface asked for, which the log reports once.
            EXPECT_EQ (log.count ("asked to wait 5400 s"), 1) << log.text();
        }
        bus->remove (k6);
    }
}

TEST_F (Download, blocksNeverExceedWhatThePlatformCarriesInOneControlTransfer)
{
    auto k6 = testing_support::makeKordan6 ("K6SN0001", true);
    // The interface declares 8192-byte transfers, yet the download must still go through, with
    // blocks kept to what one control transfer can carry.
    k6->setUpdateFunction ({8192, 0x09, 2ms, 20ms});
    bus->plugIn (k6);
    const auto image = Emulated::firmwareImage ({2, 6, 0}, 20000);
    EXPECT_EQ (outcome ({sorvikVendorId, 11, "K6SN0001"}, Kordan6::defaultConf, image), "no exception");
    expectRunning (*k6, image);
}
} // namespace
