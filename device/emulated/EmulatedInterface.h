#pragma once

#include "../usb/UsbDescriptors.h"
#include "DfuFunction.h"
#include "Faults.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace SRK::Emulated
{
class EmulatedInterface;

/** What an emulated interface is plugged into: the bus that lists it and carries its transfers. */
class Socket
{
public:
    virtual ~Socket() = default;
    virtual void interfaceLeft (EmulatedInterface& iface) = 0;
    virtual void interfaceArrived (EmulatedInterface& iface) = 0;
};

/** What the interface shows of itself on the bus in its present mode. */
struct Identity
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t release = 0;
    std::string manufacturer;
    std::string product;
    std::string serial;
};

/** Makes a firmware image of size bytes that an emulated interface installs as version v. */
std::vector<std::uint8_t> firmwareImage (usb::FirmwareVersion v, std::size_t size);

/**
    One emulated USB interface of the maker, answering control transfers on endpoint 0
    as the hardware does: the standard requests with its descriptors and strings, the
    update interface (mode switch, DFU 1.1 in update mode) and, through the model, the
    audio-class requests of its application firmware. Re-enumeration (mode switches,
    the end of a firmware update, a port reset) takes the interface off its socket and
    brings it back changed, on a thread of its own, as a real device leaves and returns.

    Thread-safe: transfers may come from any thread.
*/
class EmulatedInterface
{
public:
    using Clock = std::chrono::steady_clock;

    virtual ~EmulatedInterface();

    EmulatedInterface (const EmulatedInterface&) = delete;
    EmulatedInterface& operator= (const EmulatedInterface&) = delete;

    /**
        One control transfer. data holds setup.length bytes. attachment is the one the
        host opened the interface under; a handle from before a re-enumeration finds
        the interface gone.
    */
    Reply transfer (const SetupPacket& setup, std::uint8_t* data, std::uint64_t attachment);

    /** A USB reset of the port, as the host sends it: the interface leaves the bus at once and comes back. */
    void resetPort (std::uint64_t attachment);

    Identity identity() const;
    /** The device descriptor followed by the active configuration, as the system caches them. */
    std::vector<std::uint8_t> descriptors() const;
    bool inUpdateMode() const;
    usb::FirmwareVersion firmware() const;
    /** The image the last firmware update installed. */
    std::vector<std::uint8_t> installedImage() const;

    /**
        The interface as TONVANE_EMULATE names it, as it is now: its model with how its
        measurements end, "-update" while it waits in its update mode, and "@" with the
        firmware it runs ("kordan6-too-loud@2.4.0", "kordan2-update@1.0.6"), and
        "-flash-stalls" before the mode where its flash stalls. Its cable is
        not part of it. A program started with these names meets the interface as this one
        left it, as a real interface keeps its firmware and its mode while the program
        starts again.
    */
    std::string emulationName() const;

    /** Whether it is on the bus now: its cable in, and not away re-enumerating. */
    bool attached() const;
    /**
        Whether its cable is in: from plugInto() or plugBackIn() until unplug() (or a fault
        that unplugs it). An interface away re-enumerating has its cable in all the while; one
        whose cable is pulled meanwhile does not come back.
    */
    bool cableIn() const;
    /** Whether a re-enumeration has been launched and has not ended: it may be off the bus for it. */
    bool reenumerating() const;
    /** Counts arrivals on the bus: every re-enumeration makes a new attachment. */
    std::uint64_t attachment() const;
    /** The attachment the interface is on the bus under right now; nothing while it is off the bus. */
    std::optional<std::uint64_t> currentAttachment() const;
    std::uint64_t requestCount() const noexcept { return requests.load(); }

    /**
        Plugs the interface into a socket; it arrives at once. Its worker, which re-enumerates
        it, is made now: throws std::system_error where the system makes no thread.
    */
    void plugInto (Socket& socket);
    /** The cable is pulled: the interface leaves the bus, and stays off it until the cable is put back. */
    void unplug();
    /** The cable is put back: the interface powers up again. Nothing while it is in. */
    void plugBackIn();
    /** Forgets the socket; no further arrivals or departures are reported. */
    void disconnect();

    /** The kernel's audio driver claims the audio interfaces: class requests to them are refused. */
    void setKernelAudioDriverBound (bool bound);
    bool kernelDriverBound (std::uint8_t interfaceNumber) const;

    /** The next firmware update fails when this block is written; the one after it goes through. */
    void failDownloadAtBlock (int block, dfu::Status status = dfu::errWrite);
    /** The update interface stops answering, as a device whose firmware has locked up, until it is reset or powered on
     * again. */
    void stopAnsweringUntilReset();
    /** The firmware update never gets past this block: the device stays busy writing it. */
    void hangDownloadAtBlock (int block);
    /**
        Its flash stalls in every firmware update once stalledBlock blocks are in (16 KiB of
        blocks of 1 KiB, a quarter of the firmware files the project's tool makes): the
        device stays busy writing the next one until its cable is pulled. A user's pull
        then comes during the transfer whenever it is made. Named "-flash-stalls".
    */
    void stallFlash();
    static constexpr int stalledBlock = 16;
    /** The firmware update never ends: the device stays busy installing the image. */
    void hangInManifestation();
    /** Changes what the update interface declares (block size, attributes) and how long it stays busy. */
    void setUpdateFunction (DfuFunction::Settings settings);
    /** The update interface takes as long to write each block as a flash writing this many bytes a second does. */
    void setWriteRate (int bytesPerSecond);

