#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace SRK
{
class SorvikDevice;
}

namespace sorvik::component
{
/**
    Installs a firmware file the user picked, after the page has checked it and stopped
    polling: the window that follows the transfer into the interface and tells how it
    ended. make() gives the program's window; until the update service's own installation
    window is built in, that is a box with the transfer's progress and result.
*/
class FirmwareInstallWindow
{
public:
    virtual ~FirmwareInstallWindow() = default;

    /** How an installation ended. */
    enum class InstallEnd
    {
        nothingWritten, // refused or cancelled before a byte went to the interface
        written,        // the interface took the download, whether it succeeded or not
    };

    /** Starts at once; ended runs once, on the message thread, when the window has closed. */
    virtual void install (SRK::SorvikDevice* device, const juce::File& file,
                          std::function<void (InstallEnd)> ended) = 0;

    static std::shared_ptr<FirmwareInstallWindow> make();
};
} // namespace sorvik::component
