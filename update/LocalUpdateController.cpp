#include "LocalUpdateController.h"

namespace sorvik::update
{
using component::UpdateThread;

LocalUpdateController::LocalUpdateController (SRK::SorvikDevice* d, UpdateHost& h, const juce::File& f, int period)
    : device (d)
    , host (h)
    , file (f)
    , pollMs (period)
{
    view.heading = juce::translate ("Updating");
    check();
}

LocalUpdateController::LocalUpdateController (SRK::SorvikDevice* d, UpdateHost& h, SRK::SorvikDeviceFWHolder f,
                                              int period)
    : device (d)
    , host (h)
    , firmware (std::move (f))
    , pollMs (period)
{
    view.heading = juce::translate ("Updating");
    check();
}

LocalUpdateController::~LocalUpdateController()
{
    *alive = false;
    stopTimer();
    transfer.reset(); // waits for the end, which the thread's own limits bound
}

void LocalUpdateController::check()
{
    const auto checked = firmware ? checkBeforeTransfer (device, *firmware) : checkBeforeTransfer (device, file, {});
    if (checked.outcome == UpdateThread::Outcome::notNewer)
    {
        state = State::confirmFirmware;
        askBeforeOlderFirmware (view, *checked.installed, checked.offered);
        changed();
        return;
    }
    if (checked.outcome != UpdateThread::Outcome::ok)
    {
        refuse (checked.outcome);
        return;
    }
    start (false);
}

void LocalUpdateController::start (bool confirmed)
{
    if (! std::exchange (hostStopped, true))
        host.stopForInstall();

    state = State::transferring;
    view.heading = juce::translate ("Updating");
    view.info =
        juce::translate ("Please do not unplug your device or close the\napplication until the update is complete.");
    view.standardButtonVisible = false;
    view.cancelButtonVisible = false;
    view.progressVisible = true;
    showPercent (view, 0);

    UpdateThread::Options options;
    if (! confirmed)
        options.refuseUnlessNewerThan = installedFirmware (device);
    options.firmware = firmware;
    transfer = std::make_unique<FirmwareTransfer> (device, file, options);
    startTimer (pollMs);
    changed();
}

void LocalUpdateController::refuse (UpdateThread::Outcome why)
{
    outcome = why;
    state = State::finished;
    // Over either way: the heading no longer says "Updating".
    view.heading = interfaceWritten ? juce::translate ("Update failed") : juce::translate ("Firmware not installed");
    view.progressVisible = hostStopped; // the bar keeps the last value read once a transfer ran
    view.cancelButtonVisible = false;
    view.info = UpdateThread::resultText (why);
    view.standardButton = juce::translate ("Close");
    view.standardButtonVisible = true;
    changed();
}

void LocalUpdateController::timerCallback()
{
    if (transfer == nullptr)
        return;
    if (transfer->follow (view))
    {
        changed();
        return;
    }

    stopTimer();
    outcome = transfer->result().getOutcome();
    const auto installed = transfer->result().getFileVersion();
    transfer.reset();
    interfaceWritten = outcome == UpdateThread::Outcome::ok || outcome == UpdateThread::Outcome::downloadFailed;

    if (outcome != UpdateThread::Outcome::ok)
    {
        closeWhenComplete = false; // a failure stays to be read
        refuse (outcome);
        return;
    }
    state = State::finished;
    showPercent (view, 100);
    view.heading = juce::translate ("Update complete");
    view.info = juce::translate ("Firmware VERSION is installed. The interface restarts\n"
                                 "and is shown again as soon as it is back.")
                    .replace ("VERSION", versionText (installed));
    view.standardButton = juce::translate ("Close");
    view.standardButtonVisible = true;
    changed();
    if (closeWhenComplete)
        end();
}

void LocalUpdateController::pressButton()
{
    if (exited)
        return;
    if (state == State::confirmFirmware)
        start (true);
    else if (state == State::finished)
        end();
}

void LocalUpdateController::pressCancelButton()
{
    if (! exited && state == State::confirmFirmware)
        end();
}

bool LocalUpdateController::abandon()
{
    if (exited)
        return true;
    if (state == State::transferring)
    {
        if (! std::exchange (closeWhenComplete, true))
        {
            view.info = juce::translate ("The update cannot be stopped once it has begun.\n"
                                         "This window closes by itself when it is complete.");
            changed();
        }
        return false;
    }
    end();
    return true;
}

void LocalUpdateController::end()
{
    // An interface the transfer wrote to comes back anew: the host shows it afresh once the
    // window has gone. One it never reached goes on where it stopped.
    if (! interfaceWritten && std::exchange (hostStopped, false))
        host.resumeAfterInstall();
    host.clearUpdateBusy();
    exit();
}

void LocalUpdateController::exit()
{
    if (std::exchange (exited, true))
        return;
    stopTimer();
    juce::MessageManager::callAsync (
        [this, stillHere = std::weak_ptr<bool> (alive)]
        {
            if (const auto a = stillHere.lock(); a && *a && onExit)
                onExit();
        });
}

void LocalUpdateController::changed()
{
    if (onChanged)
        onChanged();
}
} // namespace sorvik::update