    /** Replaces the clock (tests step time by hand). */
    void setClock (std::function<Clock::time_point()> clock);

    Faults faults;

    struct Timing
    {
        std::chrono::milliseconds leave{20};     // from the request to leaving the bus
        std::chrono::milliseconds comeBack{150}; // from leaving to arriving changed
    };
    /** Set before the interface is plugged in. */
    Timing timing;

    static constexpr std::uint8_t audioControlInterface = 1;
    static constexpr std::uint8_t runtimeUpdateInterface = 4;
    /** wDetachTimeOut: how long after DFU_DETACH a USB reset still enters update mode. */
    static constexpr std::chrono::milliseconds detachTimeout{1000};

protected:
    EmulatedInterface (usb::FirmwareVersion firmware, bool updateMode, DfuFunction::Settings dfuSettings);

    /** Every derived destructor calls this first: no re-enumeration may run into a half-destroyed model. */
    void stopWorker();

    // The model's side; all are called with the lock held.
    virtual Identity identityIn (bool updateMode) const = 0;
    /** A class request of the application firmware (audio control interface or streaming endpoint). */
    virtual Reply applicationRequest (const SetupPacket& setup, std::uint8_t* data) = 0;
    /** 1 or 2: the USB Audio Class version the application firmware speaks. */
    virtual int audioClassVersion() const = 0;
    /** New firmware was installed; firmware() already gives its version. */
    virtual void firmwareChanged() {}
    /** The model's part of emulationName(): "kordan2", "kordan6-no-signal". */
    virtual std::string modelName() const = 0;
    /**
        The cable was put back and the interface, powered over it, starts again: the model
        drops what a power cycle loses (a measurement under way, its live status) and keeps
        what it stores.
    */
    virtual void poweredUp() {}

    /** The interface leaves the bus after the running transfer, applies change and comes back. */
    void reenumerate (std::function<void()> change);
    Clock::time_point now() const;
    /** Seconds on the interface's clock since it was made or given its clock: the time of its programme levels. */
    double programmeSeconds() const;
    static Reply copyAnswer (const std::uint8_t* bytes, std::size_t size, std::uint8_t* data, std::uint16_t length);

    mutable std::mutex mutex;
    usb::FirmwareVersion fw;
    bool updateMode;

private:
    Reply handle (const SetupPacket& setup, std::uint8_t* data);
    Reply standardRequest (const SetupPacket& setup, std::uint8_t* data);
    Reply updateInterfaceRequest (const SetupPacket& setup, std::uint8_t* data);
    std::vector<std::uint8_t> deviceDescriptor() const;
    std::vector<std::uint8_t> configuration() const;
    std::vector<std::uint8_t> dfuDescriptors (std::uint8_t interfaceNumber, std::uint8_t protocol) const;
    std::vector<std::uint8_t> audioDescriptors() const;
    void installFirmware();
    /** A DFU_DETACH is pending: a USB reset now enters update mode. */
    bool detaching() const;
    void enterUpdateMode();
    /** Starts again in update mode after a USB reset or a power-on. */
    void startInUpdateMode();
    void leave();
    /** Onto the bus, where its cable is in and it is not there already. */
    void arrive();
    void notify (bool arrived);
    /** Ends the worker's pause of a re-enumeration under way: the interface has lost its power. */
    void tellWorkerTheCableIsOut();
    void launchReenumeration (std::function<void()> change);
    /** The worker's life: each re-enumeration launched, one after the other, until it stops. */
    void reenumerateInTurn();

    DfuFunction dfuFunction;
    std::vector<std::uint8_t> installed;
    bool audioDriverBound = false;
    bool flashStalls = false;
    std::optional<Clock::time_point> detachUntil;
    bool isAttached = false;
    bool cable = false;
    std::uint64_t attachmentCount = 0;
    std::atomic<std::uint64_t> requests{0};
    std::function<Clock::time_point()> clock;
    Clock::time_point epoch;

    Socket* socket = nullptr;
    std::function<void()> pendingChange;
    bool reenumerationPending = false;
    std::mutex launchMutex;
    mutable std::mutex workerMutex;
    std::condition_variable workerWake;
    bool stopping = false;
    bool cablePulled = false;                  // told to the worker, which then brings nothing back
    bool inTurn = false;                       // the worker runs a re-enumeration
    std::deque<std::function<void()>> changes; // launched, waiting for the worker
    std::thread worker;                        // from plugInto() to stopWorker()
};
} // namespace SRK::Emulated
