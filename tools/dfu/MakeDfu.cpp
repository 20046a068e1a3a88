// tonvane-make-dfu: writes a firmware file that the emulated interfaces install, so that
// the manual firmware update can be tried without hardware.
//
//   tonvane-make-dfu kordan2|kordan6 MAJOR.MINOR.PATCH OUTPUT.dfu

#include "device/DeviceConfigurations.h"
#include "device/emulated/EmulatedInterface.h"
#include "update/FirmwareFile.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

// Exit status 2 means bad usage, 1 means the output could not be written, and 0 means success.
int main (int argc, char** argv)
{
    unsigned major = 0, minor = 0, patch = 0;
    // Read only when there are exactly four arguments, so a short command line never reaches
    // argv[1].
    const std::string model = argc == 4 ? argv[1] : "";
    // Rejects a wrong argument count, an unknown model, a version that does not parse as three
    // numbers, or any part above 99.15.15; "2.16.0", for example, fails on its minor part.
    if (argc != 4 || (model != "kordan2" && model != "kordan6") ||
        std::sscanf (argv[2], "%u.%u.%u", &major, &minor, &patch) != 3 || major > 99 || minor > 15 || patch > 15)
    {
        std::cerr << "usage: tonvane-make-dfu kordan2|kordan6 MAJOR.MINOR.PATCH OUTPUT.dfu\n";
        return 2;
    }

    const SRK::usb::FirmwareVersion version{static_cast<std::uint16_t> (major), static_cast<std::uint16_t> (minor),
                                            static_cast<std::uint16_t> (patch)};
    // The first model gets product 4 and the other gets 5; the check above lets no third name
    // through.
    const std::uint16_t product = model == "kordan2" ? 4 : 5;
    // The same version goes into the 64 KiB emulated image and into the file made from it.
    const auto file = sorvik::update::firmware_file::make (SRK::Emulated::firmwareImage (version, 64 * 1024),
                                                           SRK::sorvikVendorId, product, version);
    std::ofstream out (argv[3], std::ios::binary);
    out.write (reinterpret_cast<const char*> (file.data()), static_cast<std::streamsize> (file.size()));
    // Covers an output that could not be opened as well as a failed write, since writing to an
    // unopened stream fails too.
    if (! out)
    {
        std::cerr << "cannot write " << argv[3] << "\n";
        return 1;
    }
    std::cout << argv[3] << "\n";
    return 0;
}
