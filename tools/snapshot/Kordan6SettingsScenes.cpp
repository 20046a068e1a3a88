// The Kordan 6 settings page over the page of an emulated interface, with each of its sections open.

#include "Scene.h"

#include "Kordan6PageScene.h"

#include "surface/kordan6/GeneralSettings.h"
#include "surface/kordan6/SettingsPage.h"
#include "tree/Binding.h"
#include "tree/Identifiers.h"
#include "tree/TreeItems.h"

namespace tonvane::snapshot
{
namespace
{
    using namespace sorvik;

    /**
        The settings page of a page whose input 1/2 override is on, bound to its tree, with one
        section open (-1: none). remembered: a source chosen in an earlier window of the page
        while the window opens with the override off (0: the override is on, with Mix A).
    */
    class SettingsScene : public juce::Component
    {
    public:
        explicit SettingsScene (int openSection, bool overrideSwitchedOff = false, std::int8_t remembered = 0)
        {
            auto& page = pageScene.getPage();
            const ref::Path overridePath ({id::Main, id::HardwareBox, id::Input12Source}, false);
            if (auto* source = tree::findProperty (page.getTreeData().root.get(), overridePath))
                source->getValueObject() = remembered != 0 ? 0 : 4; // Mix A on USB channels 1/2
            if (remembered != 0)
                input12Memory.source = remembered;

            settings =
                std::make_unique<component::kordan6::SettingsComponent_Kordan6> (&page, page, input12Memory, [] {});
            tree::bindPropertiesToComponents (settings.get(), page.getTreeData().root.get());
            addAndMakeVisible (*settings);
            auto& sections = settings->getSections();
            if (openSection >= 0)
                sections.setPanelSize (settings->getSection (openSection), sections.getHeight(), false);
            setSize (settings->getWidth(), settings->getHeight());

            if (auto* general = dynamic_cast<component::kordan6::GeneralSettingsComponent*> (settings->getSection (0));
                general != nullptr && overrideSwitchedOff)
            {
                // As a click does: the switch changes, then its handler runs.
                general->overwriteInput12Button.setToggleState (false, juce::dontSendNotification);
                general->onOverwriteInput12Clicked();
            }
        }

        ~SettingsScene() override { settings.reset(); }

    private:
        Kordan6PageScene pageScene{{0, 0, 1304, 730}, {}};
        component::kordan6::Input12SourceMemory input12Memory;
        std::unique_ptr<component::kordan6::SettingsComponent_Kordan6> settings;
    };

    const SceneRegistration closed{"k6_settings", "the Kordan 6 settings page with both sections closed",
                                   [] { return std::make_unique<SettingsScene> (-1); }};
    const SceneRegistration general{"k6_settings_general", "the Kordan 6 settings page with General open",
                                    [] { return std::make_unique<SettingsScene> (0); }};
    const SceneRegistration generalOverrideOff{"k6_settings_general_override_off",
                                               "the Kordan 6 settings page with General open, the input 1/2 override "
                                               "just switched off (Mix A under the cover)",
                                               [] { return std::make_unique<SettingsScene> (0, true); }};
    const SceneRegistration generalOverrideRemembered{
        "k6_settings_general_override_remembered",
        "the Kordan 6 settings page with General open and the input 1/2 override off, opened after Mix B was chosen "
        "in an earlier settings window (Mix B under the cover)",
        [] { return std::make_unique<SettingsScene> (0, false, std::int8_t{5}); }};
    const SceneRegistration mapping{"k6_settings_mapping",
                                    "the Kordan 6 settings page with the channel mapping open (Mix A on Input 1/2)",
                                    [] { return std::make_unique<SettingsScene> (1); }};
} // namespace
} // namespace tonvane::snapshot
