// The Kordan 6 settings page over an emulated interface, with each of its sections open.

#include "Scene.h"

#include "EmulatedKordan6Page.h"

#include "surface/UpdatePage.h"
#include "surface/kordan6/SettingsPage.h"
#include "tree/Binding.h"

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
            emulated.set ("HardwareBox/Input12Source", 4); // Mix A on USB channels 1/2
        }

        tree::TreeData& getTreeData() const override { return emulated.getTreeData(); }
        SRK::SorvikDevice* getUpdateDevice() const noexcept override { return emulated.device.get(); }
        component::UpdateBusyFlag& getUpdateBusy() noexcept override { return *busy; }
        juce::String getApplicationVersion() const override { return "5.2.2"; }
        juce::String getFirmwareVersion() const override { return "2.3.0"; }
        void stopPolling() override {}
        void resumePolling() override {}
        bool isPolling() const override { return false; }

    private:
        EmulatedKordan6Page emulated;
        std::shared_ptr<component::UpdateBusyFlag> busy = std::make_shared<component::UpdateBusyFlag>();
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
