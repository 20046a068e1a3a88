#include "UpdateTestSupport.h"
#include "device/emulated/EmulatedInterface.h"
#include "update/FirmwareFile.h"
#include "update/LocalUpdateController.h"

namespace
{
using namespace sorvik::update;
using sorvik::test::FakeDevice;
using State = LocalUpdateController::State;

struct LocalUpdate : ::testing::Test
{
    LocalUpdate() { folder.getFile().createDirectory(); }
    ~LocalUpdate() override { folder.getFile().deleteRecursively(); }

    juce::File firmwareFile (SRK::usb::FirmwareVersion v)
    {
        const auto bytes = firmware_file::make (SRK::Emulated::firmwareImage (v, 4000), SRK::sorvikVendorId, 5, v);
        auto f = folder.getFile().getChildFile ("picked.dfu");
        f.replaceWithData (bytes.data(), bytes.size());
        return f;
    }

    std::unique_ptr<LocalUpdateController> open (FakeDevice& device, const juce::File& file)
    {
        auto c = std::make_unique<LocalUpdateController> (&device, file, 20);
        c->onChanged = [this, raw = c.get()]
        {
            if (raw->getState() == State::transferring && raw->getView().standardButtonVisible)
                buttonWhileTransferring = true;
        };
        c->onRelaunch = [this] { ++relaunches; };
        return c;
    }

    bool settled (LocalUpdateController& c)
    {
        return sorvik::test::pumpUntil ([&] { return c.getState() != State::transferring; });
    }

    juce::TemporaryFile folder;
    int relaunches = 0;
    bool buttonWhileTransferring = false;
};

TEST_F (LocalUpdate, aNewerFileIsInstalledAndTheButtonRelaunches)
{
    FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    const auto file = firmwareFile ({2, 4, 0});
    auto window = open (device, file);
    EXPECT_EQ (window->getView().heading, "Updating");
    EXPECT_FALSE (window->getView().standardButtonVisible);
    ASSERT_TRUE (settled (*window));
    EXPECT_EQ (window->getState(), State::finished);
    EXPECT_EQ (window->getView().standardButton, "Relaunch app");
    EXPECT_FALSE (buttonWhileTransferring);
    EXPECT_EQ (device.downloads, 1);
    EXPECT_TRUE (file.existsAsFile()) << "the user's file is left alone";

    window->pressButton();
    window->pressButton();
    EXPECT_EQ (relaunches, 0) << "from the message loop";
    sorvik::test::pumpFor (std::chrono::milliseconds (50));
    EXPECT_EQ (relaunches, 1);
}

TEST_F (LocalUpdate, aBadFileShowsWhyAndCloseRelaunchesWithoutTouchingTheInterface)
{
    FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    auto file = folder.getFile().getChildFile ("bad.dfu");
    file.replaceWithText ("not firmware at all, and not long enough either");
    auto window = open (device, file);
    ASSERT_TRUE (settled (*window));
    EXPECT_EQ (window->getView().info, "Firmware file is invalid");
    EXPECT_EQ (window->getView().standardButton, "Close");
    EXPECT_EQ (device.downloads, 0);
    window->pressButton();
    sorvik::test::pumpFor (std::chrono::milliseconds (50));
    EXPECT_EQ (relaunches, 1);
}

TEST_F (LocalUpdate, firmwareThatIsNotNewerWaitsForTheUsersWord)
{
    const auto file = firmwareFile ({2, 4, 0});
    FakeDevice declined (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 4, 0});
    auto window = open (declined, file);
    ASSERT_TRUE (settled (*window));
    ASSERT_EQ (window->getState(), State::confirmFirmware);
    EXPECT_EQ (window->getView().standardButton, "Install anyway");
    EXPECT_TRUE (window->getView().cancelButtonVisible);
    EXPECT_TRUE (window->getView().info.contains ("2.4.0"));
    window->pressCancelButton();
    sorvik::test::pumpFor (std::chrono::milliseconds (50));
    EXPECT_EQ (relaunches, 1);
    EXPECT_EQ (declined.downloads, 0);

    FakeDevice confirmed (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{3, 0, 0});
    auto again = open (confirmed, file);
    ASSERT_TRUE (settled (*again));
    again->pressButton();
    EXPECT_EQ (again->getState(), State::transferring);
    ASSERT_TRUE (settled (*again));
    EXPECT_EQ (again->getView().standardButton, "Relaunch app");
    EXPECT_EQ (confirmed.downloads, 1);
}
} // namespace
