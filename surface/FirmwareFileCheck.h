#pragma once

#include "update/FirmwareFile.h"
#include "update/UpdateThread.h"

#include <juce_core/juce_core.h>

namespace SRK
{
class SorvikDevice;
}

namespace sorvik::component
{
/** Why a firmware file the user chose is not installed. */
enum class FirmwareFileProblem
{
    none,
    nothingChosen,
    empty,
    unreadable,
    notFirmware,      // no DFU suffix, a wrong CRC, too short or too long
    notForThisDevice, // made for another product
};

struct FirmwareFileCheck
{
    FirmwareFileProblem problem = FirmwareFileProblem::none;
    update::firmware_file::Check file; // the file's own check, with the firmware when it passed

    bool ok() const noexcept { return problem == FirmwareFileProblem::none; }
};

/**
    Checks a chosen firmware file for the device before anything is stopped or sent: the
    file itself (read whole, its suffix and CRC) and whether the device takes firmware for
    the file's product. Touches no USB. It reads the file: call it off the message thread,
    or read the file there and judge it with judgeFirmwareFile.
*/
FirmwareFileCheck checkFirmwareFile (const juce::File& file, SRK::SorvikDevice& device);

/** The second half of checkFirmwareFile: a file read and checked by itself, judged for the device. */
FirmwareFileCheck judgeFirmwareFile (update::firmware_file::Check file, SRK::SorvikDevice& device);

/**
    How the window that installs firmware refuses a file with this problem: as one that is
    not meant for the device, or as an invalid firmware file.
*/
UpdateThread::Outcome refusalFor (FirmwareFileProblem problem);
} // namespace sorvik::component
