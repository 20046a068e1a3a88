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

LocalUpdateController::LocalUpdateController (UpdateHost& h, UpdateThread::Outcome refused)
    : device (nullptr)
    , host (h)
    , pollMs (200)
{
    view.heading = juce::translate ("Updating");
    refuse (refused);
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
    if (checked != UpdateThread::Outcome::ok)
    {
        refuse (checked);
        return;
    }
    start();
}

void LocalUpdateController::start()
{
    transferStarted = true;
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
    options.firmware = firmware;
    transfer = std::make_unique<FirmwareTransfer> (device, file, options);
    startTimer (pollMs);
    changed();
}

void LocalUpdateController::refuse (UpdateThread::Outcome why)
{
    outcome = why;
    state = State::finished;
    // The heading stays: the message line, under the bar, says what came of it. The bar keeps
    // the last value read once a transfer ran; a file refused before any transfer leaves it
    // at its start, so that every ending of the window has the same look.
    view.progressVisible = true;
    if (! transferStarted)
        showPercent (view, 0);
    view.cancelButtonVisible = false;
    view.info = UpdateThread::resultText (why); // in place of the warning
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
    transfer.reset();
    host.firmwareTransferOver();

    if (outcome != UpdateThread::Outcome::ok)
        refuse (outcome);
    else
    {
        state = State::finished;
        view.standardButton = juce::translate ("Relaunch app");
        view.standardButtonVisible = true;
        changed();
    }
    if (endWhenOver)
        end();
}

void LocalUpdateController::pressButton()
{
    // Both of its texts start the program again: after a refusal, as after a transfer.
    if (! exited && state == State::finished)
        exitWith (Exit::relaunch);
}

bool LocalUpdateController::abandon()
{
    if (exited)
        return true;
    if (state == State::transferring)
    {
        if (! std::exchange (endWhenOver, true))
        {
            view.info = juce::translate ("The update cannot be stopped once it has begun.\n"
                                         "Tonvane starts again as soon as it is over.");
            changed();
        }
        return false;
    }
    end();
    return true;
}

void LocalUpdateController::end()
{
    // Once the transfer has run, the page, its device thread and the hot-plug detection stay
    // stopped: only a new start of the program runs them again, and it meets the interface
    // as the transfer left it. A refusal taken away from outside stopped nothing: the page
    // goes on.
    if (transferStarted)
    {
        exitWith (Exit::relaunch);
        return;
    }
    host.clearUpdateBusy();
    exitWith (Exit::close);
}

void LocalUpdateController::exitWith (Exit e)
{
    if (std::exchange (exited, true))
        return;
    stopTimer();
    reportExitLater (alive, onExit, e);
}

void LocalUpdateController::changed()
{
    if (onChanged)
        onChanged();
}
} // namespace sorvik::update
