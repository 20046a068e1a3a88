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
        The settings page of a page whose input 1/2 override is on with Mix A (off when openedOff),
        bound to its tree, with one section open (-1: none).
    */
    class SettingsScene : public juce::Component
    {
    public:
        // A section of -1 leaves every section at its default size. overrideSwitchedOff only has
        // an effect when the General section is built as section 0.
        explicit SettingsScene (int openSection, bool overrideSwitchedOff = false, bool openedOff = false)
        {
            auto& page = pageScene.getPage();
            const ref::Path overridePath ({id::Main, id::HardwareBox, id::Input12Source}, false);
            // If the property is not found, the override keeps whatever value the page gave it.
            if (auto* source = tree::findProperty (page.getTreeData().root.get(), overridePath))
                source->getValueObject() = openedOff ? 0 : 4; // Mix A on USB channels 1/2

            // The settings are built and bound after the value is written, so they open showing
            // it. This is unlike the switched-off case, where the change comes afterwards.
            settings = std::make_unique<component::kordan6::SettingsComponent_Kordan6> (&page, page, [] {});
            tree::bindPropertiesToComponents (settings.get(), page.getTreeData().root.get());
            addAndMakeVisible (*settings);
            auto& sections = settings->getSections();
            // The chosen section is given the full height of the sections, without animation, so
            // the final layout is in place at once.
            if (openSection >= 0)
                sections.setPanelSize (settings->getSection (openSection), sections.getHeight(), false);
            // The scene takes the size of the settings alone. The page scene is never added as a
            // child, so it only supplies the page and its tree.
            setSize (settings->getWidth(), settings->getHeight());

            if (auto* general = dynamic_cast<component::kordan6::GeneralSettingsComponent*> (settings->getSection (0));
                general != nullptr && overrideSwitchedOff)
            {
                // As a click does: the switch changes, then its handler runs.
                general->overwriteInput12Button.setToggleState (false, juce::dontSendNotification);
                // The toggle was changed without a notification, so the handler is called directly
                // to finish the change.
                general->onOverwriteInput12Clicked();
            }
        }

        // The settings refer to the page, so they are released before the page scene.
        ~SettingsScene() override { settings.reset(); }

    private:
        // This member is declared before settings, so the page exists when the constructor body
        // runs.
        Kordan6PageScene pageScene{{0, 0, 1304, 730}, {}};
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
    const SceneRegistration generalOverrideFoundOff{
        "k6_settings_general_override_found_off",
        "the Kordan 6 settings page with General open, opened with the input 1/2 override off (\" - - - \" under the "
        "cover)",
        [] { return std::make_unique<SettingsScene> (0, false, true); }};
    // Section 1 is the channel mapping.
    const SceneRegistration mapping{"k6_settings_mapping",
                                    "the Kordan 6 settings page with the channel mapping open (Mix A on Input 1/2)",
                                    [] { return std::make_unique<SettingsScene> (1); }};
} // namespace
} // namespace tonvane::snapshot
