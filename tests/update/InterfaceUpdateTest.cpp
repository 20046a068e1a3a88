/*
 * Runs whole firmware updates from start to finish. Emulated interfaces are plugged into a shared
 * EmulatedBus, and a Kordan6Device or Kordan2Device is opened on that bus. The update is driven
 * either through SoftwareUpdate and UpdateDialogController against the emulated server, or through
 * LocalUpdateController with a file written into the downloads folder. The update helper checks
 * for a version, downloads, transfers and waits for the relaunch offer, recording the transfer
 * percentages as it goes. Each test then waits for the interface to leave update mode and checks
 * the firmware it now runs, often by opening a second device object on the same bus.
 */
#include "UpdateTestSupport.h"
#include "device/emulated/EmulatedSupport.h"
#include "device/kordan2/Kordan2Device.h"
#include "device/kordan6/Kordan6Device.h"
#include "helpers/DeviceFirmware.h"
#include "update/FirmwareFile.h"
#include "update/LocalUpdateController.h"
#include "update/SoftwareUpdate.h"
#include "update/UpdateDialogController.h"

namespace
{
using namespace sorvik::update;
using State = eUpdateState;
using sorvik::test::reportedFirmware;
using testing_support::waitFor;

/** A whole firmware update from the emulated server into an emulated interface, as a page would run it. */
struct InterfaceUpdate : sorvik::test::EmulatedServerTest
{
    // A single bus shared by every backend, so a second device object opened after the update
    // reaches the same emulated interface.
    std::shared_ptr<SRK::Emulated::EmulatedBus> bus = std::make_shared<SRK::Emulated::EmulatedBus>();
    sorvik::test::FakeHost host;

    std::unique_ptr<SRK::SorvikDeviceUSBBackend> backendFor (const SRK::SorvikDeviceConf& conf)
    {
        // Each call makes a new backend on the shared bus and enumerates it with the given
        // configuration.
        auto b = testing_support::quickBackend (bus);
        b->enumerate (conf);
        return b;
    }

    /** Checks, downloads and installs as the dialog does, up to its offer to relaunch. */
    void update (SRK::SorvikDevice& device, HardwareType hardware, const juce::String& running)
    {
        // The program runs 5.2.2 and the interface runs the given firmware; the check must offer
        // the firmware alone, not the program.
        SoftwareUpdate service ("5.2.2", running);
        std::optional<eUpdateTarget> target;
        service.TriggerNewVersionCheck (hardware, [&] (eUpdateTarget t) { target = t; });
        ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return target.has_value(); }));
        ASSERT_EQ (*target, eUpdateTarget::firmware);

        UpdateDialogController::Environment e;
        e.server = config();
        e.folder = downloads();
        // Polls of 20 ms keep the download and transfer stages short in test time.
        e.downloadPollMs = 20;
        e.transferPollMs = 20;
        UpdateDialogController dialog (&device, host, service.makeOffer (*target, hardware), e);
        std::vector<int> percents;
        // Only percentages shown while transferring are kept; they must never go down.
        dialog.onChanged = [&]
        {
            if (dialog.getState() == State::transferring)
                percents.push_back (dialog.getView().percent.getIntValue());
        };
        // The first press starts the download, and the second press, once the download has
        // finished, starts the transfer straight away.
        dialog.pressStandardButton();
        ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return dialog.getState() == State::downloaded; }));
        dialog.pressStandardButton();
        ASSERT_EQ (dialog.getState(), State::transferring) << dialog.getView().heading;
        // The standard button reappears only when the transfer has ended, so this waits up to 30 s
        // for the whole install.
        ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return dialog.getView().standardButtonVisible; },
                                              std::chrono::seconds (30)));
        EXPECT_EQ (dialog.getTransferOutcome(), sorvik::component::UpdateThread::Outcome::ok);
        EXPECT_EQ (dialog.getView().standardButton, "Relaunch app");
        ASSERT_FALSE (percents.empty());
        EXPECT_TRUE (std::is_sorted (percents.begin(), percents.end()));
        EXPECT_TRUE (dialog.getView().percent.endsWith ("%")) << "the last value read, which may be below 100";
        // The host is stopped exactly once, ready for the relaunch the button offers.
        EXPECT_EQ (host.stopped, 1);
    }
};

