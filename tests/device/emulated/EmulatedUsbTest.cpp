/*
 * Drives an emulated USB bus and its Kordan 2 and Kordan 6 interfaces through the same control
 * transfers a host sends. It covers descriptors and strings in both modes, the switch into update
 * mode, a DFU download done by hand and the interface's return, injected transfer faults, hotplug
 * watching, pulled cables, and the names list that makeInterfaces parses and emulationNames writes
 * back. Each test builds its own bus, plugs interfaces in and opens handles from a bus listing.
 * After a mode switch or re-enumeration, a fresh listing and handle are needed, because the old
 * handle then fails with TransferError.
 */
#include "DfuByHand.h"
#include "EmulatedSupport.h"

#include "device/Exceptions.h"
#include "device/emulated/Kordan2Interface.h"
#include "device/emulated/Kordan6Interface.h"
#include "device/usb/Dfu.h"

#include <gtest/gtest.h>

#include <future>

namespace
{
using namespace SRK;
using namespace std::chrono_literals;
using Emulated::Kordan2Interface;
using Emulated::Kordan6Interface;
using testing_support::downloadByHand;
using testing_support::waitFor;

// Reads the configuration descriptor with a standard GET_DESCRIPTOR: 0x80 is a device-to-host
// standard request to the device, and value 0x0200 asks for descriptor type 2, index 0, up to 1024
// bytes.
std::vector<std::uint8_t> configurationOf (ControlTransfer& d)
{
    std::vector<std::uint8_t> c (1024);
    const int n = d.transfer ({0x80, usb::getDescriptorRequest, 0x0200, 0, 1024}, c.data(), 1000ms);
    // Cut to the count actually answered, so the later comparison with the cached descriptors sees
    // no unused trailing bytes.
    c.resize (static_cast<std::size_t> (n));
    return c;
}

// What one interface must show in one mode: its listed and described product id, the release word
// of its device descriptor, the number of its DFU interface and whether that interface reports
// that it detaches by itself.
struct Shown
{
    const char* name;
    std::shared_ptr<Emulated::EmulatedInterface> iface;
    std::uint16_t product;
    std::string productName, serial;
    std::uint16_t release;
    std::uint8_t updateInterface;
    bool willDetach;
};

TEST (EmulatedUsb, descriptorsAndStringsInBothModes)
{
    const auto k2 = [] (bool update)
    {
        Kordan2Interface::Options o;
        o.updateMode = update;
        return std::make_shared<Kordan2Interface> (o);
    };
    const auto k6 = [] (bool update)
    {
        Kordan6Interface::Options o;
        o.updateMode = update;
        return std::make_shared<Kordan6Interface> (o);
    };
    // Update mode changes the product id (4 to 10, 5 to 11) and the product name. The Kordan 6
    // also changes its serial suffix from A100 to D100, while the Kordan 2 keeps its serial. The
    // DFU interface is number 4 beside the application and 0 in update mode.
    const Shown cases[] = {
        {"kordan2", k2 (false), 4, "Kordan 2", "K2SN0001", 0x01C0, 4, false},
        {"kordan2 update", k2 (true), 10, "Kordan 2 Update", "K2SN0001", 0x01C0, 0, false},
        {"kordan6", k6 (false), 5, "Kordan 6", "K6SN0001A100", 0x0230, 4, true},
        // In update mode the version reads as major 23, minor 0: the device object splits it again.
        {"kordan6 update", k6 (true), 11, "Kordan 6 Update", "K6SN0001D100", 0x2300, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Emulated::EmulatedBus bus;
        bus.plugIn (c.iface);
        const auto entries = bus.list();
        ASSERT_EQ (entries.size(), 1u);
        EXPECT_EQ (entries[0].productId, c.product);
        EXPECT_EQ (entries[0].serial, c.serial);

        // The descriptor read over the opened handle must agree with what the listing reported
        // without opening anything.
        auto h = bus.open (entries[0]);
        const auto d = usb::readDeviceDescriptor (*h);
        EXPECT_EQ (d.vendorId, Emulated::defaultVendorId);
        EXPECT_EQ (d.productId, c.product);
        EXPECT_EQ (d.release, c.release);
        EXPECT_EQ (usb::readString (*h, d.productIndex), c.productName);
        EXPECT_EQ (usb::readString (*h, d.serialIndex), c.serial);

        const auto config = configurationOf (*h);
        const auto dfu = usb::findDfuInterface (config.data(), config.size());
        ASSERT_TRUE (dfu);
        EXPECT_EQ (dfu->number, c.updateInterface);
        EXPECT_TRUE (dfu->canDownload());
        EXPECT_EQ (dfu->willDetach(), c.willDetach);
        const auto cached = c.iface->descriptors();
        // The cached descriptors begin with the 18-byte device descriptor, so from byte 18 on they
        // must equal the configuration read over the wire.
        EXPECT_EQ (config, std::vector<std::uint8_t> (cached.begin() + 18, cached.end())) << "what the system caches";
    }
}

/**
    The product id of the first device on the bus, 0 with none. One listing: the bus
    re-enumerates on a thread of its own, so two listings may see different buses.
*/
int firstProductId (Emulated::EmulatedBus& bus)
{
    // A single listing serves both the emptiness check and front(), so both look at the same bus.
    const auto devices = bus.list();
    return devices.empty() ? 0 : devices.front().productId;
}

TEST (EmulatedUsb, kordan6SwitchesToUpdateModeTakesAnImageAndComesBackWithIt)
{
    Emulated::EmulatedBus bus;
    auto iface = std::make_shared<Kordan6Interface>();
    // Short timings keep the leave and return within what waitFor polls for.
    iface->timing = {5ms, 20ms};
    bus.plugIn (iface);

    auto app = bus.open (bus.list().front());
    // A class request to interface 4, the application-mode DFU interface, with no data stage, so 0
    // bytes come back.
    EXPECT_EQ (app->transfer ({dfu::classInterfaceOut, dfu::enterUpdateMode, 0, 4, 0}, nullptr, 500ms), 0);
    // The interface leaves and returns as product 11 on the bus's own thread, so the test polls
    // instead of checking once.
    ASSERT_TRUE (waitFor ([&] { return firstProductId (bus) == 11; }));
    // The application handle belongs to the earlier attachment, so even a plain device-descriptor
    // request (request 6, type 1, 18 bytes) fails.
    EXPECT_THROW (app->transfer ({0x80, 6, 0x0100, 0, 18}, std::vector<std::uint8_t> (18).data(), 500ms),
                  TransferError);

    auto update = bus.open (bus.list().front());
    const auto image = Emulated::firmwareImage ({2, 4, 1}, 5000);
    // The image goes down in 1024-byte blocks and must end with status ok.
    EXPECT_EQ (downloadByHand (*update, image, 1024), dfu::ok);

    // The Kordan 6 detaches by itself once the image is in.
    ASSERT_TRUE (waitFor ([&] { return firstProductId (bus) == 5; }));
    // After returning, the interface holds the image byte for byte and runs the version carried in
    // it; bytes 49 and 50 of message 0x010A report its major and minor.
    EXPECT_EQ (iface->installedImage(), image);
    EXPECT_EQ (iface->firmware(), (usb::FirmwareVersion{2, 4, 1}));
    EXPECT_EQ (iface->message (0x010A)[49], 2);
    EXPECT_EQ (iface->message (0x010A)[50], 4);
}

// Unlike the Kordan 6, the Kordan 2 stays in update mode after a complete download until the host
// resets its port.
TEST (EmulatedUsb, kordan2WaitsForTheHostsResetAfterTheDownload)
{
    Emulated::EmulatedBus bus;
    Kordan2Interface::Options o;
    o.updateMode = true;
    auto iface = std::make_shared<Kordan2Interface> (o);
    iface->timing = {5ms, 20ms};
    bus.plugIn (iface);

    auto h = bus.open (bus.list().front());
    EXPECT_EQ (downloadByHand (*h, Emulated::firmwareImage ({1, 13, 2}, 1500), 512), dfu::ok);
    // 50 ms is well past the 20 ms timing, so an interface that left by itself would already show
    // as product 4.
    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (bus.list().front().productId, 10) << "still waiting for the reset";
    h->resetPort();
    ASSERT_TRUE (waitFor ([&] { return firstProductId (bus) == 4; }));
    EXPECT_EQ (iface->firmware(), (usb::FirmwareVersion{1, 13, 2}));
}

// The first half checks the error path: a write failure at block 2, clearStatus back to dfuIdle,
// and leaving update mode refused while the image is incomplete. The second half freezes time to
// show that status polls are held to the poll time-out.
TEST (EmulatedUsb, dfuFailureAtABlockAndAHostThatIgnoresThePollTimeout)
{
    Emulated::EmulatedBus bus;
    Kordan6Interface::Options o;
    o.updateMode = true;
    auto iface = std::make_shared<Kordan6Interface> (o);
    iface->failDownloadAtBlock (2);
    bus.plugIn (iface);
    auto h = bus.open (bus.list().front());

    EXPECT_EQ (downloadByHand (*h, Emulated::firmwareImage ({9, 9, 9}, 4096), 1024), dfu::errWrite);
    std::uint8_t state = 0;
    // The state request answers one byte, the DFU state.
    h->transfer ({dfu::classInterfaceIn, dfu::getState, 0, 0, 1}, &state, 500ms);
    EXPECT_EQ (state, dfu::error);
    EXPECT_EQ (h->transfer ({dfu::classInterfaceOut, dfu::clearStatus, 0, 0, 0}, nullptr, 500ms), 0);
    h->transfer ({dfu::classInterfaceIn, dfu::getState, 0, 0, 1}, &state, 500ms);
    EXPECT_EQ (state, dfu::dfuIdle);
    EXPECT_THROW (h->transfer ({dfu::classInterfaceOut, dfu::leaveUpdateMode, 0, 0, 0}, nullptr, 500ms), TransferError)
        << "the application firmware is incomplete";

    // Asking for status again before the poll time-out is over is refused.
    testing_support::ManualClock clock;
    // With a manual clock the interface's time stands still until the test advances it.
    iface->setClock (clock.source());
    std::uint8_t status[6]{};
    std::uint8_t block[16]{};
    // Abort returns the interface to idle, so a new download can start again at block 0.
    h->transfer ({dfu::classInterfaceOut, dfu::abort, 0, 0, 0}, nullptr, 500ms);
    h->transfer ({dfu::classInterfaceOut, dfu::download, 0, 0, 16}, block, 500ms);
    h->transfer ({dfu::classInterfaceIn, dfu::getStatus, 0, 0, 6}, status, 500ms);
    // Byte 4 of the 6-byte DFU status answer is the state: the block is still being written.
    EXPECT_EQ (status[4], dfu::downloadBusy);
    // The clock has not moved, so the poll time-out from the first answer has not passed and a
    // second status request is refused.
    EXPECT_THROW (h->transfer ({dfu::classInterfaceIn, dfu::getStatus, 0, 0, 6}, status, 500ms), TransferError);
}

// One injected fault and the kind of TransferError it must surface as.
struct FaultCase
{
    const char* name;
    std::function<void (Emulated::Faults&)> inject;
    TransferError::Kind kind;
};

TEST (EmulatedUsb, injectedFaultsSurfaceAsTransferErrors)
{
    // Stall and unplug match only value 0x0100, which the request below uses; error and timeout
    // match any request; 80 ms of latency exceeds the 50 ms the transfer allows, so it ends as a
    // timeout.
    const FaultCase cases[] = {
        {"stall", [] (Emulated::Faults& f) { f.stall (Emulated::messageRequest (0x0100)); },
         TransferError::Kind::stall},
        {"error", [] (Emulated::Faults& f) { f.error (Emulated::anyRequest()); }, TransferError::Kind::io},
        {"timeout", [] (Emulated::Faults& f) { f.timeout (Emulated::anyRequest()); }, TransferError::Kind::timeout},
        {"too slow", [] (Emulated::Faults& f) { f.setLatency (80ms); }, TransferError::Kind::timeout},
        {"unplugged", [] (Emulated::Faults& f) { f.unplugDuring (Emulated::messageRequest (0x0100)); },
         TransferError::Kind::noDevice},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Emulated::EmulatedBus bus;
        auto iface = std::make_shared<Kordan6Interface>();
        bus.plugIn (iface);
        auto h = bus.open (bus.list().front());
        c.inject (iface->faults);
        std::uint8_t buffer[128]{};
        const auto started = std::chrono::steady_clock::now();
        try
        {
            // A class interface IN request (0xA1), request 3 with value 0x0100, index 0x3301 and
            // 128 bytes, which every case's fault matches.
            h->transfer ({0xA1, 0x03, 0x0100, 0x3301, 128}, buffer, 50ms);
            ADD_FAILURE() << "no error";
        }
        catch (const TransferError& e)
        {
            EXPECT_EQ (e.kind, c.kind);
        }
        if (c.kind == TransferError::Kind::timeout)
        {
            // A timeout must not come back before the 50 ms the transfer was given.
            EXPECT_GE (std::chrono::steady_clock::now() - started, 50ms);
        }
        if (c.kind == TransferError::Kind::noDevice)
        {
            // A pull during a request also removes the interface from the bus listing.
            EXPECT_TRUE (bus.list().empty()) << "gone from the bus as well";
        }
    }
}

TEST (EmulatedUsb, shortAnswersLatencyAndOneShotFaults)
{
    Emulated::EmulatedBus bus;
    auto iface = std::make_shared<Kordan6Interface>();
    bus.plugIn (iface);
    auto h = bus.open (bus.list().front());
    std::uint8_t buffer[128]{};

    // The last argument limits the fault to that many matching requests: one answer is cut to 64
    // bytes, and the next gets all 128.
    iface->faults.shortAnswer (Emulated::messageRequest (0x0100), 64, 1);
    EXPECT_EQ (h->transfer ({0xA1, 0x03, 0x0100, 0x3301, 128}, buffer, 500ms), 64);
    EXPECT_EQ (h->transfer ({0xA1, 0x03, 0x0100, 0x3301, 128}, buffer, 500ms), 128) << "used up";

    iface->faults.stall (Emulated::messageRequest (0x0111), 2);
    // The stall matches on value alone, so these 192-byte requests and the 128-byte one below
    // count against the same two stalls.
    for (int i = 0; i < 2; ++i)
        EXPECT_THROW (h->transfer ({0xA1, 0x03, 0x0111, 0x3301, 192}, buffer, 500ms), TransferError);
    EXPECT_EQ (h->transfer ({0xA1, 0x03, 0x0111, 0x3301, 128}, buffer, 500ms), 128);

    // 30 ms of latency stays under the 500 ms limit, so the transfer succeeds, only later.
    iface->faults.setLatency (30ms);
    const auto started = std::chrono::steady_clock::now();
    h->transfer ({0xA1, 0x03, 0x0100, 0x3301, 128}, buffer, 500ms);
    EXPECT_GE (std::chrono::steady_clock::now() - started, 30ms);
}

TEST (EmulatedUsb, aWatchWithoutTimeLimitSleepsUntilAnEventOrAnInterrupt)
{
    Emulated::EmulatedBus bus;
    auto watch = bus.watch();
    // On an empty bus, a zero wait returns at once with no events.
    EXPECT_TRUE (watch->wait (0ms).empty());

    auto waiting = std::async (std::launch::async, [&] { return watch->wait (HotplugWatch::untilEvent); });
    // After 50 ms the untilEvent wait is still blocked, which shows it has no time limit of its
    // own.
    EXPECT_EQ (waiting.wait_for (50ms), std::future_status::timeout) << "no time limit ran out";
    // Plugging an interface in is the event that wakes the blocked wait.
    bus.plugIn (std::make_shared<Kordan2Interface>());
    ASSERT_EQ (waiting.wait_for (10s), std::future_status::ready);
    EXPECT_EQ (waiting.get().size(), 1u);

    auto interrupted = std::async (std::launch::async, [&] { return watch->wait (HotplugWatch::untilEvent); });
    // interrupt wakes the waiter with an empty list instead of events.
    watch->interrupt();
    ASSERT_EQ (interrupted.wait_for (10s), std::future_status::ready);
    EXPECT_TRUE (interrupted.get().empty());
}

TEST (EmulatedUsb, aCablePulledWhileTheInterfaceIsAwayReenumeratingKeepsItAwayUntilItIsPutBack)
{
    Emulated::EmulatedBus bus;
    auto iface = std::make_shared<Kordan6Interface>();
    // It would take an hour to come back: the pull lands while it is away, however slow the test.
    iface->timing = {5ms, std::chrono::hours (1)};
    bus.plugIn (iface);

    EXPECT_EQ (bus.open (bus.list().front())
                   ->transfer ({dfu::classInterfaceOut, dfu::enterUpdateMode, 0, 4, 0}, nullptr, 500ms),
               0);
    // Detached and in update mode means the interface is away re-enumerating.
    ASSERT_TRUE (waitFor ([&] { return ! iface->attached() && iface->inUpdateMode(); })) << "it never left";
    EXPECT_TRUE (iface->cableIn()) << "away re-enumerating, its cable is in";
    // The cable is pulled during the hour-long absence.
    iface->unplug();
    // The pull ends the re-enumeration, but the interface does not reattach.
    ASSERT_TRUE (waitFor ([&] { return ! iface->reenumerating(); })) << "without power it still waits to come back";
    EXPECT_FALSE (iface->attached()) << "it came back with its cable pulled";
    EXPECT_FALSE (iface->cableIn());
    EXPECT_TRUE (bus.list().empty());

    // plugBackIn attaches at once, so it is checked without waitFor, and the interface powers up
    // in the mode it was left in.
    iface->plugBackIn();
    EXPECT_TRUE (iface->attached());
    EXPECT_TRUE (iface->cableIn());
    EXPECT_EQ (firstProductId (bus), 11) << "it powers up in its update mode";
}

TEST (EmulatedUsb, unplugAndPlugBackInMakeANewAttachment)
{
    Emulated::EmulatedBus bus;
    auto iface = std::make_shared<Kordan2Interface>();
    bus.plugIn (iface);
    auto watch = bus.watch();
    // A watch made after plugIn reports the already attached device as its first event.
    EXPECT_EQ (watch->wait (0ms).size(), 1u) << "the device already attached";

    auto h = bus.open (bus.list().front());
    iface->unplug();
    auto events = watch->wait (100ms);
    ASSERT_EQ (events.size(), 1u);
    // The departure event still names the device's serial.
    EXPECT_FALSE (events[0].arrived);
    EXPECT_EQ (events[0].device.serial, "K2SN0001");
    std::uint8_t d[18]{};
    EXPECT_THROW (h->transfer ({0x80, 6, 0x0100, 0, 18}, d, 500ms), TransferError);

    iface->plugBackIn();
    events = watch->wait (100ms);
    ASSERT_EQ (events.size(), 1u);
    EXPECT_TRUE (events[0].arrived);
    // A handle opened before the pull stays dead after plugBackIn, because plugging back in makes
    // a new attachment.
    EXPECT_THROW (h->transfer ({0x80, 6, 0x0100, 0, 18}, d, 500ms), TransferError) << "an old handle stays dead";
    // Only a handle opened from a fresh listing reaches the new attachment and gets the full 18
    // bytes.
    EXPECT_EQ (bus.open (bus.list().front())->transfer ({0x80, 6, 0x0100, 0, 18}, d, 500ms), 18);
}
} // namespace

namespace
{
// The list is comma-separated and spaces after commas are ignored. A model name in any letter case
// may take an -update suffix and an @major.minor.patch version. Entries with an unreadable version
// or an unknown model go to unknown in the given order, and the rest are made in order.
TEST (EmulatedUsb, theNamesListChoosesModelsUpdateModeAndFirmware)
{
    std::vector<std::string> unknown;
    const auto made = SRK::Emulated::EmulatedBus::makeInterfaces (
        "kordan2@1.0.6, Kordan6-update, kordan2-update@1.0.10, kordan2@1.x, kordan3", unknown);

    ASSERT_EQ (made.size(), 3u);
    EXPECT_EQ (made[0]->firmware(), (SRK::usb::FirmwareVersion{1, 0, 6}));
    EXPECT_FALSE (made[0]->inUpdateMode());
    EXPECT_TRUE (made[1]->inUpdateMode());
    EXPECT_EQ (made[1]->identity().product, "Kordan 6 Update");
    EXPECT_EQ (made[2]->firmware(), (SRK::usb::FirmwareVersion{1, 0, 10}));
    EXPECT_TRUE (made[2]->inUpdateMode());
    EXPECT_EQ (unknown, (std::vector<std::string>{"kordan2@1.x", "kordan3"}));
}
} // namespace

namespace
{
/** What makeInterfaces made, as the bus lists it: serial, mode and firmware of each. */
std::vector<std::string> shownAs (const std::vector<std::shared_ptr<Emulated::EmulatedInterface>>& made)
{
    // For example, a Kordan 2 left in update mode on 1.12.0 shows as "K2SN0001 update 1.12.0".
    std::vector<std::string> out;
    for (const auto& i : made)
    {
        const auto v = i->firmware();
        out.push_back (i->identity().serial + (i->inUpdateMode() ? " update " : " ") + std::to_string (v.major) + "." +
                       std::to_string (v.minor) + "." + std::to_string (v.patch));
    }
    return out;
}

// emulationNames writes each plugged interface in plug order, lower case and without spaces. It
// always spells out the firmware (1.12.0 for a Kordan 2 and 2.3.0 for a Kordan 6 unless given) and
// keeps the fault words and a trailing -update as given. Parsing that string again must make alike
// interfaces with nothing unknown.
TEST (EmulatedUsb, theInterfacesNamedAsTheyAreNowAreMadeAgainAlike)
{
    struct Case
    {
        const char* given;
        const char* named;
    };
    const Case cases[] = {
        {"kordan2, Kordan6-update", "kordan2@1.12.0,kordan6-update@2.3.0"},
        {"kordan6@2.2.4,kordan2-update@1.0.6,kordan6", "kordan6@2.2.4,kordan2-update@1.0.6,kordan6@2.3.0"},
        {"kordan2-too-quiet,kordan2-too-loud@1.0.6,kordan2-never-ends-update",
         "kordan2-too-quiet@1.12.0,kordan2-too-loud@1.0.6,kordan2-never-ends-update@1.12.0"},
        {"kordan6-no-signal,kordan6-too-loud,kordan6-unknown-status,kordan6-never-ends,kordan6-ignores-calibration",
         "kordan6-no-signal@2.3.0,kordan6-too-loud@2.3.0,kordan6-unknown-status@2.3.0,kordan6-never-ends@2.3.0,"
         "kordan6-ignores-calibration@2.3.0"},
        {"kordan6-flash-stalls@2.2.4,kordan2-too-loud-flash-stalls-update",
         "kordan6-flash-stalls@2.2.4,kordan2-too-loud-flash-stalls-update@1.12.0"},
        {"kordan2, kordan3", "kordan2@1.12.0"},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> unknown;
        auto made = Emulated::EmulatedBus::makeInterfaces (c.given, unknown);
        Emulated::EmulatedBus bus;
        for (const auto& i : made)
            bus.plugIn (i);
        EXPECT_EQ (bus.emulationNames(), c.named) << c.given;

        std::vector<std::string> none;
        EXPECT_EQ (shownAs (Emulated::EmulatedBus::makeInterfaces (bus.emulationNames(), none)), shownAs (made))
            << c.given;
        EXPECT_TRUE (none.empty()) << c.given;
    }
}

TEST (EmulatedUsb, anInterfaceIsNamedWithTheFirmwareItTookAndTheModeItWasLeftIn)
{
    std::vector<std::string> unknown;
    auto made = Emulated::EmulatedBus::makeInterfaces ("kordan6,kordan2-update", unknown);
    Emulated::EmulatedBus bus;
    for (const auto& i : made)
    {
        i->timing = {5ms, 20ms};
        bus.plugIn (i);
    }

    // The Kordan 6 goes into its update mode and takes firmware 2.4.1.
    const auto k6 = [&bus] { return bus.open (bus.list().front()); };
    EXPECT_EQ (k6()->transfer ({dfu::classInterfaceOut, dfu::enterUpdateMode, 0, 4, 0}, nullptr, 500ms), 0);
    ASSERT_TRUE (waitFor ([&] { return firstProductId (bus) == 11; }));
    // The name follows the mode the interface is in now.
    EXPECT_EQ (bus.emulationNames(), "kordan6-update@2.3.0,kordan2-update@1.12.0");
    EXPECT_EQ (downloadByHand (*k6(), Emulated::firmwareImage ({2, 4, 1}, 3000), 1024), dfu::ok);
    ASSERT_TRUE (waitFor ([&] { return firstProductId (bus) == 5; }));
    EXPECT_EQ (bus.emulationNames(), "kordan6@2.4.1,kordan2-update@1.12.0")
        << "the Kordan 2 still waits in its update mode";

    // Its cable pulled, it keeps its firmware all the same.
    made.front()->unplug();
    // An unplugged interface is still named, with the firmware it took.
    EXPECT_EQ (bus.emulationNames(), "kordan6@2.4.1,kordan2-update@1.12.0");
}
} // namespace
