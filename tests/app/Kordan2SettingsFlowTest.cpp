// The Kordan 2 settings window in the running shell against an emulated interface: it
// opens from the page's header, its mode switch makes the interface restart in the
// other mode and the shell bring its page back, and its factory reset resets the interface.
#include "ShellSupport.h"

#include "userdata/UserSettings.h"
#include "surface/kordan2/Kordan2AudioSettings.h"
#include "surface/kordan2/Kordan2Component.h"
#include "surface/kordan2/Kordan2PowerCycleWindow.h"
#include "tree/Identifiers.h"

namespace sorvik::test
{
namespace
{
    using component::kordan2::AudioSettingsComponent;
    using component::kordan2::Kordan2Component;
    using component::kordan2::PowerCycleComponent;
    using component::kordan2::PowerCycleWindow;
    using component::kordan2::SettingsComponent;

    class Kordan2SettingsFlow : public ShellTest
    {
    protected:
        void SetUp() override
        {
            ShellTest::SetUp();
            settings::UserKey{settings::k_general}.setValue (settings::k_onboardingDidNotRunYet, false);
        }

        void TearDown() override
        {
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            main.reset();
            pumpFor (30);
            ShellTest::TearDown();
        }

        Kordan2Component* page() const { return dynamic_cast<Kordan2Component*> (main->getPage()); }

        /** Clicks the header's settings button and waits for the window. */
        SettingsComponent& openSettingsFromTheHeader()
        {
            page()->mainHeader.settingsButton.triggerClick();
            EXPECT_TRUE (pumpUntil ([this] { return page()->mainHeader.getSettingsWindow() != nullptr; }));
            return page()->mainHeader.getSettingsWindow()->getSettings();
        }

        std::unique_ptr<MainComponent> main;
    };

    TEST_F (Kordan2SettingsFlow, theMacOSStreamingSwitchRestartsTheInterfaceAndThePageComesBackInTheNewMode)
    {
        auto k2 = plugInKordan2();
        main = makeMainComponent();
        ASSERT_NE (page(), nullptr);
        EXPECT_EQ (page()->deviceMode, 0);

        auto& settings = openSettingsFromTheHeader();
        auto& audio = *dynamic_cast<AudioSettingsComponent*> (settings.sections.getPanel (0));
        EXPECT_FALSE (audio.macOSSwitch.getToggleState());
        audio.macOSSwitch.triggerClick();
        ASSERT_TRUE (pumpUntil ([] { return findWindow<PowerCycleWindow>() != nullptr; }));
        auto& content = findWindow<PowerCycleWindow>()->getContent();
        for (int i = 0; i < PowerCycleComponent::waitingTicks; ++i)
            content.timerCallback();
        content.getOKButton().triggerClick();

        // A page reads the mode once when it is built, so mode 1 here means a new page (which
        // may well sit at the old one's address).
        ASSERT_TRUE (pumpUntil ([&] { return page() != nullptr && page()->deviceMode == 1; }))
            << "the interface restarted in mode 1 and the shell built a page for it";
        EXPECT_EQ (k2->deviceMode(), 1);
        EXPECT_EQ (findWindow<PowerCycleWindow>(), nullptr);

        auto& again = openSettingsFromTheHeader();
        EXPECT_TRUE (dynamic_cast<AudioSettingsComponent*> (again.sections.getPanel (0))->macOSSwitch.getToggleState());
    }

    TEST_F (Kordan2SettingsFlow, aFactoryResetAfterOKResetsTheInterfacesSettings)
    {
        auto k2 = plugInKordan2();
        main = makeMainComponent();
        ASSERT_NE (page(), nullptr);
        auto* brightness = tree::findProperty (page()->getTreeData().root.get(),
                                               ref::Path ({id::Main, id::HardwareBox, id::LEDBrightness}, false));
        brightness->getValueObject() = 40;
        ASSERT_TRUE (pumpUntil ([&] { return k2->settings().led.brightness == 40; }));

        openSettingsFromTheHeader().factoryResetButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([] { return findWindow<juce::AlertWindow>() != nullptr; }));
        pumpFor (100);
        EXPECT_EQ (k2->settings().led.brightness, 40) << "nothing before the answer";
        findWindow<juce::AlertWindow>()->triggerButtonClick ("OK");

        EXPECT_TRUE (pumpUntil ([&] { return k2->settings().led.brightness == 80; }))
            << "the interface is back at its factory settings";
        EXPECT_TRUE (pumpUntil ([&] { return (int)brightness->getValueObject().getValue() == 80; }))
            << "and the page shows it";
    }
} // namespace
} // namespace sorvik::test
