#pragma once

#include "app/AppTestSupport.h"
#include "device/emulated/EmulatedSupport.h"
#include "helpers/BackgroundWork.h"
#include "helpers/MessageLoop.h"
#include "helpers/UpdateWindows.h"
#include "surface/UpdateActions.h"
#include "tree/Kordan6Rig.h"
#include "ui/ComponentIdentity.h"
#include "ui/DeviceRoot.h"
#include "ui/LookAndFeel.h"
#include "ui/UiTest.h"
#include "userdata/UserSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

namespace sorvik::test
{
/**
    What the settings window, the prompt and the tour need of the Kordan 6 page, without
    the page: the identity Main, the tree over a device, the update-busy flag and a device
    thread stand-in whose stops and restarts are traced ("stop", "resume").
*/
struct FakeKordan6Page : juce::Component,
                         ref::ComponentIdentity<ref::Identity>,
                         component::DeviceRoot,
                         component::UpdatePage
{
    FakeKordan6Page (SRK::SorvikDevice* d, tree::Group* treeRoot, juce::String firmware = "2.3.0")
        : ComponentIdentity (id::Main, true)
        , device (d)
        , firmwareVersion (firmware)
    {
        treeData.root.reset (treeRoot);
        setSize (1304, 730);
    }

    ~FakeKordan6Page() override { (void)treeData.root.release(); } // the rig owns the tree

    const tree::TreeData& getTreeData() const override { return treeData; }

    SRK::SorvikDevice* getUpdateDevice() const noexcept override { return device; }
    component::UpdateBusyFlag& getUpdateBusy() noexcept override { return *busyFlag; }
    update::HardwareType getHardwareType() const noexcept override { return update::HardwareType::kordan6; }
    juce::String getApplicationVersion() const override { return "5.2.2"; }
    juce::String getFirmwareVersion() const override { return firmwareVersion; }

    void stopPolling() override
    {
        trace.push_back ("stop");
        polling = stuckThread;
    }
    void resumePolling() override
    {
        trace.push_back ("resume");
        polling = true;
    }
    bool isPolling() const override { return polling; }

    SRK::SorvikDevice* device;
    juce::String firmwareVersion;
    tree::TreeData treeData;
    std::shared_ptr<component::UpdateBusyFlag> busyFlag = std::make_shared<component::UpdateBusyFlag>();
    bool busy() const { return busyFlag->isBusy(); }
    bool polling = true;
    bool stuckThread = false; // a device thread that does not end when asked
    std::vector<std::string> trace;
};

/** An emulated Kordan 6 running the given firmware, on a bus of its own, and its device object opened. */
struct EmulatedKordan6Device
{
    explicit EmulatedKordan6Device (SRK::usb::FirmwareVersion firmware, bool updateMode = false)
    {
        SRK::Emulated::Kordan6Interface::Options o;
        o.firmware = firmware;
        o.updateMode = updateMode;
        iface = std::make_shared<SRK::Emulated::Kordan6Interface> (o);
        iface->timing = {std::chrono::milliseconds (5), std::chrono::milliseconds (50)};
        bus->plugIn (iface);
        auto backend = testing_support::quickBackend (bus);
        backend->enumerate (SRK::Kordan6::defaultConf);
        const auto id = iface->identity();
        device = std::make_unique<SRK::Kordan6::Kordan6Device> (
            SRK::SorvikDeviceID{id.vendorId, id.productId, id.serial}, SRK::Kordan6::defaultConf, std::move (backend));
        device->updateModeSettleTime = std::chrono::milliseconds (300);
        device->open (true);
    }

    /** What the main component passes to the page: not in update mode. */
    bool usable() const { return device->deviceInfo() && ! device->deviceInfo()->inDFU; }

    std::shared_ptr<SRK::Emulated::EmulatedBus> bus = std::make_shared<SRK::Emulated::EmulatedBus>();
    std::shared_ptr<SRK::Emulated::Kordan6Interface> iface;
    std::unique_ptr<SRK::Kordan6::Kordan6Device> device;
};

/**
    The file chooser and the update service, answered by the test: every update service
    a page makes while it lives records into the same place.
*/
struct FakeUpdateServices
{
    struct Chooser : component::FirmwareFileChooser
    {
        void choose (std::function<void (const platform::NativePath&)> chosen) override
        {
            ++opened;
            pending = std::move (chosen);
        }
        /** The user picks a file (File() for Cancel); it has been read and judged when this returns. */
        void answer (const juce::File& file)
        {
            auto callback = std::exchange (pending, nullptr);
            ASSERT_TRUE (callback != nullptr) << "no chooser is open";
            callback (file);
            ASSERT_TRUE (finishBackgroundWork());
        }
        std::function<void (const platform::NativePath&)> pending;
        int opened = 0;
    };