TEST_F (InterfaceUpdate, aKordan6TakesTheNewFirmwareAndComesBackWithItsVersion)
{
    auto k6 = testing_support::makeKordan6();
    bus->plugIn (k6);
    SRK::Kordan6::Kordan6Device device ({SRK::sorvikVendorId, 5, "K6SN0001A100"}, SRK::Kordan6::defaultConf,
                                        backendFor (SRK::Kordan6::defaultConf));
    // Long enough for the interface to leave and come back in update mode, as the real pause is.
    device.updateModeSettleTime = std::chrono::milliseconds (500);
    ASSERT_TRUE (device.open (false));
    EXPECT_EQ (reportedFirmware (device), "2.3.0");

    update (device, HardwareType::kordan6, "2.3.0");

    ASSERT_TRUE (waitFor ([&] { return k6->attached() && ! k6->inUpdateMode(); }));
    EXPECT_EQ (k6->firmware(), (SRK::usb::FirmwareVersion{2, 4, 0}));
    // 96 KiB written, which is the file minus its 16-byte suffix.
    EXPECT_EQ (k6->installedImage().size(), 96u * 1024) << "the whole image, without the file's suffix";
    // A second device object on the same bus reads the version that the updated interface now
    // reports.
    SRK::Kordan6::Kordan6Device again ({SRK::sorvikVendorId, 5, "K6SN0001A100"}, SRK::Kordan6::defaultConf,
                                       backendFor (SRK::Kordan6::defaultConf));
    ASSERT_TRUE (again.open (false));
    EXPECT_EQ (reportedFirmware (again), "2.4.0");
}

TEST_F (InterfaceUpdate, aKordan2TakesTheNewFirmwareAndComesBackWithItsVersion)
{
    auto k2 = testing_support::makeKordan2();
    bus->plugIn (k2);
    SRK::Kordan2::Kordan2Device device ({SRK::sorvikVendorId, 4, "K2SN0001"}, SRK::Kordan2::defaultConf,
                                        backendFor (SRK::Kordan2::defaultConf));
    ASSERT_TRUE (device.open (false));

    // The interface runs 1.12.0, and the server offers 1.13.0.
    update (device, HardwareType::kordan2, "1.12.0");

    ASSERT_TRUE (waitFor ([&] { return k2->attached() && ! k2->inUpdateMode(); }));
    EXPECT_EQ (k2->firmware(), (SRK::usb::FirmwareVersion{1, 13, 0}));
    SRK::Kordan2::Kordan2Device again ({SRK::sorvikVendorId, 4, "K2SN0001"}, SRK::Kordan2::defaultConf,
                                       backendFor (SRK::Kordan2::defaultConf));
    ASSERT_TRUE (again.open (false));
    EXPECT_EQ (reportedFirmware (again), "1.13.0");
}

