// The descriptors and strings an interface sends, as the backend reads them: the device
// descriptor, string descriptors, the active configuration and its update interface.
#include "FuzzedDevice.h"

#include "device/DeviceConfigurations.h"
#include "device/Exceptions.h"
#include "device/SorvikDeviceUSBBackend.h"
#include "device/usb/UsbDescriptors.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The walk over a configuration descriptor, straight on the bytes.
    SRK::usb::findDfuInterface (data, size);

    fuzzing::Bytes bytes (data, size);
    fuzzing::FuzzedDevice device (bytes);
    try
    {
        SRK::usb::readDeviceDescriptor (device);
    }
    catch (const SRK::TransferError&)
    {
    }
    SRK::usb::readString (device, 3);

    // Enumerating, opening and asking for the device information, as the device manager does.
    auto bus = std::make_shared<fuzzing::OneDeviceBus<fuzzing::FuzzedDevice>> (
        SRK::UsbDeviceEntry{"fuzz", SRK::sorvikVendorId, 5, "K6SN0001A100"},
        [&] { return std::make_unique<fuzzing::FuzzedDevice> (bytes); });
    SRK::SorvikDeviceUSBBackend backend (bus);
    try
    {
        for (const auto& id : backend.enumerate (SRK::anyConf))
        {
            backend.open (id);
            if (const auto info = backend.deviceInfo())
                backend.inDFU();
        }
    }
    catch (const SRK::Exceptions::USBBackendException&)
    {
    }
    return 0;
}
