#include "LocalUpdateController.h"

namespace sorvik::update
{
using component::UpdateThread;

LocalUpdateController::LocalUpdateController (SRK::SorvikDevice* d, const juce::File& f, int period)
    : device (d)
    , file (f)
    , pollMs (period)
{
    view.heading = juce::translate ("Updating");
    view.progressVisible = true;
    start (false);
}

LocalUpdateController::~LocalUpdateController()
{
    *alive = false;
    stopTimer();
    transfer.reset(); // waits for the end, which the thread's own limits bound
}

void LocalUpdateController::start (bool confirmed)
{
    state = State::transferring;
    view.info =
        juce::translate ("Please do not unplug your device or close the\napplication until the update is complete.");
    view.standardButtonVisible = false;
    view.cancelButtonVisible = false;
    view.progress = 0.0;
    view.percent = "0%";
    progress = 0;

    UpdateThread::Options options;
    if (! confirmed)
        options.refuseUnlessNewerThan = installedFirmware (device);
    transfer = std::make_unique<UpdateThread> (device, file.getFullPathName(), progress, options);
    transfer->startThread();
    startTimer (pollMs);
    changed();
}

void LocalUpdateController::timerCallback()
{
    if (transfer == nullptr)
        return;
    if (transfer->isThreadRunning())
    {
        const auto p = progress.load (std::memory_order_acquire);
        view.progress = static_cast<float> (p) / 100.0f;
        view.percent = juce::String (p) + "%";
        changed();
        return;
    }

    stopTimer();
    outcome = transfer->getOutcome();
    const auto fileVersion = transfer->getFileVersion();
    const auto text = transfer->getResultText();
    transfer.reset();

    if (outcome == UpdateThread::Outcome::notNewer)
    {
        state = State::confirmFirmware;
        view.heading = juce::translate ("This firmware is not newer");
        view.info = juce::translate ("The interface already runs firmware %1, and this file holds %2.")
                        .replace ("%1", versionText (installedFirmware (device).value_or (fileVersion)))
                        .replace ("%2", versionText (fileVersion)) +
                    "\n" + juce::translate ("Install it anyway?");
        view.standardButton = juce::translate ("Install anyway");
        view.standardButtonVisible = true;
        view.cancelButtonVisible = true;
        changed();
        return;
    }

    state = State::finished;
    view.standardButtonVisible = true;
    if (outcome == UpdateThread::Outcome::ok)
        view.standardButton = juce::translate ("Relaunch app");
    else
    {
        view.info = text;
        view.standardButton = juce::translate ("Close");
    }
    changed();
}

void LocalUpdateController::pressButton()
{
    if (state == State::confirmFirmware)
        start (true);
    else if (state == State::finished)
        relaunch();
}

void LocalUpdateController::pressCancelButton()
{
    if (state == State::confirmFirmware)
        relaunch();
}

void LocalUpdateController::relaunch()
{
    if (std::exchange (relaunching, true))
        return;
    juce::MessageManager::callAsync (
        [this, stillHere = std::weak_ptr<bool> (alive)]
        {
            if (const auto a = stillHere.lock(); a && *a && onRelaunch)
                onRelaunch();
        });
}

void LocalUpdateController::changed()
{
    if (onChanged)
        onChanged();
}
} // namespace sorvik::update
