/*
 * Tests the device manager's refresh and the detector thread against an emulated USB bus. The
 * Refresh fixture holds one bus shared by a Kordan 6 manager and a Kordan 2 manager. Its refresh
 * fills the device list and the added and removed id lists, and tests plug, unplug or fault
 * interfaces between calls and check all three. BusWithArrival and FlakyBus wrap the bus to inject
 * an arrival or a listing failure at a chosen call. The Detector fixture starts a detector thread
 * whose reports arrive on that thread and are gathered under a mutex in Reports, then read with
 * take or size.
 */
#include "../LogCapture.h"
#include "../emulated/EmulatedSupport.h"

#include "device/DeviceConfigurations.h"
#include "device/Exceptions.h"
#include "device/SorvikDeviceDetectorThread.h"
#include "device/SorvikDeviceManager.h"
#include "device/emulated/Kordan2Interface.h"
#include "device/emulated/Kordan6Interface.h"
#include "device/kordan2/Kordan2Device.h"
#include "device/kordan6/Kordan6Device.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>

namespace
{
using namespace SRK;
using namespace std::chrono_literals;
using Emulated::Kordan2Interface;
using Emulated::Kordan6Interface;
using testing_support::waitFor;

struct Refresh : ::testing::Test
{
    // The device list is a member and persists between calls, so each refresh compares against
    // what the last one left; the tests expect added and removed to hold only the latest call's
    // changes.
    void refresh (SorvikDeviceManager& m) { m.refresh (devices, added, removed); }

    std::shared_ptr<Emulated::EmulatedBus> bus = std::make_shared<Emulated::EmulatedBus>();
    // Both managers share the one bus, so each test uses the manager for the product family it
    // plugs in.
    SorvikDeviceManager kordan6Manager{Kordan6::defaultConf, true, bus};
    SorvikDeviceManager kordan2Manager{Kordan2::defaultConf, true, bus};
    std::list<std::shared_ptr<SorvikDevice>> devices;
    std::vector<SorvikDeviceID> added, removed;
};

TEST_F (Refresh, nothingAttachedChangesNothing)
{
    refresh (kordan6Manager);
    EXPECT_TRUE (devices.empty());
    EXPECT_TRUE (added.empty());
    EXPECT_TRUE (removed.empty());
}

TEST_F (Refresh, anAttachedKordan6IsAddedOpenedAndThenKeptAsTheSameObject)
{
    bus->plugIn (std::make_shared<Kordan6Interface>());
    refresh (kordan6Manager);
    ASSERT_EQ (devices.size(), 1u);
    ASSERT_EQ (added.size(), 1u);
    // The reported id keeps the interface's full serial with its A100 suffix, while the opened
    // device's own id, checked below, has it without.
    EXPECT_EQ (added[0].serial, "K6SN0001A100");
    auto* k6 = dynamic_cast<Kordan6::Kordan6Device*> (devices.front().get());
    ASSERT_NE (k6, nullptr);
    EXPECT_EQ (k6->id().serial, "K6SN0001");
    // Reading the device info only works on an opened device, so the firmware version shows the
    // open happened.
    EXPECT_EQ (k6->deviceInfo()->fwMajor, 2) << "opened";

    // The pointer is kept to prove that the second refresh keeps the same object rather than
    // opening a new one.
    const auto before = devices.front();
    refresh (kordan6Manager);
    EXPECT_TRUE (added.empty());
    EXPECT_TRUE (removed.empty());
    EXPECT_EQ (devices.front(), before);
    EXPECT_NO_THROW (before->deviceInfo()) << "still open";
}

/** A bus that runs a step right after its first listing, as an interface that arrives just then. */
struct BusWithArrival : UsbBus
{
    BusWithArrival (std::shared_ptr<Emulated::EmulatedBus> b, std::function<void()> arrival)
        : inner (std::move (b))
        , arrive (std::move (arrival))
    {
    }
    // The entries are taken before the step runs, so this listing misses the arriving interface
    // while any later listing sees it. std::exchange empties arrive, so the step runs on the first
    // call only.
    std::vector<UsbDeviceEntry> list() override
    {
        auto entries = inner->list();
        if (auto step = std::exchange (arrive, {}))
            step();
        return entries;
    }
    std::unique_ptr<UsbDeviceHandle> open (const UsbDeviceEntry& device) override { return inner->open (device); }
    std::unique_ptr<HotplugWatch> watch() override { return inner->watch(); }

