#pragma once

#include "DeviceTypes.h"
#include "Message.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SRK
{
/** A device's USB backend. Failures raise Exceptions::USBBackendException. */
class ISorvikDeviceBackend
{
public:
    virtual ~ISorvikDeviceBackend() = default;

    virtual int read (IMessage& message) = 0;
    virtual int write (IMessage& message) = 0;
    virtual int setSampleRate (std::uint32_t rate) = 0;
    virtual int getSampleRate (std::uint32_t& rate) = 0;
    virtual int setBufferSize (std::uint32_t size) = 0;
    virtual int getBufferSize (std::uint32_t& size) = 0;
    virtual bool open (const SorvikDeviceID& id) = 0;
    virtual bool close() = 0;
    /** The attached interfaces matching conf, with the serials they report. */
    virtual std::vector<SorvikDeviceID> enumerate (const SorvikDeviceConf& conf) = 0;
    /** The attached interfaces matching conf as the system already knows them; opens nothing, never raises. */
    virtual std::vector<SorvikDeviceID> detect (const SorvikDeviceConf& conf) = 0;
    virtual std::optional<SorvikDeviceInfo> deviceInfo() = 0;
    /**
        Where the opened interface sits on its bus: a place of its own for every attachment,
        so an interface that was unplugged and plugged back in (or re-enumerated under the
        same identity) is somewhere else. Empty while closed, or where the backend cannot tell.
    */
    virtual std::string location() const { return {}; }
    virtual int doFWDownload (const SorvikDeviceID& id, const SorvikDeviceConf& conf,
                              const std::vector<std::uint8_t>& image, std::atomic<int>& progress, bool reboot) = 0;
    virtual bool inDFU() const = 0;
    /** Switches the interface into its update mode (true) or back to its application firmware (false). */
    virtual bool dfuReset (bool toDfu) = 0;
};
} // namespace SRK
