#include "surface/FirmwareFileCheck.h"

#include "device/SorvikDevice.h"

namespace sorvik::component
{
FirmwareFileCheck checkFirmwareFile (const juce::File& file, SRK::SorvikDevice& device)
{
    if (file.getFullPathName().isEmpty())
    {
        FirmwareFileCheck check;
        check.problem = FirmwareFileProblem::nothingChosen;
        return check;
    }
    return judgeFirmwareFile (update::firmware_file::read (file), device);
}

FirmwareFileCheck judgeFirmwareFile (update::firmware_file::Check file, SRK::SorvikDevice& device)
{
    using update::firmware_file::Problem;

    FirmwareFileCheck check;
    check.file = std::move (file);
    switch (check.file.problem)
    {
        case Problem::none:
            if (! device.isFWForMe (check.file.holder))
                check.problem = FirmwareFileProblem::notForThisDevice;
            break;
        case Problem::empty: check.problem = FirmwareFileProblem::empty; break;
        case Problem::unreadable:
        case Problem::shortRead: check.problem = FirmwareFileProblem::unreadable; break;
        default: check.problem = FirmwareFileProblem::notFirmware; break;
    }
    return check;
}

juce::String describe (FirmwareFileProblem problem)
{
    switch (problem)
    {
        case FirmwareFileProblem::none:
        case FirmwareFileProblem::nothingChosen: return {};
        case FirmwareFileProblem::empty: return juce::translate ("The chosen file is empty.");
        case FirmwareFileProblem::unreadable: return juce::translate ("The chosen file cannot be read.");
        case FirmwareFileProblem::notFirmware:
            return juce::translate ("The chosen file is not a firmware file (.dfu) or it is damaged.");
        case FirmwareFileProblem::notForThisDevice:
            return juce::translate ("The firmware in the chosen file is made for another device.");
    }
    return {};
}
} // namespace sorvik::component