    std::shared_ptr<Emulated::EmulatedBus> inner;
    std::function<void()> arrive;
};

TEST_F (Refresh, anInterfaceThatArrivesBetweenTheCheapLookAndTheEnumerationIsReportedWithTheDeviceItGives)
{
    bus->plugIn (testing_support::makeKordan2 ("K2SN0001"));
    auto arriving = testing_support::makeKordan2 ("K2SN0002");
    // A manager of its own is built over the wrapper, since the fixture's managers use the plain
    // bus.
    SorvikDeviceManager manager{Kordan2::defaultConf, true,
                                std::make_shared<BusWithArrival> (bus, [&] { bus->plugIn (arriving); })};
    // K2SN0002 is absent from the first listing, yet both devices and both ids are expected, so
    // refresh must build its device list from a later look at the bus.
    refresh (manager);
    ASSERT_EQ (devices.size(), 2u);
    std::set<std::string> serials;
    for (const auto& id : added)
        serials.insert (id.serial);
    EXPECT_EQ (serials, (std::set<std::string>{"K2SN0001", "K2SN0002"})) << "every device the list holds was added";
    EXPECT_TRUE (removed.empty());

    refresh (manager);
    EXPECT_TRUE (added.empty()) << "and nothing is reported twice";
    EXPECT_EQ (devices.size(), 2u);
}

TEST_F (Refresh, aKordan2ThatSwitchesItsModeIsRemovedUnderTheOldIdAndAddedUnderTheNew)
{
    auto k2 = testing_support::makeKordan2();
    bus->plugIn (k2);
    refresh (kordan2Manager);
    ASSERT_EQ (devices.size(), 1u);
    auto* device = dynamic_cast<Kordan2::Kordan2Device*> (devices.front().get());
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getCurrentMode(), 0);

    device->postCommand (Kordan2::APIv1::Command::switchToDeviceMode1);
    // tick sends the posted command; the interface then leaves and comes back in mode 1, and
    // waitFor polls until that has happened.
    device->tick (false);
    ASSERT_TRUE (waitFor ([&] { return k2->attached() && k2->deviceMode() == 1; }));
    refresh (kordan2Manager);
    ASSERT_EQ (removed.size(), 1u);
    // The product id follows the mode, 4 before the switch and 2 after, so the manager sees a
    // different device and reports a removal and an addition.
    EXPECT_EQ (removed[0].productId, 4);
    ASSERT_EQ (added.size(), 1u);
    EXPECT_EQ (added[0].productId, 2);
    ASSERT_EQ (devices.size(), 1u);
    EXPECT_EQ (dynamic_cast<Kordan2::Kordan2Device&> (*devices.front()).getCurrentMode(), 1);
}

TEST_F (Refresh, anInterfacePluggedOutAndBackInSinceTheLastRefreshIsOpenedAfresh)
{
    // Same identity, a new attachment: the old device's handle is dead, whatever the serial says.
    auto k2 = testing_support::makeKordan2();
    bus->plugIn (k2);
    auto kept = testing_support::makeKordan2 ("K2SN0002");
    bus->plugIn (kept);
    refresh (kordan2Manager);
    ASSERT_EQ (devices.size(), 2u);
    // The list follows plug order, and the assertion pins K2SN0002 as the last entry.
    const auto keptDevice = devices.back();
    ASSERT_EQ (keptDevice->id().serial, "K2SN0002");

    k2->unplug();
    // Between refreshes the interface goes and comes back with the same serial, so the ids match
    // and only the new attachment tells the two apart.
    k2->plugBackIn();
    refresh (kordan2Manager);
    ASSERT_EQ (removed.size(), 1u);
    EXPECT_EQ (removed[0].serial, "K2SN0001");
    ASSERT_EQ (added.size(), 1u);
    EXPECT_EQ (added[0].serial, "K2SN0001");
    ASSERT_EQ (devices.size(), 2u);
    // tick on both devices shows that the kept one's handle still works and that the reopened one
    // has a live handle.
    for (const auto& d : devices)
        EXPECT_NO_THROW (d->tick (true)) << d->id().serial << " answers";

    refresh (kordan2Manager);
    EXPECT_TRUE (added.empty() && removed.empty()) << "the fresh device stays where it was opened";
}

TEST_F (Refresh, oneDeviceThatFailsToOpenEmptiesTheListAndIsLoggedOnce)
{
    bus->plugIn (testing_support::makeKordan2 ("K2SN0001"));
    auto broken = testing_support::makeKordan2 ("K2SN0002");
    // One control request on the second interface is made to stall, so opening that device fails
    // while the first still opens.
    broken->faults.stall (Emulated::messageRequest (0x0100));
    bus->plugIn (broken);
    testing_support::LogCapture log;
    refresh (kordan2Manager);
    EXPECT_EQ (log.count ("Error when opening a device: THESYCON: MEM GET failed."), 1) << log.text();
    EXPECT_TRUE (devices.empty());
    // Both ids are still reported as added, even though the device list ends up empty.
    EXPECT_EQ (added.size(), 2u);
}

