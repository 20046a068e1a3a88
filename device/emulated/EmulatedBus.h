#pragma once

#include "../usb/UsbBus.h"
#include "EmulatedInterface.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace SRK::Emulated
{
/**
    A USB bus in the process, holding emulated interfaces. The backend, the device
    manager and the hot-plug detector see them as they see devices on the system's bus:
    listed, opened, answering on endpoint 0, arriving and leaving (also when they
    re-enumerate by themselves).
*/
class EmulatedBus : public UsbBus, private Socket
{
public:
    EmulatedBus() = default;
    ~EmulatedBus() override;

    /** Plugs an interface in; it arrives at once. */
    void plugIn (std::shared_ptr<EmulatedInterface> iface);
    /** Takes an interface off the bus for good (its cable pulled and put away). */
    void remove (const std::shared_ptr<EmulatedInterface>& iface);

    /** The interfaces on the bus, plugged in or with their cable pulled, in the order they came. */
    std::vector<std::shared_ptr<EmulatedInterface>> interfaces();

    /**
        The names of those interfaces as they are now, in that order, joined by ","
        (see EmulatedInterface::emulationName): makeInterfaces() of them makes the same
        interfaces again, with the same serial numbers.
    */
    std::string emulationNames();

    std::vector<UsbDeviceEntry> list() override;
    std::unique_ptr<UsbDeviceHandle> open (const UsbDeviceEntry& device) override;
    std::unique_ptr<HotplugWatch> watch() override;

    /** Requests that the interface never answers fail at once rather than after their time-out (fault storms). */
    void setInstantTimeouts (bool instant) { instantTimeouts->store (instant); }

    /**
        Builds the interfaces that a list of model names asks for: "kordan2", "kordan6", each
        optionally with "-update" (waiting in update mode) and "@1.0.6" (the firmware it runs); a
        Kordan 2 whose measurements fail or hang: "kordan2-too-loud", "kordan2-too-quiet",
        "kordan2-never-ends"; a Kordan 6 whose calibrations fail, hang or are ignored:
        "kordan6-no-signal", "kordan6-too-loud", "kordan6-unknown-status", "kordan6-never-ends",
        "kordan6-ignores-calibration"; either model, "-flash-stalls" after those and before
        "-update", with a flash that stalls a quarter into a firmware update until its cable is
        pulled (EmulatedInterface::stallFlash). Their flash takes its time, as the hardware's
        does: a firmware file goes in over seconds.
    */
    static std::vector<std::shared_ptr<EmulatedInterface>> makeInterfaces (const std::string& names,
                                                                           std::vector<std::string>& unknown);

    class Watch;

private:
    struct Slot
    {
        std::shared_ptr<EmulatedInterface> iface;
        std::string location; // of the attachment below
        std::uint64_t attachment = 0;
        bool announced = false; // its arrival was published to the watches, its departure not yet
    };

    void interfaceLeft (EmulatedInterface& iface) override;
    void interfaceArrived (EmulatedInterface& iface) override;
    /**
        Whether the slot's interface is on the bus at this moment. The list and open() read
        the interfaces themselves, so an interface that says it is attached is listed (and one
        that has left is not) before its hot-plug event is published; each attachment gets
        an address of its own.
    */
    bool present (Slot& slot);
    UsbDeviceEntry entryOf (const Slot& slot) const;
    void publish (const UsbDeviceEntry& entry, bool arrived);

    std::mutex mutex;
    std::vector<Slot> slots;
    std::vector<Watch*> watches;
    int nextAddress = 1;
    std::shared_ptr<std::atomic<bool>> instantTimeouts = std::make_shared<std::atomic<bool>> (false);
};
} // namespace SRK::Emulated
