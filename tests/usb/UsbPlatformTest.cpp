// The real libusb and libudev code against emulated interfaces in a umockdev test bed.
#include "tools/usbbed/UmockdevHost.h"

#include "device/LogCapture.h"
#include "device/emulated/EmulatedSupport.h"

#include "device/DeviceConfigurations.h"
#include "device/Exceptions.h"
#include "device/SorvikDeviceDetectorThread.h"
#include "device/SorvikDeviceManager.h"
#include "device/SorvikDeviceUSBBackend.h"
#include "device/emulated/Kordan2Interface.h"
#include "device/emulated/Kordan6Interface.h"
#include "device/kordan2/Kordan2Device.h"
#include "device/kordan6/Kordan6Device.h"
#include "device/usb/LibusbBus.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace
{
using namespace SRK;
using namespace std::chrono_literals;
using Emulated::Kordan2Interface;
using Emulated::Kordan6Interface;
using testing_support::failureText;
using testing_support::waitFor;

// Each test gets its own test bed and bus; host is declared before bus, so the test bed exists
// when the bus is made and is torn down only after the bus.
struct UsbPlatform : ::testing::Test
{
    // Every call makes a new backend on the shared bus, so tests that call backend() several times
    // use separate objects that see the same interfaces.
    std::unique_ptr<SorvikDeviceUSBBackend> backend() { return testing_support::quickBackend (bus); }

    /** Opens the interface with this id as the device manager would: enumerate, then open. */
    std::unique_ptr<SorvikDeviceUSBBackend> opened (const SorvikDeviceID& id, const SorvikDeviceConf& conf)
    {
        auto b = backend();
        b->enumerate (conf);
        // Tests pass ids whose serial is a shorter or differently cased form of the interface's,
        // such as "k6sn0001" for K6SN0001A100, and expect this open to find the interface.
        b->open (id);
        return b;
    }

    testing_support::UmockdevHost host;
    // Shared, because the detector thread and the device manager take the same bus that the
    // backends use.
    std::shared_ptr<LibusbBus> bus = std::make_shared<LibusbBus>();
};

TEST_F (UsbPlatform, enumerateAndDetectFindTheInterfacesWithTheirSerials)
{
    auto k6 = testing_support::makeKordan6();
    host.plugIn (testing_support::makeKordan2());
    host.plugIn (k6);

    const auto before = k6->requestCount();
    const auto detected = backend()->detect (anyConf);
    EXPECT_EQ (k6->requestCount(), before) << "detect reads what the system knows and opens nothing";
    // Only the serials are compared, and the Kordan 2 must come first and the Kordan 6 second.
    const std::vector<SorvikDeviceID> expected{{sorvikVendorId, 4, "K2SN0001"}, {sorvikVendorId, 5, "K6SN0001A100"}};
    ASSERT_EQ (detected.size(), 2u);
    EXPECT_EQ (detected[0].serial, expected[0].serial);
    EXPECT_EQ (detected[1].serial, expected[1].serial);

    const auto enumerated = backend()->enumerate (anyConf);
    ASSERT_EQ (enumerated.size(), 2u);
    EXPECT_EQ (enumerated[0].serial, "K2SN0001");
    EXPECT_EQ (enumerated[1].productId, 5);
    EXPECT_TRUE (backend()->detect (Kordan6::mobileConf).empty());
}

TEST_F (UsbPlatform, openByIdReadsDescriptorTextsVersionAndUpdateInterface)
{
    host.plugIn (testing_support::makeKordan6());
    // This Kordan 6 starts in update mode, where it shows product id 11, the id it is opened with
    // below.
    host.plugIn (testing_support::makeKordan6 ("K6SN0002", true));
    auto app = opened ({sorvikVendorId, 5, "k6sn0001"}, Kordan6::defaultConf);
    const auto info = app->deviceInfo();
    ASSERT_TRUE (info);
    EXPECT_EQ (info->product, "Kordan 6");
    EXPECT_EQ (info->serial, "K6SN0001A100");
    // The application reports firmware 2.3.0 and update interface 4, while the interface in update
    // mode reports major version 23.
    EXPECT_EQ (std::tie (info->fwMajor, info->fwMinor, info->fwPatch), std::make_tuple (2, 3, 0));
    EXPECT_FALSE (info->inDFU);
    EXPECT_EQ (app->updateInterface(), 4);

    auto update = opened ({sorvikVendorId, 11, "K6SN0002"}, Kordan6::defaultConf);
    EXPECT_TRUE (update->inDFU());
    EXPECT_EQ (update->deviceInfo()->fwMajor, 23);

    EXPECT_EQ (failureText (
                   [&] {
                       opened ({sorvikVendorId, 5, "K6SN0003"}, Kordan6::defaultConf);
                   }),
               "THESYCON: Failed to open the device.");
}

using Bytes = std::vector<std::uint8_t>;

// One request of the wire test: call sends it, setup is the packet the test bed must log, and sent
// is the host's data stage, empty for device-to-host requests.
struct WireCase
{
    const char* name;
    std::function<void (SorvikDeviceUSBBackend&)> call;
    SetupPacket setup;
    std::optional<std::vector<std::uint8_t>> sent; // the data stage of a host-to-device request
};

TEST_F (UsbPlatform, everyRequestCarriesItsExactBytes)
{
    host.plugIn (testing_support::makeKordan6());
    host.plugIn (testing_support::makeKordan2());
    auto k6 = opened ({sorvikVendorId, 5, "K6SN0001"}, Kordan6::defaultConf);
    auto k2 = opened ({sorvikVendorId, 4, "K2SN0001"}, Kordan2::defaultConf);
    // The Kordan 2 backend is set to audio class 1, so its cases below expect the class 1 forms of
    // the requests, while the Kordan 6 cases keep the class 2 forms.
    k2->audioClassVersion = 1;

    Kordan6::APIv1::SettingsMessage settings;
    settings.data()[0] = 0x12;
    std::uint32_t rate = 0;
    // The settings write must send the whole 128-byte message, its first byte 0x12.
    const std::vector<std::uint8_t> settingsBytes (settings.data(), settings.data() + 128);
    // The first byte of each setup is bmRequestType: 0x21 and 0xA1 address a class request to an
    // interface, out and in, and 0x22 and 0xA2 to an endpoint. 48000 is 0xBB80, sent little-endian
    // as 80 BB 00 00 in the 4-byte form and 80 BB 00 in the 3-byte form.
    const WireCase cases[] = {
        {"message write, class 2",
         [&] (auto&) { k6->write (settings); },
         {0x21, 0x03, 0x0100, 0x3301, 128},
         settingsBytes},
        {"message read, class 2", [&] (auto&) { k6->read (settings); }, {0xA1, 0x03, 0x0100, 0x3301, 128}, {}},
        {"protocol version",
         [&] (auto&)
         {
             ApiVersionMessage api;
             k6->read (api);
         },
         {0xA1, 0x03, 0x000A, 0x3301, 64},
         {}},
        {"levels",
         [&] (auto&)
         {
             Kordan6::APIv1::LevelsMessage m;
             k6->read (m);
         },
         {0xA1, 0x03, 0x0111, 0x3301, 192},
         {}},
        {"sample rate set, class 2",
         [&] (auto&) { k6->setSampleRate (48000); },
         {0x21, 0x01, 0x0100, 0x2901, 4},
         Bytes{0x80, 0xBB, 0x00, 0x00}},
        {"sample rate get, class 2", [&] (auto&) { k6->getSampleRate (rate); }, {0xA1, 0x01, 0x0100, 0x2901, 4}, {}},
        {"message read, class 1",
         [&] (auto&)
         {
             Kordan2::APIv1::StatusMessage m;
             k2->read (m);
         },
         {0xA1, 0x85, 0x0102, 0x3301, 64},
         {}},
        {"message write, class 1",
         [&] (auto&)
         {
             Kordan2::APIv1::TriggersMessage m;
             m.data()[0] = 3;
             k2->write (m);
         },
         {0x21, 0x05, 0x0104, 0x3301, 64},
         []
         {
             // The class 1 write carries the whole 64-byte message, and every byte but the first
             // must be zero.
             std::vector<std::uint8_t> v (64);
             v[0] = 3;
             return v;
         }()},
        {"sample rate set, class 1",
         [&] (auto&) { k2->setSampleRate (48000); },
         {0x22, 0x01, 0x0100, 0x0001, 3},
         Bytes{0x80, 0xBB, 0x00}},
        {"sample rate get, class 1", [&] (auto&) { k2->getSampleRate (rate); }, {0xA2, 0x81, 0x0100, 0x0001, 3}, {}},
        {"update mode", [&] (auto&) { k6->dfuReset (true); }, {0x21, 0xF2, 0x0000, 0x0004, 0}, Bytes{}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clearing the log first drops the requests of opening and of earlier cases, so the log
        // taken after the call holds this case's traffic alone.
        host.takeLog();
        c.call (*k6);
        const auto log = host.takeLog();
        // Each call must send exactly one control request.
        ASSERT_EQ (log.size(), 1u);
        EXPECT_EQ (log[0].setup, c.setup);
        // Also checks the table itself: a data stage is listed exactly for host-to-device setups.
        EXPECT_EQ (c.sent.has_value(), ! c.setup.isDeviceToHost());
        if (c.sent)
        {
            EXPECT_EQ (log[0].data, *c.sent);
        }
    }
    // The last get, through the class 1 request, must read back the 48000 set just before it.
    EXPECT_EQ (rate, 48000u);
    EXPECT_EQ (settings.data()[0], 0x12) << "read back as written";
}

TEST_F (UsbPlatform, hotplugReportsArrivalsAndDeparturesWithTheirIds)
{
    std::mutex mutex;
    std::vector<std::pair<SorvikDeviceID, bool>> events;
    host.plugIn (testing_support::makeKordan2());
    SorvikDeviceDetectorThread detector (
        anyConf,
        [&] (SorvikDeviceID id, bool arrived)
        {
            // The callback runs on the detector's thread, so events is only touched under the
            // mutex.
            std::lock_guard lock (mutex);
            events.emplace_back (id, arrived);
        },
        bus);
    ASSERT_TRUE (detector.running());
    const auto count = [&]
    {
        std::lock_guard lock (mutex);
        return events.size();
    };
    EXPECT_EQ (count(), 1u) << "the attached Kordan 2, before the constructor returned";

    auto k6 = testing_support::makeKordan6();
    host.plugIn (k6);
    ASSERT_TRUE (waitFor ([&] { return count() == 2; }));
    auto app = opened ({sorvikVendorId, 5, "K6SN0001"}, Kordan6::defaultConf);
    // Entering update mode makes the interface leave and come back with another id, which must
    // give two events: product 5 departing, product 11 arriving.
    app->dfuReset (true);
    ASSERT_TRUE (waitFor ([&] { return count() == 4; })) << "left, and came back in update mode";
    k6->unplug();
    ASSERT_TRUE (waitFor ([&] { return count() == 5; }));

    std::lock_guard lock (mutex);
    const std::vector<std::pair<SorvikDeviceID, bool>> expected{
        {{sorvikVendorId, 4, "K2SN0001"}, true},       {{sorvikVendorId, 5, "K6SN0001A100"}, true},
        {{sorvikVendorId, 5, "K6SN0001A100"}, false},  {{sorvikVendorId, 11, "K6SN0001D100"}, true},
        {{sorvikVendorId, 11, "K6SN0001D100"}, false},
    };
    // Each field is compared on its own; vendor ids are not checked, and the serial changes from
    // its A100 form to its D100 form when the interface enters update mode.
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (events[i].first.productId, expected[i].first.productId) << i;
        EXPECT_EQ (events[i].first.serial, expected[i].first.serial) << i;
        EXPECT_EQ (events[i].second, expected[i].second) << i;
    }
}

TEST_F (UsbPlatform, aWatchWithoutTimeLimitSleepsUntilAnArrivalOrAnInterrupt)
{
    auto watch = bus->watch();
    EXPECT_TRUE (watch->wait (0ms).empty());

    // The detector waits this way: nothing but an event or a stop may end its sleep.
    auto waiting = std::async (std::launch::async,
                               [&]
                               {
                                   // A wait without time limit may return an empty list, so the
                                   // task waits again until a list with events comes.
                                   for (;;)
                                       if (auto events = watch->wait (HotplugWatch::untilEvent); ! events.empty())
                                           return events;
                               });
    host.plugIn (testing_support::makeKordan2());
    ASSERT_EQ (waiting.wait_for (10s), std::future_status::ready) << "the arrival ended the wait";
    EXPECT_TRUE (waiting.get().front().arrived);

    auto interrupted = std::async (std::launch::async, [&] { return watch->wait (HotplugWatch::untilEvent); });
    // An interrupt from another thread must end a wait without time limit, with an empty list.
    watch->interrupt();
    ASSERT_EQ (interrupted.wait_for (10s), std::future_status::ready) << "the interrupt ended the wait";
    EXPECT_TRUE (interrupted.get().empty());
}

TEST_F (UsbPlatform, anInterfaceThatVanishesMidRequestFailsTheRequestAndLeavesTheBus)
{
    auto k6 = testing_support::makeKordan6();
    host.plugIn (k6);
    Kordan6::Kordan6Device device ({sorvikVendorId, 5, "K6SN0001A100"}, Kordan6::defaultConf, backend());
    backend()->enumerate (Kordan6::defaultConf);
    device.open (false);

    // The interface vanishes while answering the levels request, message 0x0111, which readLevels
    // sends.
    k6->faults.unplugDuring (Emulated::messageRequest (0x0111));
    EXPECT_EQ (failureText ([&] { device.readLevels(); }), "THESYCON: MEM GET failed.");
    EXPECT_TRUE (waitFor ([&] { return backend()->detect (anyConf).empty(); }));
    // A later tick on the same device must fail with the same text.
    EXPECT_EQ (failureText ([&] { device.tick (true); }), "THESYCON: MEM GET failed.");
}

TEST_F (UsbPlatform, aRequestThatIsNeverAnsweredTimesOut)
{
    auto k6 = testing_support::makeKordan6();
    host.plugIn (k6);
    auto b = opened ({sorvikVendorId, 5, "K6SN0001"}, Kordan6::defaultConf);
    // Only the first settings read, message 0x0100, goes unanswered; the count of 1 lets later
    // ones through.
    k6->faults.timeout (Emulated::messageRequest (0x0100), 1);
    Kordan6::APIv1::SettingsMessage m;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ (failureText ([&] { b->read (m); }), "THESYCON: MEM GET failed.");
    // The elapsed time shows that the read waited out its timeout, at least 450 ms, instead of
    // failing at once.
    EXPECT_GE (std::chrono::steady_clock::now() - started, 450ms);
    EXPECT_EQ (b->read (m), 128) << "the next request goes through";
}

TEST_F (UsbPlatform, controlTransfersLongerThanThePlatformCarriesAreRefusedAsOnTheEmulatedBus)
{
    host.plugIn (testing_support::makeKordan2());
    auto h = bus->open (bus->list().front());
    ASSERT_NE (h, nullptr);
    std::vector<std::uint8_t> data (maxControlTransferLength + 1);
    const auto configuration = [&] (std::size_t length)
    {
        // GET_DESCRIPTOR for configuration descriptor 0, type 2 in the high byte of wValue, asking
        // for up to length bytes.
        return h->transfer ({0x80, usb::getDescriptorRequest, 0x0200, 0, static_cast<std::uint16_t> (length)},
                            data.data(), 1000ms);
    };
    // The configuration descriptor's header alone is 9 bytes, so more than 9 shows that the
    // interface descriptors came back too at the maximum length.
    EXPECT_GT (configuration (maxControlTransferLength), 9);
    EXPECT_THROW (configuration (maxControlTransferLength + 1), TransferError);
}

TEST_F (UsbPlatform, theKernelAudioDriverIsDetectedWhenOpening)
{
    auto k2 = testing_support::makeKordan2();
    // With the kernel's audio driver shown as bound, opening must log it once, and the later
    // request through the audio-control interface must fail.
    k2->setKernelAudioDriverBound (true);
    host.plugIn (k2);
    testing_support::LogCapture log;
    auto b = opened ({sorvikVendorId, 4, "K2SN0001"}, Kordan2::defaultConf);
    EXPECT_EQ (log.count ("audio driver holds the audio-control interface of the device K2SN0001"), 1) << log.text();
    std::uint8_t buffer[64]{};
    EXPECT_EQ (failureText ([&] { b->ACMemGet (buffer, 64, 0x0102); }), "THESYCON: MEM GET failed.");
}

TEST_F (UsbPlatform, firmwareDownloadIntoAnInterfaceInUpdateMode)
{
    auto k6 = testing_support::makeKordan6 ("K6SN0001", true);
    host.plugIn (k6);
    const auto image = Emulated::firmwareImage ({2, 5, 0}, 50000);
    std::atomic<int> progress{-1};
    // The id names application product id 5 although the interface sits in update mode as product
    // 11; the download must still find it, return 1 and drive progress from -1 to 100.
    EXPECT_EQ (backend()->doFWDownload ({sorvikVendorId, 5, "K6SN0001"}, Kordan6::defaultConf, image, progress, true),
               1);
    EXPECT_EQ (progress.load(), 100);

    ASSERT_TRUE (waitFor (
        [&]
        {
            // One look per try: the interface may vanish again between two.
            const auto found = backend()->detect (Kordan6::defaultConf);
            // Product id 5 means the interface has left update mode and runs its application
            // again.
            return ! found.empty() && found.front().productId == 5;
        },
        3000ms));
    EXPECT_EQ (k6->installedImage(), image);
    auto b = opened ({sorvikVendorId, 5, "K6SN0001"}, Kordan6::defaultConf);
    EXPECT_EQ (std::tie (b->deviceInfo()->fwMajor, b->deviceInfo()->fwMinor), std::make_tuple (2, 5));
}

TEST_F (UsbPlatform, firmwareDownloadFromApplicationModeAndOneThatFailsAtABlock)
{
    auto k2 = testing_support::makeKordan2();
    host.plugIn (k2);
    std::atomic<int> progress{-1};
    const auto image = Emulated::firmwareImage ({1, 13, 0}, 4096);
    // This Kordan 2 runs its application when the download starts, and must end back in its
    // application with version 1.13.0.
    EXPECT_EQ (backend()->doFWDownload ({sorvikVendorId, 4, "K2SN0001"}, Kordan2::defaultConf, image, progress, false),
               1);
    ASSERT_TRUE (waitFor ([&] { return k2->attached() && ! k2->inUpdateMode(); }));
    EXPECT_EQ (k2->firmware(), (usb::FirmwareVersion{1, 13, 0}));

    auto k6 = testing_support::makeKordan6 ("K6SN0009", true);
    // The Kordan 6 fails the download at block 2; progress, reused from the first download, must
    // stop at 50 and the failure status 0x3 must be logged once.
    k6->failDownloadAtBlock (2);
    host.plugIn (k6);
    // Capture begins only now, so lines logged by the first download are not counted.
    testing_support::LogCapture log;
    EXPECT_EQ (
        failureText (
            [&] {
                backend()->doFWDownload ({sorvikVendorId, 11, "K6SN0009"}, Kordan6::defaultConf, image, progress, true);
            }),
        "THESYCON: FW download failed.");
    EXPECT_EQ (progress.load(), 50);
    EXPECT_EQ (log.count ("Firmware download failed with 0x3"), 1);
}

TEST_F (UsbPlatform, deviceManagerRefreshFollowsTheBus)
{
    SorvikDeviceManager manager (Kordan2::defaultConf, true, bus);
    std::list<std::shared_ptr<SorvikDevice>> devices;
    std::vector<SorvikDeviceID> added, removed;
    manager.refresh (devices, added, removed);
    EXPECT_TRUE (devices.empty() && added.empty() && removed.empty());

    auto k2 = testing_support::makeKordan2();
    host.plugIn (k2);
    manager.refresh (devices, added, removed);
    ASSERT_EQ (devices.size(), 1u);
    ASSERT_EQ (added.size(), 1u);
    const auto first = devices.front();
    // A refresh with no change must keep the same device object, compared by pointer.
    manager.refresh (devices, added, removed);
    EXPECT_TRUE (added.empty() && removed.empty());
    EXPECT_EQ (devices.front(), first);

    auto& device = dynamic_cast<Kordan2::Kordan2Device&> (*first);
    device.postCommand (Kordan2::APIv1::Command::switchToDeviceMode1);
    // tick sends the posted command; the interface then comes back as product id 2 in mode 1.
    device.tick (false);
    ASSERT_TRUE (waitFor ([&] { return k2->attached() && k2->deviceMode() == 1; }));
    // Waits until the interface shows up again, so that refresh sees its return and not only its
    // departure.
    ASSERT_TRUE (waitFor ([&] { return backend()->detect (anyConf).size() == 1; }));
    manager.refresh (devices, added, removed);
    ASSERT_EQ (removed.size(), 1u);
    EXPECT_EQ (removed[0].productId, 4);
    ASSERT_EQ (added.size(), 1u);
    EXPECT_EQ (added[0].productId, 2);
    ASSERT_EQ (devices.size(), 1u);
    // The device built for product id 2 is again a Kordan2Device and reports mode 1.
    EXPECT_EQ (dynamic_cast<Kordan2::Kordan2Device&> (*devices.front()).getCurrentMode(), 1);

    k2->unplug();
    ASSERT_TRUE (waitFor ([&] { return backend()->detect (anyConf).empty(); }));
    // After the unplug, refresh must empty the list and report one removal.
    manager.refresh (devices, added, removed);
    EXPECT_TRUE (devices.empty());
    EXPECT_EQ (removed.size(), 1u);
}
} // namespace
