#pragma once

#include "LocalUSBBackend.h"
#include "usb/FirmwareDownload.h"
#include "usb/UsbBus.h"

#include <memory>

namespace SRK
{
/**
    The USB backend of every device object: finds the maker's interfaces on a bus,
    opens one by vendor id, product id and serial number, learns its update interface
    from the active configuration, reads its descriptor texts and firmware version,
    carries the message requests, switches it between application and update mode and
    downloads firmware into it. All of it goes through endpoint 0 of the opened device,
    so the same bytes cross the system's bus and an emulated one.

    Opening searches only the devices that the bus's last enumeration admitted.
*/
class SorvikDeviceUSBBackend : public LocalUSBSorvikDeviceBackend
{
public:
    explicit SorvikDeviceUSBBackend (std::shared_ptr<UsbBus> bus);
    ~SorvikDeviceUSBBackend() override;

    bool open (const SorvikDeviceID& id) override;
    bool close() override;
    std::vector<SorvikDeviceID> enumerate (const SorvikDeviceConf& conf) override;
    std::vector<SorvikDeviceID> detect (const SorvikDeviceConf& conf) override;
    /** What detect() finds, with the places on the bus; nothing when the bus can not be listed. */
    std::vector<UsbDeviceEntry> detectEntries (const SorvikDeviceConf& conf);
    std::string location() const override { return openedAt; }
    std::optional<SorvikDeviceInfo> deviceInfo() override;
    int doFWDownload (const SorvikDeviceID& id, const SorvikDeviceConf& conf, const std::vector<std::uint8_t>& image,
                      std::atomic<int>& progress, bool reboot) override;
    bool inDFU() const override;
    bool dfuReset (bool toDfu) override;

    /** The update interface number; 0 when the interface runs its update firmware. */
    std::uint8_t updateInterface() const noexcept { return dfuInterface; }

    usb::DownloadTiming downloadTiming;

protected:
    ControlTransfer* controlEndpoint() override { return handle.get(); }

private:
    void readConfiguration();
    void checkAudioDriver (const std::string& serial);

    std::shared_ptr<UsbBus> bus;
    std::unique_ptr<UsbDeviceHandle> handle;
    std::string openedAt; // the location of handle's device
    std::uint8_t dfuInterface = 4;
};
} // namespace SRK
