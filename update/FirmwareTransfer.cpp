#include "FirmwareTransfer.h"

namespace sorvik::update
{
FirmwareTransfer::FirmwareTransfer (SRK::SorvikDevice* device, const juce::File& file,
                                    component::UpdateThread::Options options)
    : thread (std::make_unique<component::UpdateThread> (device, file.getFullPathName(), progress, std::move (options)))
{
    thread->startThread();
}

bool FirmwareTransfer::follow (UpdateDialogView& view) const
{
    if (! isRunning())
        return false;
    showPercent (view, percent());
    return true;
}

std::optional<SRK::usb::FirmwareVersion> installedFirmware (SRK::SorvikDevice* device)
{
    if (device == nullptr)
        return std::nullopt;
    try
    {
        const auto info = device->deviceInfo();
        if (info && ! info->inDFU)
            return SRK::usb::FirmwareVersion{info->fwMajor, info->fwMinor, info->fwPatch};
    }
    catch (const std::exception&)
    {
        // Not open: nothing is known about it.
    }
    return std::nullopt;
}

juce::String versionText (SRK::usb::FirmwareVersion v)
{
    return juce::String (v.major) + "." + juce::String (v.minor) + "." + juce::String (v.patch);
}
} // namespace sorvik::update