TEST_F (InterfaceUpdate, thePromptsUpdateInstallsTheServersFirmwareAlsoWhereTheInterfaceRunsTheSameOrANewerOne)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<SRK::Emulated::EmulatedInterface> iface;
        const SRK::SorvikDeviceConf& conf;
        HardwareType hardware;
        SRK::usb::FirmwareVersion offered;
    };
    SRK::Emulated::Kordan6Interface::Options sameAsOffered;
    sameAsOffered.firmware = {2, 4, 0};
    const Case cases[] = {
        {"Kordan 6 at the offered 2.4.0",
         testing_support::makeKordan6 (sameAsOffered),
         SRK::Kordan6::defaultConf,
         HardwareType::kordan6,
         {2, 4, 0}},
        {"Kordan 2 at 1.14.0, above the offered 1.13.0",
         testing_support::makeKordan2 ("K2SN0001", false, {1, 14, 0}),
         SRK::Kordan2::defaultConf,
         HardwareType::kordan2,
         {1, 13, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The host is reset so that stopped counts only the current case.
        host = {};
        bus->plugIn (c.iface);
        const auto id = c.iface->identity();
        const SRK::SorvikDeviceID deviceId{id.vendorId, id.productId, id.serial};
        std::unique_ptr<SRK::SorvikDevice> device;
        if (c.hardware == HardwareType::kordan6)
        {
            auto k6 = std::make_unique<SRK::Kordan6::Kordan6Device> (deviceId, c.conf, backendFor (c.conf));
            k6->updateModeSettleTime = std::chrono::milliseconds (500);
            device = std::move (k6);
        }
        else
            device = std::make_unique<SRK::Kordan2::Kordan2Device> (deviceId, c.conf, backendFor (c.conf));
        ASSERT_TRUE (device->open (false));

        // The prompt asks as if the interface ran no firmware: whatever the server has is offered.
        ASSERT_NO_FATAL_FAILURE (update (*device, c.hardware, "0.0.0"));

        ASSERT_TRUE (waitFor ([&] { return c.iface->attached() && ! c.iface->inUpdateMode(); }));
        EXPECT_FALSE (c.iface->installedImage().empty()) << "nothing was written";
        EXPECT_EQ (c.iface->firmware(), c.offered);
        // The device is released before its interface leaves the bus, so the next case starts with
        // an empty bus.
        device.reset();
        bus->remove (c.iface);
    }
}
TEST_F (InterfaceUpdate, aPickedFileGoesIntoAKordan6AsTheProgramEmulatesItWithTheBarFollowingTheBlocks)
{
    std::vector<std::string> unknown;
    // Builds interfaces by name; names it does not know are collected in unknown, and exactly one
    // interface is expected here.
    auto made = SRK::Emulated::EmulatedBus::makeInterfaces ("kordan6", unknown);
    ASSERT_EQ (made.size(), 1u);
    const auto k6 = made.front();
    bus->plugIn (k6);
    SRK::Kordan6::Kordan6Device device ({SRK::sorvikVendorId, 5, "K6SN0001A100"}, SRK::Kordan6::defaultConf,
                                        backendFor (SRK::Kordan6::defaultConf));
    // The restart into update mode lasts ten of the window's looks, so that one of them
    // falls into it even on a busy machine.
    device.updateModeSettleTime = std::chrono::milliseconds (2000);
    ASSERT_TRUE (device.open (false));

    // A file as the program's own tool makes it.
    const SRK::usb::FirmwareVersion v{2, 4, 0};
    // A 64 KiB image with a suffix naming the Kordan 6 product 5 and version 2.4.0.
    const auto bytes = firmware_file::make (SRK::Emulated::firmwareImage (v, 64 * 1024), SRK::sorvikVendorId, 5, v);
    // The folder is created so that the picked file can be written into it.
    downloads().createDirectory();
    const auto file = downloads().getChildFile ("picked.dfu");
    file.replaceWithData (bytes.data(), bytes.size());

    // The window's own pace: a look every 200 ms. While the interface restarts in its update
    // mode, before any block goes in, the line under the bar reads 0%; then it follows the
    // blocks, a percentage and nothing else.
    LocalUpdateController window (&device, host, file);
    std::vector<int> percents;
    std::vector<juce::String> lines;
    window.onChanged = [&]
    {
        if (window.getState() != LocalUpdateController::State::transferring)
            return;
        const auto& line = window.getView().percent;
        // A line is recorded only when it differs from the previous one, so lines traces the
        // sequence of distinct texts.
        if (lines.empty() || lines.back() != line)
            lines.push_back (line);
        if (line.endsWith ("%"))
            percents.push_back (line.getIntValue());
    };
    // Up to 60 s, enough for the 2 s restart plus every block of the 64 KiB image.
    ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return window.getState() == LocalUpdateController::State::finished; },
                                          std::chrono::seconds (60)));
    EXPECT_EQ (window.getView().standardButton, "Relaunch app") << window.getView().info;
    ASSERT_FALSE (lines.empty()) << "the window showed no line while transferring";
    EXPECT_EQ (lines.front(), "0%");
    for (const auto& line : lines)
        EXPECT_TRUE (line.endsWith ("%") && line.dropLastCharacters (1).containsOnly ("0123456789")) << line;
    EXPECT_TRUE (std::is_sorted (percents.begin(), percents.end()));
    // At least one value strictly between 0 and 100 shows that the bar moved with the blocks.
    EXPECT_TRUE (std::any_of (percents.begin(), percents.end(), [] (int p) { return p > 0 && p < 100; }))
        << "the bar jumped from 0 to 100 %";
    ASSERT_TRUE (waitFor ([&] { return k6->attached() && ! k6->inUpdateMode(); }));
    EXPECT_EQ (k6->firmware(), v);
}
} // namespace