    struct Record
    {
        bool present = true;
        std::vector<juce::String> madeFor; // the firmware version each service was made for
        int checks = 0;
        std::function<void (update::eUpdateTarget)> pendingCheck;
        std::vector<update::eUpdateTarget> offers;
        component::UpdateBusyFlag::Claim offerClaim; // held by the open update window
        SRK::SorvikDevice* installDevice = nullptr;
        SRK::SorvikDeviceFWHolder installed;
        std::function<void (bool)> pendingInstall;
        std::vector<component::UpdateThread::Outcome> refusals; // why each refused file was refused
        component::UpdateBusyFlag::Claim refusalClaim;          // held by the open refusal
    };

    struct Service : update::UpdateService
    {
        explicit Service (std::shared_ptr<Record> r)
            : record (std::move (r))
        {
        }
        bool isPresent() const override { return record->present; }
        void checkForUpdates (update::HardwareType, std::function<void (update::eUpdateTarget)> done) override
        {
            ++record->checks;
            record->pendingCheck = std::move (done);
        }
        void offerUpdate (SRK::SorvikDevice*, update::eUpdateTarget target, component::DeviceRoot&,
                          update::HardwareType, component::UpdateBusyFlag::Claim claim) override
        {
            record->offers.push_back (target);
            record->offerClaim = std::move (claim);
        }
        void installFirmware (SRK::SorvikDevice& device, SRK::SorvikDeviceFWHolder firmware, update::UpdateHost&,
                              std::function<void (bool)> finished) override
        {
            record->installDevice = &device;
            record->installed = std::move (firmware);
            record->pendingInstall = std::move (finished);
        }
        void refuseFirmware (component::UpdateThread::Outcome why, component::UpdateBusyFlag::Claim claim) override
        {
            record->refusals.push_back (why);
            record->refusalClaim = std::move (claim);
        }
        std::shared_ptr<Record> record;
    };

    /** Also what every prompt and settings page built meanwhile (inside a page, say) gets. */
    FakeUpdateServices()
        : previousFactory (update::updateServiceFactory())
        , previousServices (component::UpdateActions::makeServices)
    {
        update::updateServiceFactory() = [r = record] (const juce::String&, const juce::String& firmware)
        {
            r->madeFor.push_back (firmware);
            return std::unique_ptr<update::UpdateService> (std::make_unique<Service> (r));
        };
        component::UpdateActions::makeServices = [this] { return services(); };
    }
    ~FakeUpdateServices()
    {
        update::updateServiceFactory() = previousFactory;
        component::UpdateActions::makeServices = previousServices;
    }

    /** The server answers the version check. */
    void answerCheck (update::eUpdateTarget target)
    {
        auto done = std::exchange (record->pendingCheck, nullptr);
        ASSERT_TRUE (done != nullptr) << "no check is running";
        done (target);
    }
    /** The update window closes without installing. */
    void closeOffer() { record->offerClaim.release(); }
    /** The installation window ends. */
    void endInstall (bool installed)
    {
        auto finished = std::exchange (record->pendingInstall, nullptr);
        ASSERT_TRUE (finished != nullptr) << "no installation is running";
        finished (installed);
    }

    component::UpdateActions::Services services()
    {
        return {chooser, [this] (const juce::String&, const juce::String& text) { told.push_back (text); }};
    }

    std::shared_ptr<Chooser> chooser = std::make_shared<Chooser>();
    std::shared_ptr<Record> record = std::make_shared<Record>();
    std::vector<juce::String> told;
    update::UpdateServiceFactory previousFactory;
    std::function<component::UpdateActions::Services()> previousServices;
};

/** The look and feel and a user-settings store of the test's own, for the life of the fixture. */
class SettingsTest : public ::testing::Test
{
protected:
    SettingsTest() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~SettingsTest() override
    {
        settings::UserSettings::getInstance()->getUserSettings()->clear();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    static settings::UserKey general() { return {settings::k_general}; }
    static settings::UserKey channelNames() { return {settings::k_channelNames}; }
    static bool stored (const juce::String& key)
    {
        return settings::UserSettings::getInstance()->getUserSettings()->containsKey (key);
    }

    TNLookAndFeel lookAndFeel;
};

/** A component at the path HardwareBox below the page, as the settings page stands. */
struct HardwareBoxHolder : juce::Component, ref::ComponentIdentity<ref::Identity>
{
    HardwareBoxHolder()
        : ComponentIdentity (id::HardwareBox, true)
    {
    }
};
} // namespace sorvik::test
