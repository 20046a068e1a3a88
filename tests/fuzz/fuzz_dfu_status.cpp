// A firmware download against an update interface whose answers to the DFU requests
// (status, state, block and abort requests) come from the fuzzer: whatever it answers,
// the download must end, and never send a block longer than a control transfer carries.
#include "FuzzedDevice.h"

#include "device/DeviceConfigurations.h"
#include "device/Exceptions.h"
#include "device/usb/Dfu.h"
#include "device/usb/FirmwareDownload.h"
#include "device/usb/UsbDescriptors.h"

#include <atomic>
#include <cstdlib>

namespace
{
using namespace SRK;

/** Answers the standard requests as a Kordan 6 in update mode does; the DFU requests from the fuzzer's bytes. */
class UpdateInterface : public UsbDeviceHandle
{
public:
    UpdateInterface (fuzzing::Bytes& b, std::uint8_t number, std::uint8_t attributes, std::uint16_t transferSize)
        : bytes (b)
    {
        device = {18,
                  usb::deviceDescriptorType,
                  0x00,
                  0x02,
                  0,
                  0,
                  0,
                  64,
                  static_cast<std::uint8_t> (sorvikVendorId),
                  static_cast<std::uint8_t> (sorvikVendorId >> 8),
                  11,
                  0,
                  0x00,
                  0x23,
                  1,
                  2,
                  3,
                  1};
        configuration = {9,
                         usb::configurationDescriptorType,
                         27,
                         0,
                         1,
                         1,
                         0,
                         0x80,
                         250,
                         9,
                         usb::interfaceDescriptorType,
                         number,
                         0,
                         0,
                         usb::dfuInterfaceClass,
                         usb::dfuInterfaceSubclass,
                         2,
                         0,
                         9,
                         usb::dfuFunctionalDescriptorType,
                         attributes,
                         0xE8,
                         0x03,
                         static_cast<std::uint8_t> (transferSize),
                         static_cast<std::uint8_t> (transferSize >> 8),
                         0x10,
                         0x01};
    }

    int transfer (const SetupPacket& setup, std::uint8_t* data, std::chrono::milliseconds) override
    {
        if (setup.length > maxControlTransferLength)
            std::abort(); // the platform would refuse it: the host must never send one

        if ((setup.requestType & 0x60) == 0 && setup.request == usb::getDescriptorRequest)
        {
            const auto type = setup.value >> 8;
            if (type == usb::deviceDescriptorType)
                return answer (device, data, setup.length);
            if (type == usb::configurationDescriptorType)
                return answer (configuration, data, setup.length);
            if (type == usb::stringDescriptorType)
                return answer ({10, usb::stringDescriptorType, 'F', 0, 'U', 0, 'Z', 0, 'Z', 0}, data, setup.length);
            throw TransferError (TransferError::Kind::stall, "stall");
        }

        if (bytes.empty())
            throw TransferError (TransferError::Kind::noDevice, "gone");
        fuzzing::fails (bytes.next());
        if (! setup.isDeviceToHost())
            return setup.length;
        // A status (or state) answer of the fuzzer's making, maybe cut short.
        const auto count = std::min<std::size_t> (setup.length, bytes.next() % 8);
        return static_cast<int> (bytes.take (data, count));
    }

    void resetPort() override {}
    bool kernelDriverActive (std::uint8_t) override { return false; }

private:
    static int answer (const std::vector<std::uint8_t>& d, std::uint8_t* data, std::uint16_t length)
    {
        const auto n = std::min<std::size_t> (d.size(), length);
        std::memcpy (data, d.data(), n);
        return static_cast<int> (n);
    }

    fuzzing::Bytes& bytes;
    std::vector<std::uint8_t> device, configuration;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzing::Bytes bytes (data, size);
    // The update interface: in update mode (number 0) or still in the application (4), and its declared abilities.
    const std::uint8_t number = (bytes.next() & 1) != 0 ? 4 : 0;
    const std::uint8_t attributes = bytes.next();
    const auto transferSize = static_cast<std::uint16_t> (bytes.next() | bytes.next() << 8);

    auto bus = std::make_shared<fuzzing::OneDeviceBus<UpdateInterface>> (
        UsbDeviceEntry{"fuzz", sorvikVendorId, 11, "FUZZ"},
        [&] { return std::make_unique<UpdateInterface> (bytes, number, attributes, transferSize); });

    // Time passes only when the download waits, so that a busy interface costs nothing.
    std::atomic<long long> elapsed{0};
    usb::DownloadTiming timing{std::chrono::milliseconds (1), std::chrono::milliseconds (0),
                               std::chrono::milliseconds (0), std::chrono::milliseconds (0)};
    const auto start = usb::DownloadTiming::Clock::now();
    timing.wait = [&] (std::chrono::milliseconds d) { elapsed += d.count(); };
    timing.now = [&] { return start + std::chrono::milliseconds (elapsed.load()); };

    const std::vector<std::uint8_t> image (5000, 0x5A);
    std::atomic<int> progress{0};
    try
    {
        usb::downloadFirmware (*bus, {sorvikVendorId, 11, "FUZZ"}, Kordan6::defaultConf, image, progress, true, timing);
    }
    catch (const Exceptions::USBBackendException&)
    {
    }
    if (progress < 0 || progress > 100)
        std::abort();
    return 0;
}
