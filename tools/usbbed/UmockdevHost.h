#pragma once

#include "device/emulated/EmulatedInterface.h"

#include <umockdev.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testing_support
{
/** One control transfer as it crossed the fake usbfs. */
struct WireTransfer
{
    SRK::SetupPacket setup;
    std::vector<std::uint8_t> data; // sent, or answered
};

/**
    Puts emulated interfaces into a umockdev test bed: each arrival adds a USB device
    (sysfs attributes, cached descriptors and a /dev node, with the "add" uevent), each
    departure removes it, and the device node's usbfs ioctls are answered by the
    interface, so the unmodified libusb and libudev code finds, watches, opens and
    talks to it. Every re-enumeration gets a new device number, as on a real bus.

    The process runs with umockdev's preload library (see joinTestBeds); so does a child
    that inherits its environment, which names the test bed's folder, and sees the
    interfaces as well.
*/
class UmockdevHost : private SRK::Emulated::Socket
{
public:
    /**
        Starts the process again with umockdev's preload library unless it already runs
        with it (added to LD_PRELOAD, which its children inherit); returns only then.
    */
    static void joinTestBeds (char** argv);

    UmockdevHost();
    ~UmockdevHost() override;

    void plugIn (std::shared_ptr<SRK::Emulated::EmulatedInterface> iface);
    /** Every control transfer so far, taken out of the log. */
    std::vector<WireTransfer> takeLog();

    struct Node;
    void record (const SRK::SetupPacket& setup, const std::uint8_t* data, int length);

private:
    void interfaceLeft (SRK::Emulated::EmulatedInterface& iface) override;
    void interfaceArrived (SRK::Emulated::EmulatedInterface& iface) override;

    struct Slot
    {
        std::shared_ptr<SRK::Emulated::EmulatedInterface> iface;
        int port = 0;
        std::string sysPath; // while attached
        std::shared_ptr<Node> node;
    };

    UMockdevTestbed* testbed;
    std::mutex mutex;
    std::vector<Slot> slots;
    std::vector<std::shared_ptr<Node>> nodes; // kept until the end: a client may still hold the old node open
    int nextDevnum = 2;
    std::mutex logMutex;
    std::vector<WireTransfer> log;
};
} // namespace testing_support
