#pragma once

#include "UsbBus.h"

struct libusb_context;

namespace SRK
{
/**
    The system's USB bus through libusb, with libudev for what the system already knows
    of its devices (ids and serial numbers without opening anything). Device locations
    are "bus-address".
*/
class LibusbBus : public UsbBus
{
public:
    /** Throws std::system_error (see threadShortage()) where libusb cannot make its thread. */
    LibusbBus();
    ~LibusbBus() override;

    std::vector<UsbDeviceEntry> list() override;
    std::unique_ptr<UsbDeviceHandle> open (const UsbDeviceEntry& device) override;
    std::unique_ptr<HotplugWatch> watch() override;

    /** The system's entry of the device at a location, if it is there. */
    std::optional<UsbDeviceEntry> find (const std::string& location);

private:
    libusb_context* context = nullptr;
};
} // namespace SRK
