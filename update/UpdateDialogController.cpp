/*
 * Runs the update dialog as a state machine on the message thread, driven by button presses and by
 * a juce::Timer. Each step rewrites the UpdateDialogView and calls onChanged so the window can
 * redraw. Downloads run on ReleaseDownload and report back through a callback; the timer polls
 * their progress, and it also polls a FirmwareTransfer until that transfer ends. The host page is
 * stopped for a transfer, and every later end of the dialog then relaunches the program. The exit
 * itself is reported later by reportExitLater, which receives the shared alive flag; exitWith lets
 * this happen once only.
 */
#include "UpdateDialogController.h"

#include "Md5.h"
#include "Relaunch.h"

namespace sorvik::update
{
namespace
{
    using component::UpdateThread;

    // The message for a download or package that failed its size, length or checksum checks, on
    // two lines.
    juce::String damagedText()
    {
        return juce::translate ("The downloaded file is damaged.") + "\n" +
               juce::translate ("Please try again later...");
    }

    // These texts of the dialog are shown as written, whatever the translation.
    constexpr const char* downloadFailedText = "Download of updates failed! Please try again later...";
    constexpr const char* errorOccurred = "Error occurred!";
    constexpr const char* updateDownloaded = "Update has been downloaded";

    /** A folder as its owner writes it: below the home folder with "~". */
    juce::String displayPath (const juce::File& folder)
    {
        // For example, with home "/home/u", the folder "/home/u/updates" shows as "~/updates"; a
        // folder outside home, or home itself, shows its full path.
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        return folder.isAChildOf (home) ? "~/" + folder.getRelativePathFrom (home) : folder.getFullPathName();
    }

