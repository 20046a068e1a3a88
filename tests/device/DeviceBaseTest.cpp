/*
 * Tests SorvikDevice's state rules against the fakes in FakeInterface.h. The fixture's make()
 * gives each device a FakeBackend over the fixture's single FakeEndpoint and keeps a raw pointer
 * to that backend so tests can inspect it afterwards. The tests cover which calls need an opened
 * device, APP mode, or a readable, writable or version-supported message, and they require misuse
 * to throw std::runtime_error or std::invalid_argument with exact texts, never the USB backend
 * exception. They also cover firmware version comparison, product matching, firmware download and
 * SorvikDeviceID equality.
 */
#include "FakeInterface.h"
#include "device/Exceptions.h"
#include "device/SorvikDevice.h"
#include "device/kordan2/Kordan2Records.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace
{
using namespace SRK;
using testing_support::FakeBackend;
using testing_support::FakeEndpoint;

// An interface in APP mode at firmware 2.2.4 whose vendor and product match the ID and
// configuration make() uses; firmwareChecks compares its cases against these three numbers.
SorvikDeviceInfo appInfo()
{
    SorvikDeviceInfo info;
    info.vendorId = 0x3A47;
    info.productId = 5;
    info.fwMajor = 2;
    info.fwMinor = 2;
    info.fwPatch = 4;
    return info;
}

struct DeviceBase : ::testing::Test
{
    FakeEndpoint endpoint;
    FakeBackend* backend = nullptr;

    // Passing std::nullopt makes the backend answer no device information. Each call replaces
    // backend, so after a second make() it points at the newest backend, and all of them share one
    // endpoint.
    std::unique_ptr<SorvikDevice> make (std::optional<SorvikDeviceInfo> info = appInfo())
    {
        auto b = std::make_unique<FakeBackend> (endpoint);
        b->info = info;
        backend = b.get();
        return std::make_unique<SorvikDevice> (SorvikDeviceID{0x3A47, 5, "ABC123"}, SorvikDeviceConf{{{0x3A47, 5}}},
                                               std::move (b));
    }

    // Fails when fn returns normally and compares the message exactly. Only E is caught, so any
    // other exception type escapes and fails the test.
    template <typename E, typename Fn>
    static void expectThrow (Fn&& fn, const char* text)
    {
        try
        {
            fn();
            ADD_FAILURE() << "expected: " << text;
        }
        catch (const E& e)
        {
            EXPECT_STREQ (e.what(), text);
            // Callers tell USB failures from misuse by type: a misuse is never the USB failure.
            if constexpr (! std::is_same_v<E, Exceptions::USBBackendException>)
            {
                EXPECT_EQ (dynamic_cast<const Exceptions::USBBackendException*> (&e), nullptr) << text;
            }
        }
    }
};

TEST_F (DeviceBase, readAndWriteCheckInOrder)
{
    auto device = make();
    Kordan2::APIv1::SettingsMessage settings;
    Kordan2::APIv1::TriggersMessage triggers;
    ApiVersionMessage api;

    // The device is not yet open here, so the APP-mode check comes first.
    expectThrow<std::runtime_error> ([&] { device->read (triggers); }, "Device must be opened in APP mode.");
    device->open (false);
    expectThrow<std::invalid_argument> ([&] { device->read (triggers); }, "Message is not readable.");
    expectThrow<std::invalid_argument> ([&] { device->write (api); }, "Message is not writable.");
    expectThrow<std::invalid_argument> ([&] { device->read (api); },
                                        "Message API version not supported by the device.");
    EXPECT_EQ (device->read (settings), 128);
    EXPECT_EQ (device->write (triggers), 64);

    // Byte 0 of this memory is the protocol major version (the endpoint starts it at 1). After
    // zeroing it and reopening, the interface speaks version 0.x, so the APIv1 settings message is
    // no longer supported.
    endpoint.memoryFor (0x000A)[0] = 0;
    device->open (false);
    expectThrow<std::invalid_argument> ([&] { device->read (settings); },
                                        "Message API version not supported by the device.");
}

TEST_F (DeviceBase, openReadsTheProtocolVersion)
{
    // Byte 1 is the minor version; with the constructor's major of 1 the interface speaks 1.3.
    endpoint.memoryFor (0x000A)[1] = 3;
    auto device = make();
    EXPECT_TRUE (device->open (false));
    EXPECT_EQ (device->deviceInfo()->apiMajor, 1);
    EXPECT_EQ (device->deviceInfo()->apiMinor, 3);

    // An interface that does not answer the protocol version keeps what its information said.
    auto info = appInfo();
    info.apiMajor = 1;
    info.apiMinor = 7;
    auto quiet = make (info);
    // Stalls every request for the version memory, so open cannot read the version and must fall
    // back to the information's 1.7. The hook stays set on the shared endpoint for the rest of the
    // test.
    endpoint.failWhen = [] (const SetupPacket& s) { return s.value == 0x000A; };
    EXPECT_TRUE (quiet->open (false));
    EXPECT_EQ (quiet->deviceInfo()->apiMinor, 7);
}

TEST_F (DeviceBase, openRules)
{
    // With no information to read, open(true) throws and leaves the device unopened.
    auto missing = make (std::nullopt);
    expectThrow<Exceptions::USBBackendException> ([&] { missing->open (true); }, "Failed to read device info");
    expectThrow<std::runtime_error> ([&] { missing->deviceInfo(); }, "Device must be opened first.");

    auto dfu = appInfo();
    dfu.inDFU = true;
    auto device = make (dfu);
    // In DFU, open(false) throws but the device still counts as opened, since deviceInfo() has a
    // value, while every APP-mode call refuses.
    expectThrow<Exceptions::USBBackendException> ([&] { device->open (false); }, "Device in DFU mode");
    EXPECT_TRUE (device->deviceInfo().has_value());
    Kordan2::APIv1::SettingsMessage settings;
    expectThrow<std::runtime_error> ([&] { device->read (settings); }, "Device must be opened in APP mode.");
    std::uint32_t rate;
    expectThrow<std::runtime_error> ([&] { device->getSampleRate (rate); }, "Device must be opened in APP mode.");
    expectThrow<std::runtime_error> ([&] { device->tick (true); }, "Device must be opened in APP mode.");

    // Clears the log so that the check after open(true) sees only that call's transfers.
    endpoint.takeLog();
    EXPECT_TRUE (device->open (true));
    EXPECT_TRUE (endpoint.takeLog().empty()) << "update mode reads no protocol version";

    // FakeBackend::close clears opened, and controlEndpoint then returns null.
    device->close();
    EXPECT_FALSE (backend->opened);
    expectThrow<std::runtime_error> ([&] { device->deviceInfo(); }, "Device must be opened first.");
    // Using a closed device is misuse, not a USB failure.
    expectThrow<std::runtime_error> ([&] { device->read (settings); }, "Device must be opened in APP mode.");
    expectThrow<std::runtime_error> ([&] { device->tick (true); }, "Device must be opened in APP mode.");
}

TEST_F (DeviceBase, firmwareChecks)
{
    auto device = make();
    SorvikDeviceFWHolder holder{0x3A47, 5, 2, 2, 4, {}};
    // Version checks need the opened device's firmware numbers.
    expectThrow<std::runtime_error> ([&] { device->isFWUpdateNecessary (holder); }, "Device must be opened first.");
    device->open (false);

    struct Case
    {
        std::uint16_t major, minor, patch;
        bool necessary;
    };
    // Against the device's 2.2.4, only a newer holder needs an update. The comparison goes major,
    // then minor, then patch, so 2.1.9 is older despite its patch of 9, and an equal 2.2.4 needs
    // nothing.
    for (auto [major, minor, patch, necessary] :
         {Case{2, 2, 4, false}, Case{2, 3, 0, true}, Case{2, 1, 9, false}, Case{3, 0, 0, true}, Case{2, 2, 5, true}})
    {
        holder.major = major;
        holder.minor = minor;
        holder.patch = patch;
        EXPECT_EQ (device->isFWUpdateNecessary (holder), necessary) << major << "." << minor << "." << patch;
    }

    // Only product 5 is configured, so product 4 of the same vendor is refused.
    EXPECT_TRUE (device->isFWForMe ({0x3A47, 5, 0, 0, 0, {}}));
    EXPECT_FALSE (device->isFWForMe ({0x3A47, 4, 0, 0, 0, {}}));
    // Never opened: isFWForMe works from the configuration alone. anyProduct accepts every product
    // of vendor 0x3A47 but no other vendor.
    SorvikDevice any ({0x3A47, 5, ""}, SorvikDeviceConf{{{0x3A47, SorvikDeviceConf::anyProduct}}},
                      std::make_unique<FakeBackend> (endpoint));
    EXPECT_TRUE (any.isFWForMe ({0x3A47, 99, 0, 0, 0, {}}));
    EXPECT_FALSE (any.isFWForMe ({0x1234, 99, 0, 0, 0, {}}));
}

TEST_F (DeviceBase, downloadClosesFirstAndPassesTheImage)
{
    auto device = make();
    device->open (false);
    std::atomic<int> progress{0};
    SorvikDeviceFWHolder holder{0x3A47, 5, 3, 0, 0, {1, 2, 3}};
    // The fake backend completes the download at once, sets progress to 100 and returns 0.
    EXPECT_EQ (device->doAsyncFWDownload (holder, progress).get(), 0);
    // The device closes itself before the download.
    EXPECT_FALSE (backend->opened);
    ASSERT_EQ (backend->downloads.size(), 1u);
    EXPECT_EQ (backend->downloads[0].first, holder.image);
    // The second element is the reboot flag passed to the backend.
    EXPECT_TRUE (backend->downloads[0].second);
    EXPECT_EQ (progress, 100);
}

TEST (DeviceID, equalityIgnoresCaseOverTheShorterSerialAndAnEmptySerialMatchesNothing)
{
    struct Case
    {
        SorvikDeviceID a, b;
        bool equal;
    };
    // Serials compare case-insensitively over the shorter length: "ABC123" against "abc1" compares
    // four characters and matches, while "ABD" differs at the third.
    const Case cases[] = {
        {{1, 5, "ABC123"}, {1, 5, "abc1"}, true},
        {{1, 5, "ABC"}, {1, 5, "abc"}, true},
        // An empty serial names no interface: it matches nothing, not every interface.
        {{1, 5, ""}, {1, 5, "XYZ"}, false},
        {{1, 5, ""}, {1, 5, ""}, false},
        {{1, 5, "ABC123"}, {1, 5, "ABD"}, false},
        {{1, 5, "ABC"}, {1, 4, "ABC"}, false},
        {{1, 5, "ABC"}, {2, 5, "ABC"}, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.a == c.b, c.equal) << c.a.serial << " vs " << c.b.serial;
        // Both orders are checked, so equality must be symmetric.
        EXPECT_EQ (c.b == c.a, c.equal);
    }
}
} // namespace
