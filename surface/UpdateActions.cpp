#include "surface/UpdateActions.h"

#include "device/SorvikDevice.h"
#include "surface/Guarded.h"
#include "surface/PageHost.h"
#include "ui/ModalWindows.h"
#include "update/FirmwareTransfer.h"

#include <spdlog/spdlog.h>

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

void UpdatePage::firmwareTransferOver()
{
    if (auto* component = dynamic_cast<juce::Component*> (this))
        if (auto* host = PageHost::of (*component))
            host->firmwareTransferOver();
}

void UpdatePage::resumeAfterInstall()
{
    resumePolling();
    if (auto* component = dynamic_cast<juce::Component*> (this))
        if (auto* host = PageHost::of (*component))
            host->firmwareInstallEnded();
}

namespace
{
    /** Whether the device object is open; a device that cannot even say counts as closed. */
    bool isOpen (SRK::SorvikDevice& device)
    {
        try
        {
            return device.deviceInfo().has_value();
        }
        catch (const std::exception&)
        {
            return false;
        }
    }

    /**
        The end of an installation, on the message thread. Once the firmware went in (or
        failed half-way) the program starts again: the page and the host stay stopped until
        it ends. Otherwise nothing was written, the host watches the bus again once install
        goes, and the page goes on where it stopped; a device that was closed all the same
        opens again, or else the host shows its interface afresh.
    */
    void installEnded (bool installed, juce::Component* pageComponent, UpdatePage& page, SRK::SorvikDevice& device,
                       ScopedFirmwareInstall* install)
    {
        if (installed)
        {
            if (install != nullptr)
                install->programRelaunches();
            return;
        }
        if (pageComponent == nullptr)
            return; // the page went meanwhile
        if (! isOpen (device))
            runGuarded (page.getHardwareType() == update::HardwareType::kordan2
                            ? "Reopening the Kordan 2 after a failed update"
                            : "Reopening the Kordan 6 after a failed update",
                        [&] { device.open (false); });
        if (isOpen (device))
            page.resumePolling();
        else if (install != nullptr)
            install->interfaceRewritten();
    }
} // namespace

