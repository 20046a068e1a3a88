#include "surface/ServerUpdateService.h"

#include "ui/DeviceRoot.h"

#include <spdlog/spdlog.h>

namespace sorvik::update
{
namespace
{
    /** The page as the dialog's host, with the page's busy claim, which goes with the window. */
    class ClaimedHost final : public UpdateHost
    {
    public:
        ClaimedHost (UpdateHost& p, component::UpdateBusyFlag::Claim c, std::weak_ptr<bool> service)
            : page (p)
            , claim (std::move (c))
            , serviceAlive (std::move (service))
        {
        }

        void clearUpdateBusy() override { claim.release(); }
        void stopForInstall() override
        {
            if (! serviceAlive.expired())
                page.stopForInstall();
        }
        void resumeAfterInstall() override
        {
            if (! serviceAlive.expired())
                page.resumeAfterInstall();
        }
        void firmwareTransferOver() override
        {
            if (! serviceAlive.expired())
                page.firmwareTransferOver();
        }

    private:
        UpdateHost& page;
        component::UpdateBusyFlag::Claim claim;
        std::weak_ptr<bool> serviceAlive;
    };

    /**
        The host of a window that only tells why a file is not installed: nothing was
        stopped. Its "Close" starts the program again; taken away from outside, it closes.
    */
    class RefusalHost final : public UpdateHost
    {
    public:
        explicit RefusalHost (component::UpdateBusyFlag::Claim c)
            : claim (std::move (c))
        {
        }

        void clearUpdateBusy() override { claim.release(); }
        void stopForInstall() override {}
        void resumeAfterInstall() override {}

    private:
        component::UpdateBusyFlag::Claim claim;
    };

    /**
        The host of the installation of a file the page checked: the page has stopped
        itself before, hears that the transfer is over, and hears of the end once, through
        finished. The window clears the busy flag exactly where it closes without starting
        the program again (it was taken away from outside before any transfer): the page
        then runs again. Any other end of the window starts the program again.
    */
    class InstallHost final : public UpdateHost
    {
    public:
        InstallHost (UpdateHost& p, std::function<void (bool)> f, std::weak_ptr<bool> service)
            : page (p)
            , finished (std::move (f))
            , serviceAlive (std::move (service))
        {
        }

        ~InstallHost() override { end (true); }

        void clearUpdateBusy() override { end (false); }
        void stopForInstall() override {}
        void resumeAfterInstall() override { end (false); }
        void firmwareTransferOver() override
        {
            if (! serviceAlive.expired())
                page.firmwareTransferOver();
        }

    private:
        void end (bool installed)
        {
            if (auto f = std::exchange (finished, nullptr); f && ! serviceAlive.expired())
                f (installed);
        }

        UpdateHost& page;
        std::function<void (bool)> finished;
        std::weak_ptr<bool> serviceAlive;
    };
} // namespace

ServerUpdateService::ServerUpdateService (const juce::String& appVersion, const juce::String& firmwareVersion)
    : update (appVersion, firmwareVersion)
{
}

ServerUpdateService::~ServerUpdateService()
{
    // The page that owns the service is going: its window goes without calling back into it.
    alive.reset();
    window.reset();
}

void ServerUpdateService::checkForUpdates (HardwareType hardware, std::function<void (eUpdateTarget)> done)
{
    update.TriggerNewVersionCheck (hardware, std::move (done));
}

void ServerUpdateService::offerUpdate (SRK::SorvikDevice* device, eUpdateTarget target, component::DeviceRoot& page,
                                       HardwareType hardware, component::UpdateBusyFlag::Claim claim)
{
    auto* pageHost = dynamic_cast<UpdateHost*> (&page);
    if (pageHost == nullptr)
    {
        // Every device page is an update host; anything else cannot be stopped for firmware.
        spdlog::error ("An update offer came from a component that is no device page; nothing is shown.");
        return; // the claim goes, and with it the busy flag
    }
    auto host = std::make_unique<ClaimedHost> (*pageHost, std::move (claim), alive);
    auto* opened = update.UpdateUsingRemoteSoftwareVersion (device, target, *host, hardware);
    opened->keepHost (std::move (host));
    window = opened;
}

void ServerUpdateService::installFirmware (SRK::SorvikDevice& device, SRK::SorvikDeviceFWHolder firmware,
                                           UpdateHost& page, std::function<void (bool installed)> finished)
{
    auto host = std::make_unique<InstallHost> (page, std::move (finished), alive);
    auto* opened = update.UpdateFirmware (&device, std::move (firmware), *host);
    opened->keepHost (std::move (host));
    window = opened;
}

void ServerUpdateService::refuseFirmware (component::UpdateThread::Outcome why, component::UpdateBusyFlag::Claim claim)
{
    auto host = std::make_unique<RefusalHost> (std::move (claim));
    auto* opened = new LocalUpdateWindow (std::make_unique<LocalUpdateController> (*host, why));
    opened->keepHost (std::move (host));
    window = opened;
}
} // namespace sorvik::update
