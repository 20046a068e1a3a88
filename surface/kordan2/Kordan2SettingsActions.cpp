// What the settings page's buttons and switches do.

#include "surface/kordan2/Kordan2SettingsComponent.h"

#include "surface/kordan2/Kordan2Component.h"
#include "surface/kordan2/Kordan2PowerCycleWindow.h"
#include "surface/kordan2/Kordan2SettingsSection.h"

#include "device/kordan2/Kordan2Device.h"

namespace sorvik::component::kordan2
{
namespace Command = SRK::Kordan2::APIv1::Command;

// Hands the update check to the page's update actions.
void SettingsComponent::onCheckForUpdatesButtonClicked()
{
    actions.checkForUpdates (true);
}

void SettingsComponent::onManualUpdateButtonClicked()
{
    actions.chooseFirmwareFile();
}

void SettingsComponent::onAutoCheckForUpdatesCheckBoxClicked()
{
    // The toggle's state is read after the click, so the new value is stored; the next two
    // handlers work the same way.
    preferences::store (preferences::automaticUpdates, automaticUpdateSwitch.getToggleState());
}

void SettingsComponent::onSendUsageDataCheckBoxClicked()
{
    preferences::store (preferences::usageData, usageDataSwitch.getToggleState());
}

void SettingsComponent::onShowTooltipsCheckBoxClicked()
{
    preferences::store (preferences::tooltips, tooltipsSwitch.getToggleState());
}

void SettingsComponent::onOnboardingCheckBoxClicked()
{
    // Passes along the restart function given to the constructor, so that switching the preference
    // can restart the tour.
    preferences::onboardingSwitched (*this, onboardingSwitch.getToggleState(), onboardingRestarter);
}

// restarts picks the text for the path where the reset also restarts the interface; each line is
// translated on its own.
juce::String SettingsComponent::factoryResetQuestion (bool restarts)
{
    if (restarts)
        return translatedLines (
            {"Performing a factory reset will", "restart your SORVIK USB device. Do", "you want to continue?"});
    return translatedLines ({"Performing a factory reset will return your",
                             "SORVIK USB device to its factory settings.", "Do you want to continue?"});
}

void SettingsComponent::onFactoryResetButtonClicked()
{
    // Without a page or a device, the button does nothing.
    auto* page = services();
    if (page == nullptr || page->device == nullptr)
        return;

    // In device mode 1, the power cycle window sends the reset and then asks for mode 0, skipping
    // the switch if the interface already reports mode 0.
    if (page->deviceMode == 1)
    {
        // The window owns itself; its OK sends the reset and then the switch to mode 0.
        new PowerCycleWindow (deviceRoot, 0, factoryResetQuestion (true), Command::factoryReset);
        return;
    }

    // The answer may come after the page has gone: it holds the page only weakly.
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, juce::translate ("Factory reset"),
                                        factoryResetQuestion (false), juce::translate ("OK"),
                                        juce::translate ("Cancel"), this,
                                        juce::ModalCallbackFunction::create (
                                            [answeredPage = SafePointer<Kordan2Component> (page)] (int result)
                                            {
                                                // Result 1 is the OK button. The reset is posted
                                                // only if the page still exists when the answer
                                                // comes.
                                                if (result == 1 && answeredPage != nullptr)
                                                    answeredPage->postCommand (Command::factoryReset);
                                            }));
}
} // namespace sorvik::component::kordan2
