#include "FirmwareTransfer.h"

#include "FirmwareFile.h"

namespace sorvik::update
{
FirmwareTransfer::FirmwareTransfer (SRK::SorvikDevice* d, const juce::File& file,
                                    component::UpdateThread::Options options)
    : device (d)
    , thread (std::make_unique<component::UpdateThread> (d, file.getFullPathName(), progress, std::move (options)))
{
    thread->startThread();
}

bool FirmwareTransfer::follow (UpdateDialogView& view) const
{
    if (! isRunning())
        return false;
    showPercent (view, percent());
    // The bar stands still for those seconds: the line under it says why.
    if (device != nullptr && device->isEnteringUpdateMode())
        view.percent = juce::translate ("Waiting for the interface's update mode...");
    return true;
}

TransferCheck checkBeforeTransfer (SRK::SorvikDevice* device, const juce::File& file, const juce::String& expectedMd5)
{
    using Outcome = component::UpdateThread::Outcome;
    TransferCheck result;
    const auto check = firmware_file::read (file, firmware_file::maximumSize, expectedMd5);
    if (! check.ok())
    {
        result.outcome = Outcome::invalidFile;
        return result;
    }
    return checkBeforeTransfer (device, check.holder);
}

TransferCheck checkBeforeTransfer (SRK::SorvikDevice* device, const SRK::SorvikDeviceFWHolder& firmware)
{
    using Outcome = component::UpdateThread::Outcome;
    TransferCheck result;
    result.offered = {firmware.major, firmware.minor, firmware.patch};
    if (device == nullptr || ! device->isFWForMe (firmware))
    {
        result.outcome = Outcome::notForThisDevice;
        return result;
    }
    result.installed = installedFirmware (device);
    if (result.installed && ! component::isNewer (result.offered, *result.installed))
        result.outcome = Outcome::notNewer;
    return result;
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
