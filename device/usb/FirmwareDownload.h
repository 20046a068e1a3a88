#pragma once

#include "../DeviceTypes.h"
#include "UsbBus.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace SRK::usb
{
/** The pauses of a firmware download. Tests shorten them. */
struct DownloadTiming
{
    using Clock = std::chrono::steady_clock;

    std::chrono::milliseconds pollPeriod{200};          // how often the caller's progress is refreshed
    std::chrono::milliseconds settleAfterSuccess{2000}; // before the call returns
    std::chrono::milliseconds switchPause{1000};        // after sending an interface into update mode
    std::chrono::milliseconds reappearLimit{10000};     // for it to come back in update mode

    /**
        The longest pause an interface may ask for between two status requests (bwPollTimeout,
        which DFU allows up to 4.6 hours): two minutes, room for erasing a whole flash. An
        interface that asks for more fails the download.
    */
    std::chrono::milliseconds longestPoll{std::chrono::minutes (2)};
    /**
        The longest the interface may stay busy writing all of the image, and then installing it.
        A transfer of an earlier run that it is still finishing gets as long as an installation.
    */
    std::chrono::milliseconds writeLimit{std::chrono::minutes (10)};
    std::chrono::milliseconds manifestLimit{std::chrono::minutes (5)};

    /** How the download waits as the interface asks it to, and tells the time; tests step a clock of their own. */
    std::function<void (std::chrono::milliseconds)> wait = [] (std::chrono::milliseconds d)
    { std::this_thread::sleep_for (d); };
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
};

/**
    Writes a firmware image into the one interface on the bus whose update interface
    carries the id's serial number, with USB DFU 1.1. An interface still running its
    application firmware is switched into update mode first and found again by its
    serial. The download begins by bringing the interface to dfuIDLE from whatever state
    an earlier run left it in; one that does not answer, or waits for a reset, is reset
    and found again once. Progress (0 to 100) is stored every poll period. Returns 1
    after success; every failure raises Exceptions::USBBackendException.

    Every wait is bounded: an interface that asks for too long a pause, or stays busy past
    the timing's limits, fails the download.

    The target must be unambiguous: the whole serial of the id must begin the serial
    of exactly one candidate, or equal it (letter case ignored); an id without serial
    matches none.
*/
int downloadFirmware (UsbBus& bus, const SorvikDeviceID& id, const SorvikDeviceConf& conf,
                      const std::vector<std::uint8_t>& image, std::atomic<int>& progress, bool reboot,
                      const DownloadTiming& timing);

/** True when the whole of wanted begins found, letter case ignored; an empty wanted matches nothing. */
bool serialIdentifies (const std::string& wanted, const std::string& found);
} // namespace SRK::usb
