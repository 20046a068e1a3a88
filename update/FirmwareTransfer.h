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
    /** While the thread runs, shows its percentage on view and returns true. */
    bool follow (UpdateDialogView& view) const;
    /** Its outcome, result text and file details; read once it has ended. */
    const component::UpdateThread& result() const noexcept { return *thread; }

private:
    std::atomic<int> progress{0};
    std::unique_ptr<component::UpdateThread> thread; // after the counter it writes
};

/** The firmware the interface runs now; nullopt when unknown or when it is in its update mode. */
std::optional<SRK::usb::FirmwareVersion> installedFirmware (SRK::SorvikDevice* device);

/** "2.4.0" */
juce::String versionText (SRK::usb::FirmwareVersion v);
} // namespace sorvik::update