    /** The MD5 of a file on disk, read in pieces. */
    juce::String md5OfFile (const juce::File& file)
    {
        juce::FileInputStream in (file);
        // An unreadable file gives an empty digest, which the caller then compares with the
        // expected one.
        if (! in.openedOk())
            return {};
        Md5 digest;
        juce::HeapBlock<char> buffer (65536);
        for (;;)
        {
            const auto n = in.read (buffer.get(), 65536);
            // read returns 0 at the end of the file and a negative value on error; either one ends
            // the loop.
            if (n <= 0)
                break;
            digest.add (buffer.get(), static_cast<std::size_t> (n));
        }
        return digest.finish();
    }
} // namespace

// With no target the dialog goes straight to noUpdate with "OK"; checkFailed picks a message that
// says the server did not answer, not that the version is current.
UpdateDialogController::UpdateDialogController (SRK::SorvikDevice* d, UpdateHost& h, Offer o, Environment e)
    : device (d)
    , host (h)
    , offer (std::move (o))
    , environment (std::move (e))
{
    if (offer.target == eUpdateTarget::none)
    {
        state = eUpdateState::noUpdate;
        if (offer.checkFailed)
        {
            // Not knowing is not the same as being up to date.
            view.heading = juce::translate ("No answer from the update server:");
            view.info = juce::translate ("Tonvane could not ask for updates just now.") + "\n" +
                        juce::translate ("Please check the internet connection and try again later.");
        }
        else
        {
            view.heading = juce::translate ("No update available:");
            view.info = juce::translate ("You are already using the latest version of Tonvane") + "\n" +
                        juce::translate ("Missing a new feature?") + "\n" +
                        juce::translate ("Try quitting the application and check again. If you") + "\n" +
                        juce::translate ("experience any other issues, please contact online") + "\n" +
                        juce::translate ("support.");
        }
        view.standardButton = juce::translate ("OK");
        return;
    }
    showOffer();
}

// Delegates with a default Environment: the configured server, the default updates folder, the
// file manager for reveal and the default poll rates and size limit.
UpdateDialogController::UpdateDialogController (SRK::SorvikDevice* d, UpdateHost& h, Offer o)
    : UpdateDialogController (d, h, std::move (o), Environment{})
{
}

// The shared alive flag is cleared first, so the exit report that reportExitLater received can see
// the controller is gone; the timer and the download are stopped before the transfer is reset.
UpdateDialogController::~UpdateDialogController()
{
    *alive = false;
    stopTimer();
    download.cancel();
    transfer.reset(); // waits for the end, which the thread's own limits bound
}

void UpdateDialogController::showOffer()
{
    state = eUpdateState::offer;
    view = {};
    // The target "both" lists two releases, so it gets the plural heading.
    view.heading = offer.target == eUpdateTarget::both ? juce::translate ("The following updates are available :")
                                                       : juce::translate ("The following update is available :");
    if (includesApplication (offer.target))
        view.applicationLine = "- " + juce::translate ("TONVANE version") + " " + offer.application.version;
    if (includesFirmware (offer.target))
    {
        // Any hardware other than the first type shows the second model's line.
        view.modelLine = offer.hardware == HardwareType::kordan6 ? "- KORDAN 6" : "- KORDAN 2";
        view.firmwareLine = juce::translate ("firmware version") + " " + offer.firmware.version;
    }
    view.standardButton = juce::translate ("Download");
    view.cancelButtonVisible = true;
}

void UpdateDialogController::pressStandardButton()
{
    // Once an exit is under way, presses do nothing, so onExit cannot be reported twice.
    if (exited)
        return;
    switch (state)
    {
        case eUpdateState::offer:
            // For example, target "both" starts with the firmware (3); "application" goes straight
            // to 2.
            startDownload (offer.target == eUpdateTarget::firmware ? eUpdateState::downloadingFirmware
                           : offer.target == eUpdateTarget::both   ? eUpdateState::downloadingFirmwareFirst
                                                                   : eUpdateState::downloadingApplication);
            break;
        case eUpdateState::downloadingFirmware:
        case eUpdateState::downloadingApplication:
        case eUpdateState::downloadingFirmwareFirst: cancelDownload(); break;
        case eUpdateState::firmwareDownloaded: startDownload (eUpdateState::downloadingApplication); break;
        case eUpdateState::downloaded: install(); break;
        case eUpdateState::transferring:
        case eUpdateState::transferringThenApplication:
            // During a transfer the button stays hidden until it ends; this flag also keeps a
            // press that arrives early from ending the dialog in the middle.
            if (transferEnded)
                endDialog();
            break;
        case eUpdateState::finished:
            // A firmware refused at the install starts the program again, as a transfer that
            // refused it would; the page never stopped for it.
            if (firmwareRefused)
                exitWith (Exit::relaunch);
            else
                endDialog();
            break;
        case eUpdateState::applicationSaved:
        case eUpdateState::noUpdate: endDialog(); break;
    }
}

void UpdateDialogController::pressCancelButton()
{
    // Cancel acts only in the offer; in every other state the button is hidden.
    if (! exited && state == eUpdateState::offer)
        endDialog();
}

bool UpdateDialogController::abandon()
{
    if (exited)
        return true;
    // Once the page is stopped, only the dialog's own buttons may end it, because they turn the
    // end into a relaunch.
    if (hostStopped)
        return false;
    endDialog();
    return true;
}

void UpdateDialogController::startDownload (eUpdateState downloading)
{
    state = downloading;
    // The release lines are cleared and the standard button becomes "Cancel" for the length of the
    // download.
    view.applicationLine = view.modelLine = view.firmwareLine = {};
    view.cancelButtonVisible = false;
    view.info = {};
    view.heading = juce::translate ("Downloading updates") + "...";
    view.standardButton = juce::translate ("Cancel");
    view.standardButtonVisible = true;
    view.progressVisible = true;
    showProgress (0.0);

    // Both firmware states download the firmware; only downloadingApplication fetches the package.
    const bool firmware = downloading != eUpdateState::downloadingApplication;
    const auto base = HttpsAddress::parse (environment.server.baseUrl);
    // An unparsable server base fails at once, before any worker starts.
    if (! base)
    {
        fail (errorOccurred, downloadFailedText);
        return;
    }
    DownloadRequest request;
    request.base = *base;
    request.userAgentLine = offer.userAgentLine;
    request.release = firmware ? offer.firmware : offer.application;
    request.folder = environment.folder;
    request.fileName = firmware ? firmwareFileName (offer.hardware) : applicationFileName;
    // Firmware has a fixed limit; the package limit comes from the Environment, 1 GiB by default.
    request.sizeLimit = firmware ? firmware_file::maximumSize : environment.applicationSizeLimit;
    download.start (environment.server, request, [this] (DownloadResult r) { downloadFinished (std::move (r)); });
    // The timer only polls progress; the result arrives through the callback, which stops it.
    startTimer (environment.downloadPollMs);
    changed();
}

void UpdateDialogController::pollDownload()
{
    if (! download.isRunning())
        return;
    // With no known length the bar turns indeterminate (-1) and the label shows the bytes received
    // so far.
    if (const auto f = download.fraction())
        showProgress (*f);
    else
    {
        view.progress = -1.0;
        view.percent = juce::File::descriptionOfSizeInBytes (static_cast<juce::int64> (download.received()));
    }
    changed();
}

void UpdateDialogController::downloadFinished (DownloadResult result)
{
    stopTimer();
    switch (result.error)
    {
        case DownloadError::none: break;
        // Status errors show their code, for example "Error occurred : 404".
        case DownloadError::pageStatus:
        case DownloadError::fileStatus:
            fail ("Error occurred : " + juce::String (result.httpStatus), downloadFailedText);
            return;
        case DownloadError::emptyFile:
        case DownloadError::tooLarge:
        case DownloadError::lengthMismatch:
        // Each of these means the file on disk is not the release, so the message is "damaged".
        case DownloadError::checksumMismatch: fail (errorOccurred, damagedText()); return;
        default: fail (errorOccurred, downloadFailedText); return;
    }

    // The current state decides which slot receives the file, so this has to be read before the
    // state changes below.
    const bool application = state == eUpdateState::downloadingApplication;
    if (application)
        applicationFile = result.file;
    else
        firmwareFile = result.file;
    showProgress (1.0);
    view.heading = updateDownloaded;
    // The window is told about the finished firmware first; then the package download starts at
    // once, and the state moves on to downloadingApplication.
    if (state == eUpdateState::downloadingFirmwareFirst)
    {
        state = eUpdateState::firmwareDownloaded;
        changed();
        startDownload (eUpdateState::downloadingApplication);
        return;
    }
    state = eUpdateState::downloaded;
    view.standardButton = "Install update";
    changed();
}

void UpdateDialogController::cancelDownload()
{
    // The download is cancelled before the timer stops, so no further progress is polled into the
    // view.
    download.cancel();
    stopTimer();
    // Only the button changes: the heading and the bar stay where the download stopped.
    state = eUpdateState::finished;
    view.standardButton = juce::translate ("Close");
    changed();
}

void UpdateDialogController::install()
{
    // An application-only offer needs no device check; the package goes straight to the user.
    if (! includesFirmware (offer.target))
    {
        handOverApplication();
        return;
    }

    // The file is checked before anything is stopped, so that the page polls until "Close".
    const auto check = checkBeforeTransfer (device, firmwareFile, offer.firmware.MD5);
    // A refused firmware is removed if it is invalid, and firmwareRefused makes the later "Close"
    // relaunch even though the page was never stopped.
    if (check != UpdateThread::Outcome::ok)
    {
        removeIfInvalid (check);
        fail (UpdateThread::resultText (check), {});
        firmwareRefused = true;
        return;
    }
    startTransfer();
}

void UpdateDialogController::startTransfer()
{
    // From here on hostStopped turns every end of the dialog into a relaunch.
    host.stopForInstall();
    hostStopped = true;

    state =
        offer.target == eUpdateTarget::both ? eUpdateState::transferringThenApplication : eUpdateState::transferring;
    view.heading = "Updating";
    view.info =
        juce::translate ("Please do not unplug your device or close the\napplication until the update is complete.");
    view.standardButtonVisible = false;
    view.cancelButtonVisible = false;
    view.progressVisible = true;
    showProgress (0.0);

    // This stays false until pollTransfer sees the end, so the hidden standard button cannot end
    // the dialog during the transfer.
    transferEnded = false;
    UpdateThread::Options options;
    options.expectedMd5 = offer.firmware.MD5;
    transfer = std::make_unique<FirmwareTransfer> (device, firmwareFile, options);
    startTimer (environment.transferPollMs);
    changed();
}

void UpdateDialogController::pollTransfer()
{
    if (transfer == nullptr)
        return;
    // follow fills the view with progress and returns true while the transfer is still running.
    if (transfer->follow (view))
    {
        changed();
        return;
    }

    // The outcome and the text are copied out before reset() destroys the transfer that holds
    // them.
    transferOutcome = transfer->result().getOutcome();
    const auto text = transfer->result().getResultText();
    transfer.reset();
    transferEnded = true;
    // The host is told on every outcome, success or failure.
    host.firmwareTransferOver();

    if (transferOutcome != UpdateThread::Outcome::ok)
    {
        removeIfInvalid (transferOutcome);
        view.heading = text;
        view.standardButton = juce::translate ("Close");
        view.standardButtonVisible = true;
        changed();
        return;
    }
    // With "both", a successful transfer goes on to hand over the package instead of offering a
    // relaunch.
    if (state == eUpdateState::transferringThenApplication)
    {
        stopTimer();
        handOverApplication();
        return;
    }
    view.standardButton = "Relaunch app";
    view.standardButtonVisible = true;
    changed();
}

void UpdateDialogController::handOverApplication()
{
    stopTimer();
    // Checked again right before it is handed on; one that changed meanwhile is not left under its name.
    if (applicationFile == juce::File() || ! sameMd5 (md5OfFile (applicationFile), offer.application.MD5))
    {
        if (applicationFile != juce::File())
            applicationFile.deleteFile();
        fail (errorOccurred, damagedText());
        return;
    }
    savedApplication = applicationFile;

    // Installing a package is the user's to do on this system: show it instead of running it.
    state = eUpdateState::applicationSaved;
    view.progressVisible = false;
    view.heading = updateDownloaded;
    view.info = juce::translate ("The new Tonvane is saved in the folder now open:") + "\n" +
                displayPath (savedApplication.getParentDirectory()) + "\n" +
                juce::translate ("Install %1 from there.").replace ("%1", savedApplication.getFileName());
    // On the "both" path the page was stopped, so the button relaunches; an application-only
    // update just closes.
    view.standardButton = hostStopped ? juce::String ("Relaunch app") : juce::translate ("Close");
    view.standardButtonVisible = true;
    // A reveal function given in the Environment replaces the file manager.
    if (environment.reveal)
        environment.reveal (savedApplication);
    else
        revealInFileManager (savedApplication);
    changed();
}

void UpdateDialogController::removeIfInvalid (UpdateThread::Outcome outcome)
{
    // What is not the firmware the server described never stays under the firmware's name.
    if (outcome == UpdateThread::Outcome::invalidFile)
        firmwareFile.deleteFile();
}

void UpdateDialogController::fail (const juce::String& heading, const juce::String& info)
{
    // Failing stops any poll, so a late tick cannot overwrite the error view.
    stopTimer();
    state = eUpdateState::finished;
    view.progressVisible = false;
    view.heading = heading;
    view.info = info;
    view.cancelButtonVisible = false;
    view.standardButton = juce::translate ("Close");
    view.standardButtonVisible = true;
    changed();
}

void UpdateDialogController::endDialog()
{
    // Any download still running is cancelled first, whichever way the dialog ends.
    download.cancel();
    // The page was stopped for a transfer, whatever came of it (firmware in, failed half-way,
    // or the file refused before anything was written): only a fresh start of the program
    // runs it again, and meets the interface as the transfer left it.
    if (hostStopped)
    {
        exitWith (Exit::relaunch);
        return;
    }
    // The update-busy flag is cleared only on a close; a relaunch leaves it set because the
    // program ends.
    host.clearUpdateBusy();
    exitWith (Exit::close);
}

void UpdateDialogController::exitWith (Exit e)
{
    // std::exchange sets the flag and returns its old value, so only the first call goes on.
    if (std::exchange (exited, true))
        return;
    stopTimer();
    // onExit is deferred to the message loop instead of being called from inside the button press
    // that triggered it.
    reportExitLater (alive, onExit, e);
}

void UpdateDialogController::timerCallback()
{
    // Every state that is not a transfer polls the download; pollDownload returns at once when
    // none is running.
    if (state == eUpdateState::transferring || state == eUpdateState::transferringThenApplication)
        pollTransfer();
    else
        pollDownload();
}

void UpdateDialogController::showProgress (double fraction)
{
    view.progress = fraction;
    // The percentage truncates: 0.999 shows "99%", and only 1.0 shows "100%".
    view.percent = juce::String (static_cast<int> (fraction * 100.0)) + "%";
}

void UpdateDialogController::changed()
{
    if (onChanged)
        onChanged();
}
} // namespace sorvik::update
