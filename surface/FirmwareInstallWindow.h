#pragma once

#include "device/DeviceTypes.h"
#include "ui/widgets/SorvikTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <future>

namespace SRK
{
class SorvikDevice;
}

namespace sorvik::component
{
/**
    The content of the window that installs a checked firmware file: it names the
    firmware and asks first; Install runs the device's firmware download on a thread of
    its own and shows its progress every 200 ms, then the outcome. The window has no
    close button while anything may still run: Cancel before, Close after.

    finished(installed) runs exactly once, on the message thread: at Cancel (false), or
    as soon as the download has ended (true or false). A download is never cut short:
    deleting the content waits for it.
*/
class FirmwareInstallContent : public juce::Component, private juce::Timer
{
public:
    enum class Stage
    {
        asking,
        installing,
        installed,
        failed,
    };

    using Finished = std::function<void (bool installed)>;

    FirmwareInstallContent (SRK::SorvikDevice& device, SRK::SorvikDeviceFWHolder firmware, juce::String deviceName,
                            Finished finished);
    ~FirmwareInstallContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    Stage getStage() const noexcept { return stage; }
    const juce::Label& getMessage() const noexcept { return message; }

    void onInstallClicked();
    void onCancelClicked();
    void onCloseClicked();

    /** Opens the window for the content; it deletes itself when closed. */
    static void open (SRK::SorvikDevice& device, SRK::SorvikDeviceFWHolder firmware, juce::String deviceName,
                      Finished finished);

private:
    void timerCallback() override;
    void finish (bool installed);
    void closeWindow();
    void showStage();

    SRK::SorvikDevice& device;
    SRK::SorvikDeviceFWHolder firmware;
    Finished finished;
    Stage stage = Stage::asking;

    std::atomic<int> progress{0};
    double shownProgress = 0.0;
    std::future<int> download;

    juce::Label title, message;
    juce::ProgressBar bar{shownProgress};
    SorvikTextButton installButton, cancelButton, closeButton;
};
} // namespace sorvik::component
