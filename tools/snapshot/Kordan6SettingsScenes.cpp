// The Kordan 6 settings page over an emulated interface, with each of its sections open.

#include "Scene.h"

#include "device/DeviceConfigurations.h"
#include "device/SorvikDeviceUSBBackend.h"
#include "device/emulated/EmulatedBus.h"
#include "device/emulated/Kordan6Interface.h"
#include "device/kordan6/Kordan6Device.h"
#include "surface/DeviceRoot.h"
#include "surface/UpdatePage.h"
#include "surface/kordan6/SettingsPage.h"
#include "tree/Binding.h"
#include "tree/Identifiers.h"
#include "tree/kordan6/Kordan6Tree.h"

namespace tonvane::snapshot
{
namespace
{
    using namespace sorvik;

    /** What the settings page needs of a Kordan 6 page, over an emulated interface whose override is on. */
    class SettingsHost : public juce::Component,
                         public ref::ComponentIdentity<ref::Identity>,
                         public component::DeviceRoot,
                         public component::UpdatePage
    {
    public:
        SettingsHost()
            : ComponentIdentity (id::Main, true)
        {
            bus->plugIn (iface);
            auto backend = std::make_unique<SRK::SorvikDeviceUSBBackend> (bus);
            backend->enumerate (SRK::Kordan6::defaultConf);
            const auto identity = iface->identity();
            device = std::make_unique<SRK::Kordan6::Kordan6Device> (
                SRK::SorvikDeviceID{identity.vendorId, identity.productId, identity.serial}, SRK::Kordan6::defaultConf,
                std::move (backend));
            device->open (false);
            device->tick (true);
            treeData.root = tree::buildKordan6Tree (device.get());
            if (auto* source = tree::findProperty (treeData.root.get(),
                                                   ref::Path ({id::Main, id::HardwareBox, id::Input12Source}, false)))
                source->getValueObject() = 4; // Mix A on USB channels 1/2
        }

        tree::TreeData& getTreeData() const override { return treeData; }
        SRK::SorvikDevice* getUpdateDevice() const noexcept override { return device.get(); }
        std::atomic<bool>& getUpdateBusyFlag() noexcept override { return busy; }
        juce::String getApplicationVersion() const override { return "5.2.2"; }
        juce::String getFirmwareVersion() const override { return "2.3.0"; }
        void stopPolling() override {}
        void resumePolling() override {}
        bool isPolling() const override { return false; }

    private:
        std::shared_ptr<SRK::Emulated::EmulatedBus> bus = std::make_shared<SRK::Emulated::EmulatedBus>();
        std::shared_ptr<SRK::Emulated::Kordan6Interface> iface = std::make_shared<SRK::Emulated::Kordan6Interface>();
        std::unique_ptr<SRK::Kordan6::Kordan6Device> device;
        mutable tree::TreeData treeData;
        std::atomic<bool> busy{false};
    };

    /** The settings page bound to the host's tree, with one section open (-1: none). */
    class SettingsScene : public juce::Component
    {
    public:
        explicit SettingsScene (int openSection)
        {
            addAndMakeVisible (host);
            settings = std::make_unique<component::kordan6::SettingsComponent_Kordan6> (&host, host, [] {});
            host.addAndMakeVisible (*settings);
            tree::bindPropertiesToComponents (settings.get(), host.getTreeData().root.get());
            auto& sections = settings->getSections();
            if (openSection >= 0)
                sections.setPanelSize (settings->getSection (openSection), sections.getHeight(), false);
            setSize (settings->getWidth(), settings->getHeight());
            host.setBounds (getLocalBounds());
        }

        ~SettingsScene() override { settings.reset(); }

    private:
        SettingsHost host;
        std::unique_ptr<component::kordan6::SettingsComponent_Kordan6> settings;
    };

    const SceneRegistration closed{"k6_settings", "the Kordan 6 settings page with both sections closed",
                                   [] { return std::make_unique<SettingsScene> (-1); }};
    const SceneRegistration general{"k6_settings_general", "the Kordan 6 settings page with General open",
                                    [] { return std::make_unique<SettingsScene> (0); }};
    const SceneRegistration mapping{"k6_settings_mapping",
                                    "the Kordan 6 settings page with the channel mapping open (Mix A on Input 1/2)",
                                    [] { return std::make_unique<SettingsScene> (1); }};
} // namespace
} // namespace tonvane::snapshot
