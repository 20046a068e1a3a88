#pragma once

#include "device/DeviceTypes.h"
#include "surface/UpdateBusy.h"
#include "update/UpdateHost.h"
#include "update/UpdateThread.h"
#include "update/UpdateTypes.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace SRK
{
class SorvikDevice;
}

namespace sorvik::component
{
class DeviceRoot;
}

namespace sorvik::update
{
/**
    The update service as a page uses it, one object per page, made for the program's
    version and the interface's firmware version. Every operation starts on the message
    thread and returns at once; answers come back on the message thread.

    Each path that offers or installs an update holds the page's update-busy claim for
    as long as it runs: the service releases it (by letting it go) when the path ends,
    whichever way it ends.
*/
class UpdateService
{
public:
    virtual ~UpdateService() = default;

    /** False for a service that cannot ask any server (a stand-in); the page then says so. */
    virtual bool isPresent() const = 0;

    /** Asks which items are newer; done gets none when nothing is or the question failed. */
    virtual void checkForUpdates (HardwareType hardware, std::function<void (eUpdateTarget)> done) = 0;

    /**
        Offers the newer items to the user, and installs them if asked to, holding the claim
        until the offer ends; with none it tells the user that nothing newer was found (or
        that the server gave no answer). The page is the update::UpdateHost that is stopped
        and run again around a firmware transfer.
    */
    virtual void offerUpdate (SRK::SorvikDevice* device, eUpdateTarget target, component::DeviceRoot& page,
                              HardwareType hardware, component::UpdateBusyFlag::Claim claim) = 0;

    /**
        Installs a firmware the page has checked into the device, whatever its version. The
        page has stopped its own processing first. finished(installed) runs at the end:
        true where the window starts the program again (after the transfer, successful or
        not, or "Close" on a firmware it refused before the transfer), with the page left
        stopped; false where it closed without that (taken away from outside before any
        transfer), and then the page runs again. The page hears
        firmwareTransferOver() before, as soon as a transfer has ended, while the window may
        still be open; it is not stopped or run again through page, which did that itself.
    */
    virtual void installFirmware (SRK::SorvikDevice& device, SRK::SorvikDeviceFWHolder firmware, UpdateHost& page,
                                  std::function<void (bool installed)> finished) = 0;

    /**
        Shows, in the window that installs firmware, why a file the user chose cannot be
        installed (invalidFile or notForThisDevice). The page checked it before stopping
        anything and runs on; the window's "Close" starts the program again. Taken away from
        outside (an interface came or went), the window closes and the claim is let go.
    */
    virtual void refuseFirmware (component::UpdateThread::Outcome why, component::UpdateBusyFlag::Claim claim) = 0;
};

/** Makes a page's service for the program's version and the interface's firmware version. */
using UpdateServiceFactory =
    std::function<std::unique_ptr<UpdateService> (const juce::String& appVersion, const juce::String& firmwareVersion)>;

/**
    The factory the pages use: it makes the service over the update server
    (ServerUpdateService); a test may put another here.
*/
UpdateServiceFactory& updateServiceFactory();

std::unique_ptr<UpdateService> makeUpdateService (const juce::String& appVersion, const juce::String& firmwareVersion);
} // namespace sorvik::update
