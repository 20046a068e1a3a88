#pragma once

#include "FirmwareFile.h"
#include "device/SorvikDevice.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>

namespace sorvik::component
{
/**
    Installs one firmware file into one interface, on a thread of its own: reads the
    file (size-capped), checks its DFU suffix, CRC and version digits (and, for a
    download, the server's digest), asks the device whether the firmware is meant for
    it and runs the device's firmware download, which writes the shared percentage.

    The device's page has stopped its device thread before; nothing else touches the
    device while this runs. Every step is bounded in time (the file read by its size
    cap, the USB download by its request time-outs and limits), so the run always ends;
    the destructor waits for that end and never stops the thread by force.
*/
class UpdateThread : public juce::Thread
{
public:
    enum class Outcome
    {
        ok,
        invalidFile,
        notForThisDevice,
        downloadFailed,
    };

    struct Options
    {
        std::size_t sizeLimit = update::firmware_file::maximumSize;
        /** The update server's digest of a downloaded file; empty for a file the user picked. */
        juce::String expectedMd5;
        /** A firmware already read and checked (its suffix and CRC): installed instead of reading the path. */
        std::optional<SRK::SorvikDeviceFWHolder> firmware;
    };

    /** progress must outlive the thread; the device's download writes it (0 to 100). */
    UpdateThread (SRK::SorvikDevice* device, juce::String path, std::atomic<int>& progress, Options options);
    UpdateThread (SRK::SorvikDevice* device, juce::String path, std::atomic<int>& progress);
    ~UpdateThread() override;

    void run() override;

    /**
        Starts the thread. Where the system makes no thread (the user's limit of processes
        is reached), the run never happens: the outcome is downloadFailed, and neither the
        file nor the device was touched. Whether the thread was made.
    */
    bool start();

    /** Read these only once the thread has ended. */
    Outcome getOutcome() const noexcept { return outcome; }
    /** "OK" after success, else the failure text the windows show. */
    juce::String getResultText() const;
    update::firmware_file::Problem getFileProblem() const noexcept { return fileProblem; }

    static juce::String resultText (Outcome outcome);

private:
    SRK::SorvikDevice* const device;
    const juce::String path;
    std::atomic<int>& progress;
    const Options options;

    Outcome outcome = Outcome::ok;
    update::firmware_file::Problem fileProblem = update::firmware_file::Problem::none;
};
} // namespace sorvik::component
