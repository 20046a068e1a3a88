// A family's device list when the bus fails while it is refreshed.
#include "app/Devices.h"
#include "device/emulated/EmulatedSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace sorvik::test
{
namespace
{
    /** The emulated bus, whose device list raises what the test gives it, at the given call from now. */
    struct FailingBus : SRK::Emulated::EmulatedBus
    {
        std::vector<SRK::UsbDeviceEntry> list() override
        {
            if (failAtCall.fetch_sub (1) == 1)
                failure();
            return EmulatedBus::list();
        }
        std::atomic<int> failAtCall{0};
        std::function<void()> failure;
    };
} // namespace

TEST (Devices, aUsbFailureLeavesTheFamilysListEmptyAndAnyOtherFailurePassesOn)
{
    struct Case
    {
        const char* what;
        int failAtCall;
        std::function<void()> failure;
        bool passesOn;
    };
    const Case cases[] = {
        // The first listing finds the interface; the enumeration's own listing fails.
        {"the bus cannot be listed", 2,
         [] { throw SRK::TransferError (SRK::TransferError::Kind::io, "the device list can not be read"); }, false},
        {"a failure that is no USB failure", 1, [] { throw std::logic_error ("not a USB failure"); }, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto bus = std::make_shared<FailingBus>();
        bus->plugIn (testing_support::makeKordan2());
        dev::Devices devices (bus);
        ASSERT_EQ (devices.updateKordan2DeviceList(), 1);

        bus->failAtCall = c.failAtCall;
        bus->failure = c.failure;
        if (c.passesOn)
        {
            EXPECT_THROW (devices.updateKordan2DeviceList(), std::logic_error);
            continue;
        }
        EXPECT_EQ (devices.updateKordan2DeviceList(), 0);
        EXPECT_TRUE (devices.getKordan2DeviceList().empty());
        EXPECT_EQ (devices.updateKordan2DeviceList(), 1) << "the next refresh lists it again";
    }
}
} // namespace sorvik::test
