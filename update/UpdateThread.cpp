/*
 * Runs one firmware installation on its own thread and records how it ended. run() either takes
 * the checked firmware given in the options or reads and checks the file at the path, asks the
 * device whether the firmware is meant for it, then runs the device's download, which writes the
 * shared progress counter. The outcome and file problem are written by the thread and read only
 * after it has ended.
 */
#include "UpdateThread.h"

#include <spdlog/spdlog.h>

namespace sorvik::component
{
UpdateThread::UpdateThread (SRK::SorvikDevice* d, juce::String p, std::atomic<int>& counter, Options o)
    : juce::Thread ("UpdateThread")
    , device (d)
    , path (std::move (p))
    , progress (counter)
    , options (std::move (o))
{
}

// Delegates with default Options, so run() reads the path under the default size cap, with no
// expected digest.
UpdateThread::UpdateThread (SRK::SorvikDevice* d, juce::String p, std::atomic<int>& counter)
    : UpdateThread (d, std::move (p), counter, Options{})
{
}

UpdateThread::~UpdateThread()
{
    // Bounded by the run's own limits; a forced stop could leave the interface half written.
    waitForThreadToExit (-1);
}

juce::String UpdateThread::resultText (Outcome o)
{
    switch (o)
    {
        case Outcome::ok: return "OK";
        case Outcome::invalidFile: return "Firmware file is invalid";
        case Outcome::notForThisDevice: return "Firmware is not meant for this device.";
        case Outcome::downloadFailed: return "Firmware download failed.";
    }
    return {};
}

juce::String UpdateThread::getResultText() const
{
    return resultText (outcome);
}

bool UpdateThread::start()
{
    // Where no thread is made, run() never sets the outcome, which would otherwise keep its
    // initial ok.
    if (startThread())
        return true;
    outcome = Outcome::downloadFailed;
    spdlog::error ("The firmware transfer could not start: no thread could be made for it.");
    return false;
}

void UpdateThread::run()
{
    update::firmware_file::Check check;
    if (options.firmware)
        check.holder = *options.firmware;
    else
        check = update::firmware_file::read (juce::File (path), options.sizeLimit, options.expectedMd5);
    fileProblem = check.problem;
    if (! check.ok())
    {
        outcome = Outcome::invalidFile;
        return;
    }
    if (device == nullptr || ! device->isFWForMe (check.holder))
    {
        outcome = Outcome::notForThisDevice;
        return;
    }

    try
    {
        // A non-zero result from doFWDownload counts as success; zero or any exception counts as
        // downloadFailed.
        outcome = device->doFWDownload (check.holder, progress) != 0 ? Outcome::ok : Outcome::downloadFailed;
    }
    catch (...)
    {
        // The device layer has logged what went wrong.
        outcome = Outcome::downloadFailed;
    }
}
} // namespace sorvik::component