TEST_F (Refresh, anInterfaceInUpdateModeIsOpenedAndSaysSo)
{
    Kordan6Interface::Options o;
    o.updateMode = true;
    bus->plugIn (std::make_shared<Kordan6Interface> (o));
    refresh (kordan6Manager);
    ASSERT_EQ (devices.size(), 1u);
    // An interface in update mode still opens, and its info reports the update state instead of
    // failing.
    EXPECT_TRUE (devices.front()->deviceInfo()->inDFU);
}

TEST_F (Refresh, everyDeviceOpensItsOwnInterfaceWhenOneSerialBeginsAnother)
{
    // Listed first, the longer serial would catch an open meant for the shorter one.
    auto longer = testing_support::makeKordan2 ("K2SN00011");
    auto shorter = testing_support::makeKordan2 ("K2SN0001");
    bus->plugIn (longer);
    bus->plugIn (shorter);
    refresh (kordan2Manager);
    ASSERT_EQ (devices.size(), 2u);
    for (const auto& d : devices)
        EXPECT_EQ (d->deviceInfo()->serial, d->id().serial);

    // Only the shorter serial leaves, so a match by prefix would drop or keep the wrong device.
    shorter->unplug();
    refresh (kordan2Manager);
    ASSERT_EQ (removed.size(), 1u) << "the departure is seen";
    EXPECT_EQ (removed[0].serial, "K2SN0001");
    ASSERT_EQ (devices.size(), 1u);
    EXPECT_EQ (devices.front()->deviceInfo()->serial, "K2SN00011");
}

TEST_F (Refresh, aKordan6WhoseSerialIsOnlyItsModeSuffixOpensItselfAndNoOther)
{
    bus->plugIn (testing_support::makeKordan6 ("K6SN0002"));
    bus->plugIn (testing_support::makeKordan6 ("")); // its whole serial is "A100"
    refresh (kordan6Manager);
    ASSERT_EQ (devices.size(), 2u);
    std::set<std::string> opened;
    for (const auto& d : devices)
        opened.insert (d->deviceInfo()->serial);
    // Matching by suffix alone would let the device whose serial is just A100 open the other
    // interface too; each opened serial is expected once.
    EXPECT_EQ (opened, (std::set<std::string>{"A100", "K6SN0002A100"}));
}

TEST_F (Refresh, devicesClosedBeforeAFailedEnumerationAreOpenedAgainByTheNextRefresh)
{
    /** A bus whose device list can be made to fail once, at the given call from now. */
    struct FlakyBus : Emulated::EmulatedBus
    {
        std::vector<UsbDeviceEntry> list() override
        {
            // fetch_sub returns the value before the decrement, so the throw happens only on the
            // call that finds 1. With failAtCall at 2, the first call leaves 1 and lists, and the
            // second throws. The default 0 only goes negative and never throws.
            if (failAtCall.fetch_sub (1) == 1)
                throw TransferError (TransferError::Kind::io, "the device list can not be read");
            return EmulatedBus::list();
        }
        std::atomic<int> failAtCall{0};
    };
    auto flaky = std::make_shared<FlakyBus>();
    SorvikDeviceManager manager (Kordan6::defaultConf, true, flaky);
    flaky->plugIn (testing_support::makeKordan6 ("K6SN0001"));
    flaky->plugIn (testing_support::makeKordan6 ("K6SN0002"));
    auto third = testing_support::makeKordan6 ("K6SN0003");
    flaky->plugIn (third);
    manager.refresh (devices, added, removed);
    ASSERT_EQ (devices.size(), 3u);

    third->unplug();
    flaky->failAtCall = 2; // the detection still lists the bus, the enumeration after it fails
    // The listing's TransferError surfaces from refresh as a USBBackendException.
    EXPECT_THROW (manager.refresh (devices, added, removed), Exceptions::USBBackendException);
    // The detection step already dropped the unplugged third device, and the two left are closed,
    // not removed.
    ASSERT_EQ (devices.size(), 2u);
    for (const auto& d : devices)
        EXPECT_FALSE (d->isOpen()) << d->id().serial;

    // A refresh with a working listing must reopen the closed devices in place.
    manager.refresh (devices, added, removed);
    ASSERT_EQ (devices.size(), 2u);
    for (const auto& d : devices)
        EXPECT_NO_THROW (d->tick (true)) << d->id().serial;
}

/** Collects the detector's reports. */
struct Reports
{
    // The detector calls this from its own thread while the test reads, so every access takes the
    // mutex.
    void operator() (SorvikDeviceID id, bool arrived)
    {
        std::lock_guard lock (mutex);
        events.emplace_back (std::move (id), arrived);
    }
    // Swapping the vector out returns each report once and leaves the collector empty for the next
    // wait.
    std::vector<std::pair<SorvikDeviceID, bool>> take()
    {
        std::lock_guard lock (mutex);
        return std::exchange (events, {});
    }
    std::size_t size()
    {
        std::lock_guard lock (mutex);
        return events.size();
    }

