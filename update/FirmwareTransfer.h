#pragma once

#include "UpdateThread.h"
#include "UpdateView.h"

#include <atomic>
#include <memory>
#include <optional>

namespace sorvik::update
{
/**
    One run of the transfer thread with the percentage it shares, as both update windows
    start and follow it: started on construction; the destructor waits for the end,
    which the thread's own limits bound.
*/
class FirmwareTransfer
{
public:
    FirmwareTransfer (SRK::SorvikDevice* device, const juce::File& file, component::UpdateThread::Options options);

    bool isRunning() const { return thread->isThreadRunning(); }
    int percent() const noexcept { return progress.load (std::memory_order_acquire); }
    /**
        While the thread runs, shows its percentage on view, or what it waits for while the
        interface restarts in its update mode, and returns true.
    */
    bool follow (UpdateDialogView& view) const;
    /** Its outcome, result text and file details; read once it has ended. */
    const component::UpdateThread& result() const noexcept { return *thread; }

private:
    SRK::SorvikDevice* const device;
    std::atomic<int> progress{0};
    std::unique_ptr<component::UpdateThread> thread; // after the counter it writes
};

/**
    The checks the transfer thread makes before it writes anything, made beforehand on
    the calling thread so that a bad file or older firmware is caught while the page
    still runs: the file (with the server's digest, if any), its model, and whether it
    is newer than what the interface runs (notNewer; not checked when that is unknown).
    The thread makes them again right before it writes.
*/
struct TransferCheck
{
    component::UpdateThread::Outcome outcome = component::UpdateThread::Outcome::ok;
    SRK::usb::FirmwareVersion offered;
    std::optional<SRK::usb::FirmwareVersion> installed;
};
TransferCheck checkBeforeTransfer (SRK::SorvikDevice* device, const juce::File& file, const juce::String& expectedMd5);
/** The same for a firmware that was read and checked already: its model and whether it is newer. */
TransferCheck checkBeforeTransfer (SRK::SorvikDevice* device, const SRK::SorvikDeviceFWHolder& firmware);

/** The firmware the interface runs now; nullopt when unknown or when it is in its update mode. */
std::optional<SRK::usb::FirmwareVersion> installedFirmware (SRK::SorvikDevice* device);

/** "2.4.0" */
juce::String versionText (SRK::usb::FirmwareVersion v);
} // namespace sorvik::update
