#pragma once

#include "DeviceTypes.h"
#include "usb/UsbBus.h"

#include <functional>
#include <memory>

namespace SRK
{
/**
    Tells when one of the maker's devices arrives on the bus or leaves it. A thread of
    its own watches the bus and calls the callback for every device that matches the
    configuration and has a serial number: (id, true) on arrival, (id, false) on
    departure, in the order they happened, always on the detector's thread.

    The arrivals of the devices already attached are reported before the constructor
    returns. Devices still attached when the detector is destroyed are not reported as
    departures.
*/
class SorvikDeviceDetectorThread
{
public:
    using Callback = std::function<void (SorvikDeviceID, bool)>;

    /** Starts watching. When the bus can not report hot-plug events, logs why and reports nothing. */
    SorvikDeviceDetectorThread (const SorvikDeviceConf& conf, Callback callback, std::shared_ptr<UsbBus> bus);
    /** Stops the thread and waits for it; also when it has not begun watching yet. */
    ~SorvikDeviceDetectorThread();

    SorvikDeviceDetectorThread (const SorvikDeviceDetectorThread&) = delete;
    SorvikDeviceDetectorThread& operator= (const SorvikDeviceDetectorThread&) = delete;

    /** False when watching could not be set up. */
    bool running() const;

    class Impl;

private:
    std::unique_ptr<Impl> impl;
};
} // namespace SRK
