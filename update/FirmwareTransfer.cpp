/*
 * Runs a firmware transfer thread and reports its percentage. The transfer thread writes a shared
 * counter, and follow reads it on the message thread. The checkBeforeTransfer overloads chain file
 * read, file validity and device match, in that order.
 */
#include "FirmwareTransfer.h"

#include "FirmwareFile.h"

namespace sorvik::update
{
FirmwareTransfer::FirmwareTransfer (SRK::SorvikDevice* device, const juce::File& file,
                                    component::UpdateThread::Options options)
    : thread (std::make_unique<component::UpdateThread> (device, file.getFullPathName(), progress, std::move (options)))
{
    thread->start();
}

bool FirmwareTransfer::follow (UpdateDialogView& view)
{
    // lastRead changes only while the thread runs, so the final view shows the last value seen,
    // not a fresh read.
    if (! isRunning())
    {
        // Nothing is read after the end: the number stays.
        showPercent (view, lastRead);
        return false;
    }
    lastRead = percent();
    showPercent (view, lastRead);
    return true;
}

component::UpdateThread::Outcome checkBeforeTransfer (SRK::SorvikDevice* device, const juce::File& file,
                                                      const juce::String& expectedMd5)
{
    // Reads the file with the full size limit and the server's digest, then passes the result to
    // the Check overload.
    return checkBeforeTransfer (device, firmware_file::read (file, firmware_file::maximumSize, expectedMd5));
}

component::UpdateThread::Outcome checkBeforeTransfer (SRK::SorvikDevice* device, const firmware_file::Check& file)
{
    // A file that failed any check maps to invalidFile, whatever its problem.
    if (! file.ok())
        return component::UpdateThread::Outcome::invalidFile;
    return checkBeforeTransfer (device, file.holder);
}

component::UpdateThread::Outcome checkBeforeTransfer (SRK::SorvikDevice* device,
                                                      const SRK::SorvikDeviceFWHolder& firmware)
{
    // A missing device counts as not for this device.
    if (device == nullptr || ! device->isFWForMe (firmware))
        return component::UpdateThread::Outcome::notForThisDevice;
    return component::UpdateThread::Outcome::ok;
}
} // namespace sorvik::update
