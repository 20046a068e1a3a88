#pragma once

#include "FirmwareFile.h"
#include "UpdateThread.h"
#include "UpdateView.h"

#include <atomic>
#include <memory>

namespace sorvik::update
{
/**
    One run of the transfer thread with the percentage it shares, as both update windows
    start and follow it: started on construction; the destructor waits for the end,
    which the thread's own limits bound. A thread the system could not make has ended at
    once, with the outcome downloadFailed and nothing written.
*/
class FirmwareTransfer
{
public:
    FirmwareTransfer (SRK::SorvikDevice* device, const juce::File& file, component::UpdateThread::Options options);

    bool isRunning() const { return thread->isThreadRunning(); }
    int percent() const noexcept { return progress.load (std::memory_order_acquire); }
    /**
        While the thread runs, shows its percentage on view and returns true. Once it has
        ended, leaves the last percentage read while it ran on view (which may be below 100)
        and returns false.
    */
    bool follow (UpdateDialogView& view);
    /** Its outcome, result text and file details; read once it has ended. */
    const component::UpdateThread& result() const noexcept { return *thread; }

private:
    std::atomic<int> progress{0};
    int lastRead = 0;                                // by follow, on the message thread
    std::unique_ptr<component::UpdateThread> thread; // after the counter it writes
};

/**
    The checks the transfer thread makes before it writes anything, made beforehand on
    the calling thread so that a bad file is caught while the page still runs: the file
    (with the server's digest, if any) and its model. The thread makes them again right
    before it writes. Gives ok, invalidFile or notForThisDevice.
*/
component::UpdateThread::Outcome checkBeforeTransfer (SRK::SorvikDevice* device, const juce::File& file,
                                                      const juce::String& expectedMd5);
/** The same for a file that was read and checked already (firmware_file::read): the file, then its model. */
component::UpdateThread::Outcome checkBeforeTransfer (SRK::SorvikDevice* device, const firmware_file::Check& file);
/** The same for a firmware that was read and checked already: its model. */
component::UpdateThread::Outcome checkBeforeTransfer (SRK::SorvikDevice* device,
                                                      const SRK::SorvikDeviceFWHolder& firmware);
} // namespace sorvik::update
