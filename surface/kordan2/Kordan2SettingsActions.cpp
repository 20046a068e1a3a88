// What the settings page's buttons and switches do.

#include "surface/kordan2/Kordan2SettingsComponent.h"

#include "surface/kordan2/Kordan2Component.h"
#include "surface/kordan2/Kordan2PowerCycleWindow.h"
#include "surface/kordan2/Kordan2SettingsSection.h"

#include "userdata/Platform.h"
#include "device/kordan2/Kordan2Device.h"

namespace sorvik::component::kordan2
{
namespace Command = SRK::Kordan2::APIv1::Command;

void SettingsComponent::onCheckForUpdatesButtonClicked()
{
    auto* page = services();
    if (page == nullptr || page->device == nullptr)
        return;

    if (! softwareUpdate->isPresent())
    {
        page->tellUser (juce::translate ("Software update"),
                        juce::translate ("This version of the program has no update service."));
        return;
    }

    auto claim = page->updateBusy->tryClaim();
    if (! claim)
        return;

    // The claim goes on with the offer; it is released when the offer ends, or here when
    // the answer never comes (this page and its update service went first).
    auto held = std::make_shared<UpdateBusyFlag::Claim> (std::move (claim));
    softwareUpdate->checkForUpdates (update::HardwareType::kordan2,
                                     [safe = SafePointer<SettingsComponent> (this), held] (update::eUpdateTarget target)
                                     {
                                         auto* pageNow = safe != nullptr ? safe->services() : nullptr;
                                         if (pageNow == nullptr || pageNow->device == nullptr)
                                             return;
                                         safe->softwareUpdate->offerUpdate (pageNow->device, target, *pageNow,
                                                                            update::HardwareType::kordan2,
                                                                            std::move (*held));
                                     });
}

void SettingsComponent::onManualUpdateButtonClicked()
{
    pickFirmwareFile (
        [safe = SafePointer<SettingsComponent> (this)] (const juce::File& file)
        {
            if (safe != nullptr)
                safe->onFirmwareFileChosen (file);
        });
}

void SettingsComponent::chooseWithDialog (std::function<void (const juce::File&)> done)
{
    fileChooser = std::make_unique<juce::FileChooser> ("Select firmware file...", platform::userDocumentsDirectory(),
                                                       "*.dfu", true, false, this);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this, done = std::move (done)] (const juce::FileChooser& chooser)
                              {
                                  const auto file = chooser.getResult();
                                  // The chooser is released once its own callback has returned.
                                  juce::MessageManager::callAsync (
                                      [safe = SafePointer<SettingsComponent> (this)]
                                      {
                                          if (safe != nullptr)
                                              safe->fileChooser.reset();
                                      });
                                  done (file);
                              });
}

void SettingsComponent::onFirmwareFileChosen (const juce::File& file)
{
    if (auto* page = services())
        page->firmwareFileChosen (file);
}

void SettingsComponent::storeSwitch (const juce::String& key, const juce::Button& toggle) const
{
    settingsGroup.setValue (key, toggle.getToggleState());
}

void SettingsComponent::onAutoCheckForUpdatesCheckBoxClicked()
{
    storeSwitch (settings::k_automaticUpdates, automaticUpdateSwitch);
}

void SettingsComponent::onSendUsageDataCheckBoxClicked()
{
    storeSwitch (settings::k_dataAnalytics, usageDataSwitch);
}

void SettingsComponent::onShowTooltipsCheckBoxClicked()
{
    storeSwitch (settings::k_showTooltips, tooltipsSwitch);
}

void SettingsComponent::onOnboardingCheckBoxClicked()
{
    storeSwitch (settings::k_onboardingDidNotRunYet, onboardingSwitch);
    if (! onboardingSwitch.getToggleState() || ! onboardingRestarter)
        return;

    onboardingRestarter();
    // The window goes with this page, from the message loop, after this click has returned.
    if (auto* window = findParentComponentOfClass<PopupWindow>())
        window->dismiss();
}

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
    auto* page = services();
    if (page == nullptr || page->device == nullptr)
        return;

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
                                                if (result == 1 && answeredPage != nullptr)
                                                    answeredPage->postCommand (Command::factoryReset);
                                            }));
}
} // namespace sorvik::component::kordan2
