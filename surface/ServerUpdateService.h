#pragma once

#include "surface/UpdateService.h"
#include "ui/OwnerSafePointer.h"

#include "update/SoftwareUpdate.h"
#include "update/UpdateWindows.h"

#include <memory>

namespace sorvik::update
{
/**
    The update service of one page over the update server: the page's SoftwareUpdate
    asks the server on a worker, and the offer and the installation of a firmware file
    open the update windows, which this service owns while they are open. Going, it
    closes a window still open, without telling the page anything more.

    The page that receives an offer must be an UpdateHost as well (both device pages
    are): the dialog stops it before the transfer, after which only the program's new
    start runs it again. The busy claim stays with the window and is let go when the window ends.
    A firmware installation reports its end once through finished: installed where the
    window starts the program again (after the transfer, or "Close" on a refusal),
    otherwise not, as soon as the window closes.

    Message thread only.
*/
class ServerUpdateService final : public UpdateService
{
public:
    ServerUpdateService (const juce::String& appVersion, const juce::String& firmwareVersion);
    ~ServerUpdateService() override;

    bool isPresent() const override { return true; }
    void checkForUpdates (HardwareType hardware, std::function<void (eUpdateTarget)> done) override;
    void offerUpdate (SRK::SorvikDevice* device, eUpdateTarget target, component::DeviceRoot& page,
                      HardwareType hardware, component::UpdateBusyFlag::Claim claim) override;
    void installFirmware (SRK::SorvikDevice& device, SRK::SorvikDeviceFWHolder firmware, UpdateHost& page,
                          std::function<void (bool installed)> finished) override;
    void refuseFirmware (component::UpdateThread::Outcome why, component::UpdateBusyFlag::Claim claim) override;

    /** The window open now (the dialog or the local installation), or null. */
    UpdateWindow* getWindow() const noexcept { return window.get(); }
    SoftwareUpdate& getUpdate() noexcept { return update; }

private:
    SoftwareUpdate update;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    component::OwnerSafePointer<UpdateWindow> window; // last: it goes first
};
} // namespace sorvik::update
