// The emulated interfaces' update side as DFU 1.1 describes it: the run-time detach,
// a download begun again after a failed one, and what a reset or a power cycle runs.
#include "DfuByHand.h"
#include "EmulatedSupport.h"

#include "device/usb/Dfu.h"

#include <gtest/gtest.h>

namespace
{
using namespace SRK;
using namespace std::chrono_literals;
using testing_support::downloadByHand;
using testing_support::waitFor;

/** The interface is on the bus again under a newer attachment than before. */
bool cameBack (Emulated::EmulatedInterface& iface, std::uint64_t before)
{
    // currentAttachment is empty while the interface is off the bus; a number above the one taken
    // before means it left and attached again.
    const auto now = iface.currentAttachment();
    return now && *now > before;
}

TEST (EmulatedDfu, aDownloadAfterAFailedOneStartsAgainFromItsFirstBlock)
{
    Emulated::EmulatedBus bus;
    auto iface = testing_support::makeKordan6 ("K6SN0001", true);
    // In 1024-byte blocks the 4096-byte image has blocks 0 to 3, so the download fails at its
    // third block and reports errWrite.
    iface->failDownloadAtBlock (2);
    bus.plugIn (iface);
    auto h = bus.open (bus.list().front());

    EXPECT_EQ (downloadByHand (*h, Emulated::firmwareImage ({9, 9, 9}, 4096), 1024), dfu::errWrite);
    // Clears the error so that a new download is accepted; the 5000-byte image then goes in five
    // blocks, the last of 904 bytes.
    dfu::host::clearStatus (*h, 0);
    const auto image = Emulated::firmwareImage ({2, 4, 1}, 5000);
    EXPECT_EQ (downloadByHand (*h, image, 1024), dfu::ok);

    ASSERT_TRUE (waitFor ([&] { return iface->attached() && ! iface->inUpdateMode(); }));
    // The whole second image is installed and its version runs, though the first download stopped
    // part way.
    EXPECT_EQ (iface->installedImage(), image);
    EXPECT_EQ (iface->firmware(), (usb::FirmwareVersion{2, 4, 1}));
}

TEST (EmulatedDfu, aDetachFollowsTheWillDetachBitAndTheDetachTimeOut)
{
    struct Case
    {
        const char* name;
        bool kordan6; // declares bitWillDetach; the Kordan 2 does not
        // The time-out the request asks for; the interface waits for the shorter of this and its
        // own 1000 ms, so 5000 waits 1000 and 200 waits 200.
        std::uint16_t wTimeout;
        std::chrono::milliseconds elapsed;
        std::optional<std::uint8_t> stateThen; // for an interface that waits for the host's reset
        bool endsInUpdateMode;
    };
    // Both declare a wDetachTimeOut of 1000 ms.
    const Case cases[] = {
        {"it detaches and comes back by itself", true, 1000, 0ms, std::nullopt, true},
        {"a reset within the time-out", false, 1000, 900ms, dfu::appDetach, true},
        {"a reset after the interface's own time-out", false, 5000, 1001ms, dfu::appIdle, false},
        {"a reset after the request's shorter time-out", false, 200, 201ms, dfu::appIdle, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Emulated::EmulatedBus bus;
        testing_support::ManualClock clock;
        std::shared_ptr<Emulated::EmulatedInterface> iface;
        if (c.kordan6)
            iface = testing_support::makeKordan6();
        else
            iface = testing_support::makeKordan2();
        iface->setClock (clock.source());
        bus.plugIn (iface);
        const auto before = iface->attachment();
        auto h = bus.open (bus.list().front());

        // The detach goes to interface 4 with no data; time then moves only by elapsed, since the
        // clock is manual.
        h->transfer ({dfu::classInterfaceOut, dfu::detach, c.wTimeout, 4, 0}, nullptr, 500ms);
        clock.advance (c.elapsed);
        if (c.stateThen)
        {
            // An interface that waits for the host's reset is still in appDetach within the
            // time-out and back in appIdle after it; the reset brings it up in update mode only
            // from appDetach.
            EXPECT_EQ (dfu::host::getStatus (*h, 4).state, *c.stateThen);
            h->resetPort();
        }
        ASSERT_TRUE (waitFor ([&] { return cameBack (*iface, before); }));
        EXPECT_EQ (iface->inUpdateMode(), c.endsInUpdateMode);
    }
}

TEST (EmulatedDfu, aPowerCycleRunsTheNewFirmwareOnlyOnceItHasBeenManifested)
{
    struct Case
    {
        const char* name;
        bool finished; // the zero-length block was sent, and the interface waits for a reset
        bool runsNewFirmware;
    };
    // 1500 bytes in 512-byte blocks make three blocks, the last of 476; unfinished, downloadByHand
    // stops after them with status ok.
    for (const auto& c : {Case{"waiting for the reset", true, true}, Case{"in the middle of the image", false, false}})
    {
        SCOPED_TRACE (c.name);
        Emulated::EmulatedBus bus;
        auto iface = testing_support::makeKordan2 ("K2SN0001", true);
        bus.plugIn (iface);
        auto h = bus.open (bus.list().front());
        const auto image = Emulated::firmwareImage ({1, 13, 2}, 1500);
        EXPECT_EQ (downloadByHand (*h, image, 512, c.finished), dfu::ok);
        if (c.finished)
        {
            EXPECT_EQ (dfu::host::getStatus (*h, 0).state, dfu::manifestWaitReset) << "it tells what it waits for";
        }

        // Unplugging and plugging back in acts as a power cycle: only a manifested image runs
        // afterwards, and otherwise the interface stays in update mode reporting 1.12.0.
        iface->unplug();
        iface->plugBackIn();
        EXPECT_EQ (iface->inUpdateMode(), ! c.runsNewFirmware);
        const usb::FirmwareVersion running =
            c.runsNewFirmware ? usb::FirmwareVersion{1, 13, 2} : usb::FirmwareVersion{1, 12, 0};
        EXPECT_EQ (iface->firmware(), running);
        if (c.runsNewFirmware)
        {
            EXPECT_EQ (iface->installedImage(), image);
        }
    }
}
} // namespace
