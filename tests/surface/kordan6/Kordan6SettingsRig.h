#pragma once

#include "app/AppTestSupport.h"
#include "app/userdata/UserSettings.h"
#include "device/emulated/EmulatedSupport.h"
#include "surface/DeviceRoot.h"
#include "surface/UpdateActions.h"
#include "tree/Kordan6Rig.h"
#include "ui/ComponentIdentity.h"
#include "ui/LookAndFeel.h"
#include "ui/UiTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

namespace sorvik::test
{
/** Runs the message loop (the test runs on the message thread) until done() holds or the limit passes. */
inline bool pumpUntil (const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds (5))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (! done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    return true;
}

inline void pumpFor (std::chrono::milliseconds duration)
{
    pumpUntil ([] { return false; }, duration);
}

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

    tree::TreeData& getTreeData() const override { return treeData; }

    SRK::SorvikDevice* getUpdateDevice() const noexcept override { return device; }
    std::atomic<bool>& getUpdateBusyFlag() noexcept override { return busy; }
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
    mutable tree::TreeData treeData;
    std::atomic<bool> busy{false};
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

/** The answers of the file chooser and the update windows, given by the test. */
struct FakeUpdateServices
{
    struct Chooser : component::FirmwareFileChooser
    {
        void choose (std::function<void (const juce::File&)> chosen) override
        {
            ++opened;
            pending = std::move (chosen);
        }
        /** The user picks a file (File() for Cancel). */
        void answer (const juce::File& file)
        {
            auto callback = std::exchange (pending, nullptr);
            ASSERT_TRUE (callback != nullptr) << "no chooser is open";
            callback (file);
        }
        std::function<void (const juce::File&)> pending;
        int opened = 0;
    };

    struct Windows : component::UpdateWindows
    {
        void showUpdateDialog (SRK::SorvikDevice*, update::UpdateHost& h,
                               update::UpdateDialogController::Offer offer) override
        {
            host = &h;
            offers.push_back (offer.target);
        }
        void installFirmwareFile (SRK::SorvikDevice*, update::UpdateHost&, const juce::File&) override
        {
            ADD_FAILURE() << "a chosen file goes to the installation window";
        }
        update::UpdateHost* host = nullptr;
        std::vector<update::eUpdateTarget> offers;
    };

    struct Installer : component::FirmwareInstallWindow
    {
        void install (SRK::SorvikDevice* d, const juce::File& f, std::function<void (InstallEnd)> e) override
        {
            device = d;
            file = f;
            ended = std::move (e);
        }
        /** The installation window closes. */
        void end (InstallEnd how) { std::exchange (ended, nullptr) (how); }

        SRK::SorvikDevice* device = nullptr;
        juce::File file;
        std::function<void (InstallEnd)> ended;
    };

    std::shared_ptr<Chooser> chooser = std::make_shared<Chooser>();
    std::shared_ptr<Windows> windows = std::make_shared<Windows>();
    std::shared_ptr<Installer> installer = std::make_shared<Installer>();
    std::vector<juce::String> told;

    component::UpdateActions::Services services()
    {
        return {chooser, windows, installer,
                [this] (const juce::String&, const juce::String& text) { told.push_back (text); }};
    }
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
} // namespace sorvik::test
