// The firmware-update prompt's three buttons and the manual firmware path.

#include "surface/kordan2/Kordan2Component.h"

#include "userdata/Platform.h"
#include "device/kordan2/Kordan2Device.h"
#include "surface/FirmwareFileCheck.h"
#include "surface/Guarded.h"

#include <spdlog/spdlog.h>

namespace sorvik::component::kordan2
{
void Kordan2Component::tellUser (const juce::String& title, const juce::String& message)
{
    if (showMessage)
    {
        showMessage (title, message);
        return;
    }

    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton (TRANS ("OK")),
                                  nullptr);
}

void Kordan2Component::replaceUpdateService (const juce::String& firmware)
{
    softwareUpdate = update::makeUpdateService (appVersion, firmware);
}

void Kordan2Component::onDfuOkButtonClicked()
{
    // Any firmware the server offers counts as newer than "0.0.0".
    replaceUpdateService ("0.0.0");

    if (! softwareUpdate->isPresent())
    {
        tellUser (TRANS ("Firmware update"), TRANS ("This version of the program has no update service.") + "\n" +
                                                 TRANS ("Choose \"Manual update\" to install a firmware file."));
        return;
    }

    auto claim = updateBusy->tryClaim();
    if (! claim)
        return;
    auto held = std::make_shared<UpdateBusyFlag::Claim> (std::move (claim));
    softwareUpdate->checkForUpdates (update::HardwareType::kordan2,
                                     [page = SafePointer<Kordan2Component> (this), held] (update::eUpdateTarget target)
                                     {
                                         // The user asked: the answer is shown whatever it is, a failed question
                                         // included, so that the button never seems to do nothing.
                                         if (page == nullptr || page->device == nullptr)
                                             return;
                                         page->softwareUpdate->offerUpdate (page->device, target, *page,
                                                                            update::HardwareType::kordan2,
                                                                            std::move (*held));
                                     });
}

void Kordan2Component::onDfuCancelButtonClicked()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void Kordan2Component::onDfuManualButtonClicked()
{
    replaceUpdateService ("0.0.0");
    releaseFileChooserLater();
    fileChooser = std::make_unique<juce::FileChooser> ("Select firmware file...", platform::userDocumentsDirectory(),
                                                       "*.dfu", true, false, this);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [page = SafePointer<Kordan2Component> (this)] (const juce::FileChooser& chooser)
                              {
                                  if (page != nullptr)
                                      page->firmwareFileChosen (chooser.getResult());
                              });
}

void Kordan2Component::firmwareFileChosen (const juce::File& file)
{
    // Called from the chooser's own callback: the chooser goes later, from the message loop.
    releaseFileChooserLater();

    if (device == nullptr)
        return;

    // Everything about the file is checked before anything stops.
    auto check = checkFirmwareFile (file, *device);
    if (check.problem == FirmwareFileProblem::nothingChosen)
        return;
    if (! check.ok())
    {
        tellUser (TRANS ("Manual update"), describe (check.problem));
        return;
    }

    auto claim = updateBusy->tryClaim();
    if (! claim)
    {
        tellUser (TRANS ("Manual update"), TRANS ("An update is already under way."));
        return;
    }

    stopForInstall();

    auto held = std::make_shared<UpdateBusyFlag::Claim> (std::move (claim));
    softwareUpdate->installFirmware (*device, std::move (check.file.holder),
                                     [page = SafePointer<Kordan2Component> (this), held] (bool installed)
                                     {
                                         held->release();
                                         if (page != nullptr)
                                             page->firmwareInstallFinished (installed);
                                     });
}

void Kordan2Component::firmwareInstallFinished (bool installed)
{
    // The host watches the bus again: an interface that restarts with its new firmware,
    // or one that a failed download left in update mode, comes back as a new page.
    firmwareInstall.reset();
    if (installed || device == nullptr)
        return;

    // A download that failed closed the device; while the interface still runs its
    // application firmware, open it again and go on where the page left off.
    runGuarded ("Reopening the Kordan 2 after a failed update",
                [this]
                {
                    bool open = true;
                    try
                    {
                        open = device->deviceInfo().has_value();
                    }
                    catch (const std::exception&)
                    {
                        open = false;
                    }
                    if (! open)
                        device->open (false);
                    resumeProcessing();
                });
}

void Kordan2Component::stopForInstall()
{
    pauseProcessing();
    if (firmwareInstall == nullptr)
        firmwareInstall = std::make_unique<ScopedFirmwareInstall> (*this);
}

void Kordan2Component::releaseFileChooserLater()
{
    if (fileChooser == nullptr)
        return;
    std::shared_ptr<juce::FileChooser> old (std::move (fileChooser));
    juce::MessageManager::callAsync ([old] {});
}
} // namespace sorvik::component::kordan2
