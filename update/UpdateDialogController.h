#pragma once

#include "FirmwareTransfer.h"
#include "ReleaseDownload.h"
#include "ServerConfig.h"
#include "UpdateHost.h"
#include "UpdateTypes.h"
#include "UpdateView.h"
#include "UpdatesFolder.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace sorvik::update
{
/** The states of the update dialog. */
enum class eUpdateState : std::int32_t
{
    offer = 0,                    // the newer releases are listed: "Download", "Cancel"
    downloadingFirmware = 1,      // firmware only
    downloadingApplication = 2,   // the application package (alone, or after the firmware)
    downloadingFirmwareFirst = 3, // the firmware, with the package to follow
    firmwareDownloaded = 4,       // the package download starts at once
    // 5 is not used
    finished = 6,     // cancelled or failed: "Close"
    downloaded = 7,   // "Install update"
    transferring = 8, // firmware into the interface, nothing else to install
    transferringThenApplication = 9,
    // 10 is not used
    applicationSaved = 11, // the verified package is handed to the user
    noUpdate = 12,         // nothing newer: "OK"
};

/**
    The update dialog without its drawing: it offers the newer releases, downloads them
    (on a worker) into the private updates folder, as tn2FirmwareUpdate.dfu or
    tn6FirmwareUpdate.dfu and tn6ApplicationUpdate.pkg, checks the firmware file,
    transfers it into the interface on the transfer thread and hands the verified
    application package to the user. The window shows getView() and forwards its two
    buttons; onExit tells it how the dialog ended.

    Paths: firmware 0 → 1 → 7 → 8 → relaunch; application 0 → 2 → 7 → 11; both
    0 → 3 → 4 → 2 → 7 → 9 → 11 → relaunch. From 0 "Cancel" closes; during a
    download the standard button cancels it (→ 6, the bar where it stopped); a failed
    download or file check leads to 6, whose "Close" closes. A failed transfer shows
    its text and "Close", which relaunches, whatever the transfer wrote: the page was
    stopped for it, and only a new start runs it again. Every close clears the page's
    update-busy flag; a relaunch leaves it set, as the program ends.

    Message thread only.
*/
class UpdateDialogController : private juce::Timer
{
public:
    using Exit = UpdateExit;

    struct Offer
    {
        eUpdateTarget target = eUpdateTarget::none;
        HardwareType hardware = HardwareType::kordan6;
        tSwData firmware;
        tSwData application;
        juce::String userAgentLine;
        /** With no target: the check got no answer, which the message about none says. */
        bool checkFailed = false;
    };

    struct Environment
    {
        ServerConfig server = serverConfig();
        juce::File folder = updates_folder::defaultLocation();
        std::function<void (const juce::File&)> reveal; // shows a saved package; the file manager when empty
        int downloadPollMs = 100;
        int transferPollMs = 200;
        std::uint64_t applicationSizeLimit = 1024ull * 1024 * 1024;
    };

    UpdateDialogController (SRK::SorvikDevice* device, UpdateHost& host, Offer offer, Environment environment);
    UpdateDialogController (SRK::SorvikDevice* device, UpdateHost& host, Offer offer);
    ~UpdateDialogController() override;

    UpdateDialogController (const UpdateDialogController&) = delete;
    UpdateDialogController& operator= (const UpdateDialogController&) = delete;

    void pressStandardButton();
    /** The cancel button, shown in the offer. */
    void pressCancelButton();

    /**
        The window is being taken away from outside (the page changes): closes as Cancel
        does and returns true, unless the page was already stopped for the firmware,
        which only the dialog's own buttons end (false).
    */
    bool abandon();

    eUpdateState getState() const noexcept { return state; }
    const UpdateDialogView& getView() const noexcept { return view; }

    /** Called after every change of the view. */
    std::function<void()> onChanged;
    /** Called once, from the message loop (never from inside a button press), when the dialog ends. */
    std::function<void (Exit)> onExit;

    /** The package handed to the user, once saved. */
    const juce::File& getSavedApplication() const noexcept { return savedApplication; }
    /** The outcome of the last transfer. */
    component::UpdateThread::Outcome getTransferOutcome() const noexcept { return transferOutcome; }

    /** The package's name in the updates folder. */
    static constexpr const char* applicationFileName = "tn6ApplicationUpdate.pkg";
    /** The firmware's name in the updates folder, by model. */
    static const char* firmwareFileName (HardwareType hardware) noexcept
    {
        return hardware == HardwareType::kordan2 ? "tn2FirmwareUpdate.dfu" : "tn6FirmwareUpdate.dfu";
    }

private:
    void timerCallback() override;

    void showOffer();
    void startDownload (eUpdateState downloading);
    void downloadFinished (DownloadResult result);
    void cancelDownload();
    void install();
    void startTransfer();
    void pollTransfer();
    void pollDownload();
    void handOverApplication();
    void removeIfInvalid (component::UpdateThread::Outcome outcome);
    void fail (const juce::String& heading, const juce::String& info);
    void endDialog();
    void exitWith (Exit e);
    void showProgress (double fraction);
    void changed();

    SRK::SorvikDevice* const device;
    UpdateHost& host;
    const Offer offer;
    const Environment environment;

    eUpdateState state = eUpdateState::offer;
    UpdateDialogView view;

    ReleaseDownload download;
    juce::File firmwareFile;    // once downloaded and verified
    juce::File applicationFile; // the same
    juce::File savedApplication;

    std::unique_ptr<FirmwareTransfer> transfer;
    component::UpdateThread::Outcome transferOutcome = component::UpdateThread::Outcome::ok;
    bool transferEnded = false;
    bool hostStopped = false; // for the transfer: only a relaunch runs the page again
    bool firmwareRefused = false; // by the check before the transfer: "Close" relaunches too
    bool exited = false;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace sorvik::update