UpdateActions::Services UpdateActions::systemServices()
{
    return {FirmwareFileChooser::makeSystemChooser(), [] (const juce::String& title, const juce::String& text)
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

UpdateActions::UpdateActions (DeviceRoot& r, bool noFirmware, Services s, NoServiceNotice n)
    : root (r)
    , page (dynamic_cast<UpdatePage*> (&r))
    , asIfNoFirmware (noFirmware)
    , services (std::move (s))
    , noService (n)
{
}

UpdateActions::~UpdateActions()
{
    *alive = false;
}

void UpdateActions::replaceUpdateService()
{
    service = update::makeUpdateService (page->getApplicationVersion(),
                                         asIfNoFirmware ? juce::String ("0.0.0") : page->getFirmwareVersion());
}

void UpdateActions::checkForUpdates (bool offerWhenNothingNewer, Asker asker)
{
    if (page == nullptr || page->getUpdateDevice() == nullptr)
        return;
    auto claim = page->getUpdateBusy().tryClaim();
    if (! claim)
        return; // a check, an offer or an installation is under way

    // Only now, with the flag held, is no check or offer of the old service still running.
    replaceUpdateService();
    if (! service->isPresent())
    {
        if (services.tell && asker == Asker::user)
        {
            auto text = juce::translate ("This version of the program has no update service.");
            if (noService.pointToManualUpdate)
                text << "\n" << juce::translate ("Choose \"Manual update\" to install a firmware file.");
            services.tell (juce::translate (noService.title), text);
        }
        return;
    }

    auto held = std::make_shared<UpdateBusyFlag::Claim> (std::move (claim));
    service->checkForUpdates (
        page->getHardwareType(),
        [this, stillHere = std::weak_ptr<bool> (alive), held, offerWhenNothingNewer] (update::eUpdateTarget target)
        {
            const auto a = stillHere.lock();
            if (! a || ! *a)
                return;
            if (page->getUpdateDevice() == nullptr ||
                (target == update::eUpdateTarget::none && ! offerWhenNothingNewer))
                return; // the claim goes with this callback

            // The offer never comes over a question the user has not answered yet; it holds the flag meanwhile.
            if (anyModalWindowOpen())
                spdlog::info ("The update offer waits for the open question to be answered.");
            whenNoModalWindowIsOpen (
                [this, stillHere, held, target]
                {
                    const auto still = stillHere.lock();
                    if (! still || ! *still)
                        return;
                    if (auto* device = page->getUpdateDevice())
                        service->offerUpdate (device, target, root, page->getHardwareType(), std::move (*held));
                });
        });
}

void UpdateActions::chooseFirmwareFile()
{
    if (page == nullptr)
        return;
    services.chooser->choose (
        [this, stillHere = std::weak_ptr<bool> (alive)] (const platform::NativePath& file)
        {
            if (const auto a = stillHere.lock(); a && *a)
                firmwareFileChosen (file);
        });
}

void UpdateActions::firmwareFileChosen (const platform::NativePath& file)
{
    if (file.isEmpty() || page == nullptr || page->getUpdateDevice() == nullptr)
        return; // cancelled, or nothing to install into
    fileRead.start (
        nullptr,
        [this, file]() -> update::BackgroundTask::Completion
        {
            // A file of no size is not looked at, and the choice is ignored: an empty one, one
            // that is gone, a pipe or a device (opening a pipe would hold the read).
            if (platform::statusOf (file).size < 1)
                return {};
            auto read = std::make_shared<update::firmware_file::Check> (update::firmware_file::read (file));
            return [this, read] { firmwareFileRead (std::move (*read)); };
        },
        // No worker could be made for the read: the file stays unread, and nothing stops.
        [this]
        {
            if (services.tell)
                services.tell (juce::translate ("Software update"),
                               juce::translate ("Tonvane could not read the firmware file just now.") + "\n" +
                                   juce::translate ("Please try again later..."));
        });
}

void UpdateActions::firmwareFileRead (update::firmware_file::Check file)
{
    auto* device = page->getUpdateDevice();
    if (device == nullptr)
        return; // nothing to install into: the choice is ignored

    auto claim = page->getUpdateBusy().tryClaim();
    if (! claim)
        return; // a check, an offer or an installation is under way: the file is ignored

    // Everything about the file is checked before anything stops; a file that cannot go in is
    // refused by the installation window, while the page runs on until the window's "Close"
    // starts the program again.
    if (const auto why = update::checkBeforeTransfer (device, file); why != UpdateThread::Outcome::ok)
    {
        replaceUpdateService();
        service->refuseFirmware (why, std::move (claim));
        return;
    }

    page->stopPolling();
    if (page->isPolling())
    {
        // The device thread did not end: nothing may be written beside it.
        page->resumePolling();
        return;
    }

    auto* pageComponent = dynamic_cast<juce::Component*> (page);
    auto install = pageComponent != nullptr ? std::make_shared<ScopedFirmwareInstall> (*pageComponent) : nullptr;
    auto held = std::make_shared<UpdateBusyFlag::Claim> (std::move (claim));
    replaceUpdateService();
    service->installFirmware (*device, std::move (file.holder), *page,
                              [held, install, safePage = juce::Component::SafePointer<juce::Component> (pageComponent),
                               updatePage = page, device,
                               pageIsComponent = pageComponent != nullptr] (bool installed) mutable
                              {
                                  held->release();
                                  installEnded (installed, pageIsComponent ? safePage.getComponent() : nullptr,
                                                *updatePage, *device, install.get());
                                  install.reset(); // the host watches the bus again
                              });
}
} // namespace sorvik::component