    std::mutex mutex;
    std::vector<std::pair<SorvikDeviceID, bool>> events;
};

struct Detector : ::testing::Test
{
    // The fixture's bus is read when start runs, so a test may replace it first. The callback
    // forwards each id and arrival flag to reports.
    std::unique_ptr<SorvikDeviceDetectorThread> start (const SorvikDeviceConf& conf)
    {
        return std::make_unique<SorvikDeviceDetectorThread> (
            conf, [this] (SorvikDeviceID id, bool a) { reports (id, a); }, bus);
    }

    std::shared_ptr<Emulated::EmulatedBus> bus = std::make_shared<Emulated::EmulatedBus>();
    Reports reports;
};

TEST_F (Detector, reportsAttachedDevicesBeforeTheConstructorReturnsAndFollowsArrivalsAndDepartures)
{
    auto k2 = testing_support::makeKordan2();
    bus->plugIn (k2);
    auto detector = start (anyConf);
    EXPECT_TRUE (detector->running());
    // No wait is needed here: the device already attached must be reported before the constructor
    // returns.
    auto events = reports.take();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].first.serial, "K2SN0001");
    EXPECT_TRUE (events[0].second);

    auto k6 = std::make_shared<Kordan6Interface>();
    bus->plugIn (k6);
    k6->unplug();
    // The arrival and the departure happen at once, so the test waits for both reports, then
    // checks that they come in order.
    ASSERT_TRUE (waitFor ([&] { return reports.size() == 2; }));
    events = reports.take();
    EXPECT_EQ (events[0], std::make_pair (SorvikDeviceID{sorvikVendorId, 5, "K6SN0001A100"}, true));
    EXPECT_EQ (events[1], std::make_pair (SorvikDeviceID{sorvikVendorId, 5, "K6SN0001A100"}, false));
    // Destroying the detector must not report the still-attached Kordan 2 as departed.
    detector.reset();
    EXPECT_EQ (reports.size(), 0u) << "no departures when the detector ends";
}

TEST_F (Detector, followsAnInterfaceThatReEnumeratesInUpdateModeAndOnlyMatchingProducts)
{
    auto k6 = std::make_shared<Kordan6Interface>();
    k6->timing = {5ms, 30ms};
    bus->plugIn (k6);
    bus->plugIn (testing_support::makeKordan2());
    auto detector = start (Kordan6::defaultConf);
    // Only the Kordan 6 is reported, because the configuration watches that product alone.
    ASSERT_EQ (reports.take().size(), 1u) << "the Kordan 2 is not watched";

    // The first listed entry is the Kordan 6, plugged in first. The raw control transfer makes it
    // re-enumerate, expected as a departure under product 5 and an arrival under product 11 with
    // the D100 suffix.
    auto h = bus->open (bus->list().front());
    h->transfer ({0x21, 0xF2, 0, 4, 0}, nullptr, 500ms);
    ASSERT_TRUE (waitFor ([&] { return reports.size() == 2; }));
    const auto events = reports.take();
    EXPECT_EQ (events[0], std::make_pair (SorvikDeviceID{sorvikVendorId, 5, "K6SN0001A100"}, false));
    EXPECT_EQ (events[1], std::make_pair (SorvikDeviceID{sorvikVendorId, 11, "K6SN0001D100"}, true));
}

TEST_F (Detector, aDeviceWithoutSerialIsNeverReported)
{
    bus->plugIn (testing_support::makeKordan2 (""));
    auto detector = start (anyConf);
    auto k2 = testing_support::makeKordan2 ("");
    bus->plugIn (k2);
    k2->unplug();
    // The sleep gives the thread time to report the arriving and leaving interface, which it must
    // not do.
    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (reports.size(), 0u);
}

TEST_F (Detector, aBusThatCanNotReportEventsEndsTheSetUpWithoutHanging)
{
    struct Deaf : Emulated::EmulatedBus
    {
        std::unique_ptr<HotplugWatch> watch() override { throw TransferError (TransferError::Kind::io, "no hot-plug"); }
    };
    bus = std::make_shared<Deaf>();
    testing_support::LogCapture log;
    auto detector = start (anyConf);
    // When the bus refuses a hot-plug watch, the constructor returns with the thread not running
    // and logs the reason once.
    EXPECT_FALSE (detector->running());
    EXPECT_EQ (log.count ("USB hot-plug detection could not be started: no hot-plug"), 1);
}

TEST_F (Detector, stopsAtOnceWhenDestroyedRightAfterStarting)
{
    // The detector sleeps until an event or its stop: one that missed the interrupt would
    // never end. Twenty stops take a few milliseconds each even on a loaded machine under
    // a sanitizer.
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i)
        start (anyConf).reset();
    EXPECT_LT (std::chrono::steady_clock::now() - started, 2s);
}
} // namespace
