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
    transfer = std::make_unique<FirmwareTransfer> (device, file, options);
    startTimer (pollMs);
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
    const auto fileVersion = transfer->result().getFileVersion();
    const auto text = transfer->result().getResultText();
    transfer.reset();

    if (outcome == UpdateThread::Outcome::notNewer)
    {
        state = State::confirmFirmware;
        askBeforeOlderFirmware (view, installedFirmware (device).value_or (fileVersion), fileVersion);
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
