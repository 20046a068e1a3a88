#pragma once

#include "device/FakeInterface.h"

#include "device/DeviceConfigurations.h"
#include "device/kordan2/Kordan2Device.h"
#include "surface/PageHost.h"
#include "surface/UpdateActions.h"
#include "surface/kordan2/Kordan2Component.h"
#include "tree/Identifiers.h"
#include "ui/LookAndFeel.h"
#include "userdata/Platform.h"
#include "userdata/UserSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace kordan2_testing
{
namespace K2 = SRK::Kordan2::APIv1;
using sorvik::component::kordan2::Kordan2Component;

inline constexpr std::uint16_t settingsRequest = SRK::requestValue (1, K2::iface_settings_t::messageId);
inline constexpr std::uint16_t statusRequest = SRK::requestValue (1, K2::iface_status_t::messageId);
inline constexpr std::uint16_t triggersRequest = SRK::requestValue (1, K2::iface_triggers_t::messageId);

/** Firmware major.minor.patch of a Kordan 2 in device mode 0. */
inline SRK::SorvikDeviceInfo kordan2Info (std::uint16_t major = 1, std::uint16_t minor = 12, std::uint16_t patch = 0)
{
    SRK::SorvikDeviceInfo i;
    i.vendorId = SRK::sorvikVendorId;
    i.productId = 4;
    i.product = "Kordan 2";
    i.fwMajor = major;
    i.fwMinor = minor;
    i.fwPatch = patch;
    return i;
}

/** An update service that answers as told and records what the page asked. */
struct FakeUpdateService : sorvik::update::UpdateService
{
    struct Log
    {
        int checks = 0;
        int offers = 0;
        std::vector<sorvik::component::UpdateBusyFlag::Claim> offeredClaims;
        std::function<void (bool)> pendingInstall;
        SRK::SorvikDeviceFWHolder installed;
        /** Why each refused file was refused, and the claim the open refusal holds. */
        std::vector<sorvik::component::UpdateThread::Outcome> refusals;
        sorvik::component::UpdateBusyFlag::Claim refusalClaim;
        sorvik::update::eUpdateTarget answer = sorvik::update::eUpdateTarget::none;
        bool present = true; // false: a service that cannot ask any server
    };

    explicit FakeUpdateService (std::shared_ptr<Log> l)
        : log (std::move (l))
    {
    }

    bool isPresent() const override { return log->present; }
    void checkForUpdates (sorvik::update::HardwareType,
                          std::function<void (sorvik::update::eUpdateTarget)> done) override
    {
        ++log->checks;
        done (log->answer);
    }
    void offerUpdate (SRK::SorvikDevice*, sorvik::update::eUpdateTarget, sorvik::component::DeviceRoot&,
                      sorvik::update::HardwareType, sorvik::component::UpdateBusyFlag::Claim claim) override
    {
        ++log->offers;
        log->offeredClaims.push_back (std::move (claim));
    }
    void installFirmware (SRK::SorvikDevice&, SRK::SorvikDeviceFWHolder firmware, sorvik::update::UpdateHost&,
                          std::function<void (bool)> finished) override
    {
        log->installed = std::move (firmware);
        log->pendingInstall = std::move (finished);
    }
    void refuseFirmware (sorvik::component::UpdateThread::Outcome why,
                         sorvik::component::UpdateBusyFlag::Claim claim) override
    {
        log->refusals.push_back (why);
        log->refusalClaim = std::move (claim);
    }

    std::shared_ptr<Log> log;
};

/** The file dialog of the page's update actions, answered by the test's pickFirmwareFile. */
struct TestFirmwareFileChooser : sorvik::component::FirmwareFileChooser
{
    using Answer = std::function<void (const sorvik::platform::NativePath&)>;

    explicit TestFirmwareFileChooser (const std::function<void (Answer)>& pickFirmwareFile)
        : pick (pickFirmwareFile)
    {
    }

    void choose (Answer chosen) override
    {
        if (pick)
            pick (std::move (chosen));
    }

    const std::function<void (Answer)>& pick;
};

/** The component that shows a page: it counts what the page asks of it. */
struct TestHost : juce::Component, sorvik::component::PageHost
{
    void firmwareInstallStarted() override { ++installsStarted; }
    void firmwareInstallEnded() override { ++installsEnded; }
    void bringWindowToFront() override { ++raised; }

    int installsStarted = 0, installsEnded = 0, raised = 0;
};

/**
    A Kordan 2 page over a fake interface, in a host, with user data in a folder of the
    test, the program's look and feel, and a fake update service.
*/
struct Kordan2Page : ::testing::Test
{
    Kordan2Page()
    {
        documents.createDirectory();
        sorvik::platform::overrideUserDocumentsDirectory (documents);
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        previousFactory = sorvik::update::updateServiceFactory();
        sorvik::update::updateServiceFactory() = [log = updates] (const juce::String&, const juce::String&)
        { return std::unique_ptr<sorvik::update::UpdateService> (std::make_unique<FakeUpdateService> (log)); };
        previousServices = std::exchange (sorvik::component::UpdateActions::makeServices,
                                          [this]
                                          {
                                              return sorvik::component::UpdateActions::Services{
                                                  std::make_shared<TestFirmwareFileChooser> (pickFirmwareFile),
                                                  [this] (const juce::String& title, const juce::String& text)
                                                  {
                                                      if (showMessage)
                                                          showMessage (title, text);
                                                  }};
                                          });
        host.setSize (773, 396);
        // The tour would cover the page on first run; the tour's own tests start it.
        sorvik::settings::UserKey{sorvik::settings::k_general}.setValue (sorvik::settings::k_onboardingDidNotRunYet,
                                                                         false);
    }

    ~Kordan2Page() override
    {
        if (page != nullptr)
            page->StopProcessing();
        page.reset();
        device.reset();
        sorvik::update::updateServiceFactory() = previousFactory;
        sorvik::component::UpdateActions::makeServices = previousServices;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        // The run's own documents folder comes back, never the user's.
        sorvik::platform::overrideUserDocumentsDirectory (previousDocuments);
        documents.deleteRecursively();
    }

    /** Opens the device with the information (update mode when info says so) and builds the page. */
    Kordan2Component& build (std::optional<SRK::SorvikDeviceInfo> info = kordan2Info(), bool open = true,
                             const std::function<void()>& afterOpen = {})
    {
        auto backend = std::make_unique<testing_support::FakeBackend> (endpoint, info.value_or (kordan2Info()));
        fakeBackend = backend.get();
        device = std::make_unique<SRK::Kordan2::Kordan2Device> (SRK::SorvikDeviceID{SRK::sorvikVendorId, 4, "K2SN0001"},
                                                                SRK::Kordan2::defaultConf, std::move (backend));
        if (open && info)
        {
            try
            {
                device->open (true);
            }
            catch (const std::exception&)
            {
                // An interface that cannot be read still has its information: the page decides.
            }
        }
        if (afterOpen)
            afterOpen();
        const bool usable = ! (info && info->inDFU);
        page = std::make_unique<Kordan2Component> (device.get(), usable);
        host.addAndMakeVisible (*page);
        return *page;
    }

    /** Stops the page's thread and timer so that the test runs each exchange and tick itself. */
    void takeOver() { page->pauseProcessing(); }

    /** One exchange with the interface, then one timer tick. */
    void cycle()
    {
        page->deviceThread.poll();
        page->timerCallback();
    }

    void pokeSettings (std::string_view name, std::uint8_t value)
    {
        endpoint.poke<std::uint8_t> (settingsRequest, SRK::findField (K2::SettingsMessage::fields(), name).offset,
                                     value);
    }

    std::uint8_t interfaceSetting (std::string_view name)
    {
        return endpoint.peek<std::uint8_t> (settingsRequest,
                                            SRK::findField (K2::SettingsMessage::fields(), name).offset);
    }

    std::vector<std::uint16_t> commandsSent()
    {
        std::vector<std::uint16_t> out;
        for (const auto& t : endpoint.writes (triggersRequest))
            out.push_back (static_cast<std::uint16_t> (t.data[0] | t.data[1] << 8));
        return out;
    }

    sorvik::tree::Property* property (std::initializer_list<juce::Identifier> path)
    {
        return sorvik::tree::findProperty (page->getTreeData().root.get(), sorvik::ref::Path (path, false));
    }

    const juce::File previousDocuments = sorvik::platform::userDocumentsDirectory();
    // A name of its own: tests run in parallel processes, and a name merely free when looked at may be taken by
    // another test's page at the same moment, which would then share its settings and delete them under it.
    juce::File documents =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("k2page-" + juce::Uuid().toString());
    sorvik::TNLookAndFeel lookAndFeel;
    std::shared_ptr<FakeUpdateService::Log> updates = std::make_shared<FakeUpdateService::Log>();
    sorvik::update::UpdateServiceFactory previousFactory;
    /** What the page's update paths tell the user (title, text); unset, nothing is kept. */
    std::function<void (const juce::String& title, const juce::String& text)> showMessage;
    /** Answers the firmware file dialog in the user's place (File() for Cancel); unset, no answer comes. */
    std::function<void (TestFirmwareFileChooser::Answer)> pickFirmwareFile;
    std::function<sorvik::component::UpdateActions::Services()> previousServices;
    testing_support::FakeEndpoint endpoint;
    testing_support::FakeBackend* fakeBackend = nullptr;
    std::unique_ptr<SRK::Kordan2::Kordan2Device> device;
    TestHost host;
    std::unique_ptr<Kordan2Component> page;
};
} // namespace kordan2_testing
