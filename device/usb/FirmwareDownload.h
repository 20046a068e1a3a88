#pragma once

#include "../DeviceTypes.h"
#include "UsbBus.h"

#include <atomic>
#include <chrono>
#include <vector>

namespace SRK::usb
{
/** The pauses of a firmware download. Tests shorten them. */
struct DownloadTiming
{
    std::chrono::milliseconds pollPeriod{200};          // how often the caller's progress is refreshed
    std::chrono::milliseconds settleAfterSuccess{2000}; // before the call returns
    std::chrono::milliseconds switchPause{1000};        // after sending an interface into update mode
    std::chrono::milliseconds reappearLimit{10000};     // for it to come back in update mode
    std::chrono::milliseconds blockLimit{10000};        // for the device to write one block
    std::chrono::milliseconds manifestLimit{60000};     // for the device to install the image
};

/**
    Writes a firmware image into the one interface on the bus whose update interface
    carries the id's serial number, with USB DFU 1.1. An interface still running its
    application firmware is switched into update mode first and found again by its
    serial. Progress (0 to 100) is stored every poll period. Returns 1 after success;
    every failure raises Exceptions::USBBackendException. Every wait is bounded: a
    device that stays busy past the timing's limits fails the download.

    The target must be unambiguous: the whole serial of the id must begin the serial
    of exactly one candidate (letter case ignored); an id without serial matches none.
*/
int downloadFirmware (UsbBus& bus, const SorvikDeviceID& id, const SorvikDeviceConf& conf,
                      const std::vector<std::uint8_t>& image, std::atomic<int>& progress, bool reboot,
                      const DownloadTiming& timing);

/** True when the whole of wanted begins found, letter case ignored; an empty wanted matches nothing. */
bool serialIdentifies (const std::string& wanted, const std::string& found);
} // namespace SRK::usb
