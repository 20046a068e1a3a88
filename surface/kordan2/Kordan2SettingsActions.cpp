// What the settings page's buttons and switches do.

#include "surface/kordan2/Kordan2SettingsComponent.h"

#include "surface/kordan2/Kordan2PageServices.h"
#include "surface/kordan2/Kordan2PowerCycleWindow.h"
#include "surface/kordan2/Kordan2SettingsText.h"

#include "app/userdata/Platform.h"
#include "device/kordan2/Kordan2Device.h"
#include "update/FirmwareFile.h"

namespace sorvik::component::kordan2
{
namespace Command = SRK::Kordan2::APIv1::Command;

void SettingsComponent::onCheckForUpdatesButtonClicked()
{
    auto* page = services();
    if (page == nullptr || page->getDevice() == nullptr || ! page->claimUpdateBusy())
        return;

    checkHoldsBusyFlag = true;
    // The callback never comes once this page (and so its update object) is gone.
    softwareUpdate->TriggerNewVersionCheck (update::HardwareType::kordan2,
                                            [this] (update::eUpdateTarget target)
                                            {
                                                checkHoldsBusyFlag = false;
                                                auto* pageNow = services();
                                                updateWindows->showUpdateDialog (
                                                    pageNow->getDevice(), *pageNow,
                                                    softwareUpdate->makeOffer (target, update::HardwareType::kordan2));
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
                                                       "*.dfu", true);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this, done = std::move (done)] (const juce::FileChooser& chooser)
                              {
                                  const auto file = chooser.getResult();
                                  // The chooser is released once its callback has returned.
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
    auto* page = services();
    auto* device = page != nullptr ? page->getDevice() : nullptr;
    if (device == nullptr || file == juce::File() || file.getSize() < 1)
        return;

    // Nothing stops before the file is known to be firmware for this interface.
    const auto check = update::firmware_file::read (file);
    if (! check.ok())
    {
        tellUser (juce::translate ("Manual update"),
                  juce::translate ("This file is not a firmware file:") + "\n" + file.getFileName());
        return;
    }
    if (! device->isFWForMe (check.holder))
    {
        tellUser (juce::translate ("Manual update"),
                  juce::translate ("This firmware is not for your KORDAN 2:") + "\n" + file.getFileName());
        return;
    }

    if (page->claimUpdateBusy())
        updateWindows->installFirmwareFile (device, *page, file);
}

void SettingsComponent::tellUser (const juce::String& heading, const juce::String& message)
{
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle (heading)
                                      .withMessage (message)
                                      .withButton (juce::translate ("OK"))
                                      .withAssociatedComponent (this),
                                  nullptr);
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
    if (page == nullptr || page->getDevice() == nullptr)
        return;

    if (page->getDeviceMode() == 1)
    {
        // The window owns itself; its OK sends the reset and then the switch to mode 0.
        new PowerCycleWindow (deviceRoot, 0, factoryResetQuestion (true), Command::factoryReset);
        return;
    }

    // The answer may come after the page has gone: it holds the page only weakly.
    juce::Component::SafePointer<juce::Component> pageComponent (dynamic_cast<juce::Component*> (&deviceRoot));
    juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::QuestionIcon, juce::translate ("Factory reset"), factoryResetQuestion (false),
        juce::translate ("OK"), juce::translate ("Cancel"), this,
        juce::ModalCallbackFunction::create (
            [pageComponent] (int result)
            {
                auto* answered = dynamic_cast<PageServices*> (pageComponent.getComponent());
                auto* device = answered != nullptr ? answered->getDevice() : nullptr;
                if (result == 1 && device != nullptr)
                    device->postCommand (Command::factoryReset);
            }));
}
} // namespace sorvik::component::kordan2
