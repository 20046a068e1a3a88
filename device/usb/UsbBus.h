#pragma once

#include "../ControlTransfer.h"
#include "../DeviceTypes.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace SRK
{
/** A USB device as the system lists it, before anyone opens it. */
struct UsbDeviceEntry
{
    std::string location; // where it sits on the bus; a device that re-enumerates gets a new one
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::optional<std::string> serial; // as the system read it; none when the device has no serial string
};

/** One opened device: its endpoint 0 and what the host can do to it besides transfers. */
class UsbDeviceHandle : public ControlTransfer
{
public:
    /** Resets the device on its port. A device that comes back changed re-enumerates and this handle is dead. */
    virtual void resetPort() = 0;

    /** True when a kernel driver holds the interface, so that class requests to it are refused. */
    virtual bool kernelDriverActive (std::uint8_t interfaceNumber) = 0;
};

/** An arrival or a departure on the bus. */
struct HotplugEvent
{
    UsbDeviceEntry device;
    bool arrived = false;
};

/** Arrival and removal events of one bus, in the order they happened. */
class HotplugWatch
{
public:
    virtual ~HotplugWatch() = default;

    /** For wait(): no time limit, only an event or interrupt() ends the wait. */
    static constexpr std::chrono::milliseconds untilEvent{-1};

    /**
        Waits up to timeout (untilEvent: as long as it takes) for events and returns them.
        The first call also returns an arrival for every device that was attached when the
        watch was made. A wait may also end without events.
    */
    virtual std::vector<HotplugEvent> wait (std::chrono::milliseconds timeout) = 0;

    /** Makes a wait that runs, or the next one, return at once. Callable from any thread. */
    virtual void interrupt() = 0;
};

/**
    A USB bus: the devices attached to it, opening one of them, and its hot-plug events.
    The system's bus runs on libusb; emulated interfaces sit on a bus of their own.
    Every method may be called from any thread.
*/
class UsbBus
{
public:
    virtual ~UsbBus() = default;

    /** The attached devices as the system already knows them; opens nothing. Throws TransferError when the list can not
     * be had. */
    virtual std::vector<UsbDeviceEntry> list() = 0;

    /** Opens a listed device; nullptr when it is gone or may not be opened. */
    virtual std::unique_ptr<UsbDeviceHandle> open (const UsbDeviceEntry& device) = 0;

    /** Starts watching arrivals and departures; throws TransferError when the bus can not report them. */
    virtual std::unique_ptr<HotplugWatch> watch() = 0;

    /**
        The configuration of the last enumeration on this bus: opening searches only the
        devices it admitted. Shared by every backend on the bus.
    */
    std::optional<SorvikDeviceConf> enumerated() const
    {
        std::lock_guard lock (scopeMutex);
        return lastEnumerated;
    }

    void setEnumerated (const SorvikDeviceConf& conf)
    {
        std::lock_guard lock (scopeMutex);
        lastEnumerated = conf;
    }

private:
    mutable std::mutex scopeMutex;
    std::optional<SorvikDeviceConf> lastEnumerated;
};

/**
    The bus the program uses: the system's USB bus, or, when the environment variable
    TONVANE_EMULATE names models (for example "kordan6" or "kordan2,kordan6"), a bus with
    those emulated interfaces attached instead. Made on first use, kept until the end.
*/
std::shared_ptr<UsbBus> systemBus();

/**
    What a new start of the program (its relaunch after a firmware update) must find in
    its environment to meet systemBus() as it is now, as NAME=VALUE entries: with
    emulated interfaces, TONVANE_EMULATE naming them as they now are (the firmware they
    took, waiting in update mode or not), as interfaces on a real bus keep theirs while
    the program starts again. Nothing for the system's own bus, for an emulated bus
    without interfaces, or while systemBus() has not been made.
*/
std::vector<std::string> systemBusEnvironment();
} // namespace SRK
