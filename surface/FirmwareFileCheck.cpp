/*
 * Turns a chosen firmware file into a FirmwareFileCheck in two steps. checkFirmwareFile reads the
 * file and hands the reader's own check to judgeFirmwareFile. judgeFirmwareFile maps the reader's
 * problem onto the page's problems and, only for a file that passed, asks the device whether it
 * takes that firmware. refusalFor then picks which refusal the install window shows.
 */
#include "surface/FirmwareFileCheck.h"

#include "device/SorvikDevice.h"

namespace sorvik::component
{
FirmwareFileCheck checkFirmwareFile (const juce::File& file, SRK::SorvikDevice& device)
{
    // An empty full path is how a cancelled choice arrives, so nothing is read for it.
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
        // A failed read and a read that stopped short both count as unreadable.
        case Problem::unreadable:
        case Problem::shortRead: check.problem = FirmwareFileProblem::unreadable; break;
        // Any other problem the reader reports, such as the suffix, the CRC or the length, counts
        // as not firmware.
        default: check.problem = FirmwareFileProblem::notFirmware; break;
    }
    return check;
}

UpdateThread::Outcome refusalFor (FirmwareFileProblem problem)
{
    return problem == FirmwareFileProblem::notForThisDevice ? UpdateThread::Outcome::notForThisDevice
                                                            : UpdateThread::Outcome::invalidFile;
}
} // namespace sorvik::component
