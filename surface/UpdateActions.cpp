#include "surface/UpdateActions.h"

#include "device/SorvikDevice.h"
#include "surface/PageHost.h"

namespace sorvik::component
{
void UpdatePage::stopForInstall()
{
    stopPolling();
    // Only a new start of the program watches the bus again after this.
    if (auto* component = dynamic_cast<juce::Component*> (this))
        if (auto* host = PageHost::of (*component))
            host->firmwareInstallStarted();
}

//==============================================================================
UpdateClaim::UpdateClaim (UpdatePage& p)
    : page (&p)
    , pageComponent (dynamic_cast<juce::Component*> (&p))
    , pageIsComponent (pageComponent != nullptr)
{
}

std::shared_ptr<UpdateClaim> UpdateClaim::take (UpdatePage& page)
{
    if (page.getUpdateBusyFlag().exchange (true, std::memory_order_acq_rel))
        return nullptr;
    return std::shared_ptr<UpdateClaim> (new UpdateClaim (page));
}

UpdateClaim::~UpdateClaim()
{
    release();
}

void UpdateClaim::release()
{
    if (! std::exchange (held, false))
        return;
    if (! pageIsComponent || pageComponent != nullptr)
        page->clearUpdateBusy();
}

//==============================================================================
FirmwareFileRefusal checkChosenFirmware (const juce::File& file, SRK::SorvikDevice& device)
{
    using Problem = update::firmware_file::Problem;
    const auto check = update::firmware_file::read (file);
    switch (check.problem)
    {
        case Problem::none: break;
        case Problem::unreadable:
        case Problem::shortRead: return FirmwareFileRefusal::unreadable;
        case Problem::empty: return FirmwareFileRefusal::empty;
        case Problem::tooLarge: return FirmwareFileRefusal::tooLarge;
        case Problem::noSuffix:
        case Problem::tooSmall:
        case Problem::badCrc:
        case Problem::invalidVersion:
        case Problem::checksumMismatch: return FirmwareFileRefusal::notFirmware;
    }
    return device.isFWForMe (check.holder) ? FirmwareFileRefusal::none : FirmwareFileRefusal::notForDevice;
}

juce::String describe (FirmwareFileRefusal refusal)
{
    switch (refusal)
    {
        case FirmwareFileRefusal::none: return {};
        case FirmwareFileRefusal::unreadable: return juce::translate ("The chosen file cannot be read.");
        case FirmwareFileRefusal::empty: return juce::translate ("The chosen file is empty.");
        case FirmwareFileRefusal::tooLarge:
            return juce::translate ("The chosen file is too large to be firmware for this interface.");
        case FirmwareFileRefusal::notFirmware:
            return juce::translate ("The chosen file is not a firmware file (.dfu), or it is damaged.");
        case FirmwareFileRefusal::notForDevice:
            return juce::translate ("The firmware in the chosen file is not meant for this interface.");
    }
    return {};
}

//==============================================================================
UpdateActions::Services UpdateActions::systemServices()
{
    return {FirmwareFileChooser::makeSystemChooser(), std::make_shared<MissingUpdateWindows>(),
            FirmwareInstallWindow::make(),
            [] (const juce::String& title, const juce::String& text)
            {
                juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                                  .withIconType (juce::MessageBoxIconType::WarningIcon)
                                                  .withTitle (title)
                                                  .withMessage (text)
                                                  .withButton (juce::translate ("OK")),
                                              nullptr);
            }};
}

std::function<UpdateActions::Services()> UpdateActions::makeServices = &UpdateActions::systemServices;

UpdateActions::UpdateActions (UpdatePage* p, Services s)
    : page (p)
    , services (std::move (s))
{
}

UpdateActions::~UpdateActions()
{
    *alive = false;
}

void UpdateActions::updateFirmwareFromServer()
{
    // "0.0.0": whatever firmware the server has counts as newer.
    check ("0.0.0", false);
}

void UpdateActions::checkForUpdates()
{
    if (page != nullptr)
        check (page->getFirmwareVersion(), true);
}

void UpdateActions::check (const juce::String& firmwareVersion, bool showWhenNothingNewer)
{
    if (page == nullptr || page->getUpdateDevice() == nullptr)
        return;
    auto claim = UpdateClaim::take (*page);
    if (claim == nullptr)
        return; // a check, an update window or an installation is under way

    // Only now, with the flag held, can no check or window still be using the old one.
    softwareUpdate = std::make_unique<update::SoftwareUpdate> (page->getApplicationVersion(), firmwareVersion);
    softwareUpdate->TriggerNewVersionCheck (
        update::HardwareType::kordan6,
        [this, claim, showWhenNothingNewer] (update::eUpdateTarget target)
        {
            // Runs only while this object and its update object live (a cancelled check never calls back).
            auto* device = page->getUpdateDevice();
            if (device == nullptr || (target == update::eUpdateTarget::none && ! showWhenNothingNewer))
                return; // the claim goes with this callback and clears the flag
            // From here the window owns the flag: it clears it through the page when it ends.
            claim->handOver();
            services.windows->showUpdateDialog (device, *page,
                                                softwareUpdate->makeOffer (target, update::HardwareType::kordan6));
        });
}

void UpdateActions::chooseFirmwareFile()
{
    if (page == nullptr)
        return;
    services.chooser->choose (
        [this, stillHere = std::weak_ptr<bool> (alive)] (const juce::File& file)
        {
            if (const auto a = stillHere.lock(); a && *a)
                firmwareFileChosen (file);
        });
}

void UpdateActions::firmwareFileChosen (const juce::File& file)
{
    if (page == nullptr || file == juce::File())
        return; // cancelled
    auto* device = page->getUpdateDevice();
    if (device == nullptr)
        return;

    // Everything that can be wrong with the file is found before anything stops.
    if (const auto refusal = checkChosenFirmware (file, *device); refusal != FirmwareFileRefusal::none)
    {
        if (services.tell)
            services.tell (juce::translate ("Manual update"), describe (refusal));
        return;
    }

    auto claim = UpdateClaim::take (*page);
    if (claim == nullptr)
        return; // another update is under way: the file is ignored

    page->stopPolling();
    if (page->isPolling())
    {
        // The device thread did not end: nothing may be written beside it.
        page->resumePolling();
        return;
    }

    auto* pageComponent = dynamic_cast<juce::Component*> (page);
    auto install = pageComponent != nullptr ? std::make_shared<ScopedFirmwareInstall> (*pageComponent) : nullptr;
    services.installer->install (device, file,
                                 [claim, install,
                                  safePage = juce::Component::SafePointer<juce::Component> (pageComponent),
                                  updatePage = page] (FirmwareInstallWindow::InstallEnd end) mutable
                                 {
                                     const bool pageAlive = safePage != nullptr || install == nullptr;
                                     if (end == FirmwareInstallWindow::InstallEnd::written)
                                     {
                                         // The interface went through its update mode: the host shows it afresh once it
                                         // is back.
                                         if (install != nullptr)
                                             install->interfaceRewritten();
                                     }
                                     else if (pageAlive)
                                         updatePage->resumePolling();
                                     claim->release();
                                     install.reset(); // the host watches the bus again
                                 });
}
} // namespace sorvik::component
