/*
 * Serves emulated interfaces to programs running under umockdev's preload library, as fake usbfs
 * device nodes with matching udev records. UmockdevHost keeps one slot per plugged interface. When
 * an interface reports that it arrived, interfaceArrived gives it a fresh device number, a Node
 * that answers the node's ioctls, and a sysfs record. interfaceLeft fails the node's in-flight
 * URBs and removes the record. Each Node passes control transfers to the interface, logs them
 * through the host's record, and queues the finished URBs per open file for reaping. joinTestBeds
 * has to run before a host is built, because the constructor throws outside the mock environment.
 */
#include "UmockdevHost.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <thread>

namespace testing_support
{
using SRK::Emulated::Reply;

namespace
{
    // Writes two uppercase digits per byte, high nibble first: {0x12, 0xAB} gives "12AB".
    std::string hex (const std::vector<std::uint8_t>& bytes)
    {
        static const char* digits = "0123456789ABCDEF";
        std::string s;
        for (auto b : bytes)
        {
            s.push_back (digits[b >> 4]);
            s.push_back (digits[b & 15]);
        }
        return s;
    }

    // Formats one value into a 16-byte buffer, which snprintf truncates if the output is longer:
    // ("%03u", 7) gives "007".
    std::string format (const char* pattern, unsigned value)
    {
        char buffer[16];
        std::snprintf (buffer, sizeof buffer, pattern, value);
        return buffer;
    }
} // namespace

/** The fake usbfs of one device node: one attachment of one interface. */
struct UmockdevHost::Node
{
    std::shared_ptr<SRK::Emulated::EmulatedInterface> iface;
    // The interface's attachment at arrival. submit answers ENODEV once the interface's current
    // attachment differs, so a node left over from an earlier plug stops serving.
    std::uint64_t attachment = 0;
    std::string devnode;
    UMockdevIoctlBase* handler = nullptr;
    UmockdevHost* host = nullptr;

    // Every open file of the node reaps only its own URBs.
    struct InFlight
    {
        UMockdevIoctlClient* client;
        UMockdevIoctlData* urb;
    };

    // Guards gone, done and pending. submit holds it only for its checks and the completion, not
    // while transfer runs or sleeps.
    std::mutex mutex;
    bool gone = false;
    // Finished URBs per open file, in order of completion. Each holds the reference taken in
    // submit until reap or onClientVanished drops it.
    std::map<UMockdevIoctlClient*, std::deque<UMockdevIoctlData*>> done;
    // URBs whose reply was a timeout. They stay here until discard, vanish or the client's closing
    // ends them.
    std::deque<InFlight> pending;

    // Writes status and length into the URB and queues it for that client to reap. The caller must
    // hold mutex.
    void complete (UMockdevIoctlClient* client, UMockdevIoctlData* urbData, int status, int length)
    {
        auto* urb = reinterpret_cast<usbdevfs_urb*> (urbData->data);
        urb->status = status;
        urb->actual_length = length;
        done[client].push_back (urbData);
    }

    /** The device left: what is still in flight ends with the error of a vanished device. */
    void vanish()
    {
        std::lock_guard lock (mutex);
        gone = true;
        for (const auto& p : pending)
            complete (p.client, p.urb, -ESHUTDOWN, 0);
        pending.clear();
    }

    // Drops the references of the closing client's finished and pending URBs, so nothing is left
    // queued for a file that no longer exists.
    static void onClientVanished (UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
    {
        auto& node = *static_cast<Node*> (self);
        std::lock_guard lock (node.mutex);
        if (const auto it = node.done.find (client); it != node.done.end())
        {
            for (auto* urb : it->second)
                g_object_unref (urb);
            node.done.erase (it);
        }
        std::erase_if (node.pending,
                       [client] (const InFlight& p)
                       {
                           if (p.client != client)
                               return false;
                           g_object_unref (p.urb);
                           return true;
                       });
    }

    // Refuses only class requests (type bits 0x20). For an interface recipient, the interface
    // number is the low byte of wIndex: requestType 0x21 with index 0x0002 checks interface 2. An
    // endpoint recipient checks interface 1. Vendor and standard requests always pass.
    bool refusedByAudioDriver (const SRK::SetupPacket& s) const
    {
        const auto type = s.requestType & 0x60;
        const auto recipient = s.requestType & 0x1F;
        if (type != 0x20)
            return false;
        if (recipient == 1)
            return iface->kernelDriverBound (static_cast<std::uint8_t> (s.index & 0xFF));
        return recipient == 2 && iface->kernelDriverBound (1);
    }

    void submit (UMockdevIoctlClient* client, UMockdevIoctlData* arg, gsize size)
    {
        UMockdevIoctlData* urbData = umockdev_ioctl_data_resolve (arg, 0, size, nullptr);
        auto* urb = reinterpret_cast<usbdevfs_urb*> (urbData->data);
        UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve (urbData, offsetof (usbdevfs_urb, buffer),
                                                                 static_cast<gsize> (urb->buffer_length), nullptr);
        urb = reinterpret_cast<usbdevfs_urb*> (urbData->data);
        {
            std::lock_guard lock (mutex);
            // A node from an earlier attachment, or a device that has left, answers ENODEV.
            if (gone || ! iface->attached() || iface->attachment() != attachment)
            {
                umockdev_ioctl_client_complete (client, -1, ENODEV);
                return;
            }
        }
        // Only control URBs are served, and their buffer must hold the 8-byte setup packet. The
        // data stage follows at bytes + 8.
        if (buffer == nullptr || urb->type != USBDEVFS_URB_TYPE_CONTROL || urb->buffer_length < 8)
        {
            umockdev_ioctl_client_complete (client, -1, EINVAL);
            return;
        }

        auto* bytes = buffer->data;
        // The fields are little-endian: bytes 0x34 and 0x12 give 0x1234.
        const SRK::SetupPacket setup{bytes[0], bytes[1], static_cast<std::uint16_t> (bytes[2] | bytes[3] << 8),
                                     static_cast<std::uint16_t> (bytes[4] | bytes[5] << 8),
                                     static_cast<std::uint16_t> (bytes[6] | bytes[7] << 8)};
        if (refusedByAudioDriver (setup))
        {
            // The kernel refuses to claim an interface that its audio driver holds.
            umockdev_ioctl_client_complete (client, -1, EBUSY);
            return;
        }

        // The reply's latency is spent in this ioctl call, before the URB completes.
        const auto reply = iface->transfer (setup, bytes + 8, attachment);
        if (reply.latency.count() > 0)
            std::this_thread::sleep_for (reply.latency);
        // For device-to-host transfers only the bytes actually returned are logged, and none
        // unless the reply is done. Host-to-device transfers log the setup's full length.
        host->record (setup, bytes + 8,
                      setup.isDeviceToHost() ? (reply.kind == Reply::Kind::done ? reply.count : 0) : setup.length);

        // Keeps the URB alive in done or pending until reap, discard or the client's closing. The
        // submit ioctl itself succeeds for every reply kind; stall, error and unplug show up only
        // in the reaped URB's status.
        g_object_ref (urbData);
        std::lock_guard lock (mutex);
        switch (reply.kind)
        {
            case Reply::Kind::done: complete (client, urbData, 0, reply.count); break;
            case Reply::Kind::stall: complete (client, urbData, -EPIPE, 0); break;
            case Reply::Kind::error: complete (client, urbData, -EPROTO, 0); break;
            case Reply::Kind::unplugged: complete (client, urbData, -ESHUTDOWN, 0); break;
            case Reply::Kind::timeout: pending.push_back ({client, urbData}); break;
        }
        umockdev_ioctl_client_complete (client, 0, 0);
    }

    // Serves both the blocking and the non-blocking reap the same way, without waiting. With
    // nothing finished it answers EAGAIN, or ENODEV once the device is gone. Otherwise it writes
    // the oldest URB's pointer into the caller's argument.
    void reap (UMockdevIoctlClient* client, UMockdevIoctlData* arg, gsize size)
    {
        std::lock_guard lock (mutex);
        auto& mine = done[client];
        if (mine.empty())
        {
            umockdev_ioctl_client_complete (client, -1, gone ? ENODEV : EAGAIN);
            return;
        }
        UMockdevIoctlData* out = umockdev_ioctl_data_resolve (arg, 0, size, nullptr);
        UMockdevIoctlData* urbData = mine.front();
        mine.pop_front();
        umockdev_ioctl_data_set_ptr (out, 0, urbData);
        umockdev_ioctl_client_complete (client, 0, 0);
        g_object_unref (urbData);
    }

    // Finds a pending URB by client and by its address in the client's memory. The URB then
    // completes with -ENOENT and becomes reapable. An URB that is not pending gives EINVAL.
    void discard (UMockdevIoctlClient* client, UMockdevIoctlData* arg)
    {
        std::lock_guard lock (mutex);
        const gulong address = *reinterpret_cast<gulong*> (arg->data);
        const auto it =
            std::find_if (pending.begin(), pending.end(),
                          [&] (const InFlight& p) { return p.client == client && p.urb->client_addr == address; });
        if (it == pending.end())
        {
            umockdev_ioctl_client_complete (client, -1, EINVAL);
            return;
        }
        complete (client, it->urb, -ENOENT, 0);
        pending.erase (it);
        umockdev_ioctl_client_complete (client, 0, 0);
    }

    static gboolean onIoctl (UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
    {
        auto& node = *static_cast<Node*> (self);
        const gulong request = umockdev_ioctl_client_get_request (client);
        UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg (client);
        // The argument's size is taken from the size field encoded in the request number.
        const gsize size = (request >> _IOC_SIZESHIFT) & ((1u << _IOC_SIZEBITS) - 1);
        switch (request)
        {
            case USBDEVFS_GET_CAPABILITIES:
                *reinterpret_cast<guint32*> (umockdev_ioctl_data_resolve (arg, 0, size, nullptr)->data) =
                    USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                    USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
                umockdev_ioctl_client_complete (client, 0, 0);
                return TRUE;
            // Names snd-usb-audio for an interface the emulated kernel driver holds, and ENODATA
            // for any other.
            case USBDEVFS_GETDRIVER:
            {
                auto* d =
                    reinterpret_cast<usbdevfs_getdriver*> (umockdev_ioctl_data_resolve (arg, 0, size, nullptr)->data);
                if (! node.iface->kernelDriverBound (static_cast<std::uint8_t> (d->interface)))
                {
                    umockdev_ioctl_client_complete (client, -1, ENODATA);
                    return TRUE;
                }
                std::strncpy (d->driver, "snd-usb-audio", sizeof d->driver);
                umockdev_ioctl_client_complete (client, 0, 0);
                return TRUE;
            }
            case USBDEVFS_CLAIMINTERFACE:
            {
                const auto number =
                    *reinterpret_cast<unsigned*> (umockdev_ioctl_data_resolve (arg, 0, size, nullptr)->data);
                const bool busy = node.iface->kernelDriverBound (static_cast<std::uint8_t> (number));
                umockdev_ioctl_client_complete (client, busy ? -1 : 0, busy ? EBUSY : 0);
                return TRUE;
            }
            // These succeed without touching the interface.
            case USBDEVFS_RELEASEINTERFACE:
            case USBDEVFS_SETINTERFACE:
            case USBDEVFS_CLEAR_HALT: umockdev_ioctl_client_complete (client, 0, 0); return TRUE;
            // Resets the port for this node's attachment.
            case USBDEVFS_RESET:
                node.iface->resetPort (node.attachment);
                umockdev_ioctl_client_complete (client, 0, 0);
                return TRUE;
            case USBDEVFS_SUBMITURB: node.submit (client, arg, size); return TRUE;
            case USBDEVFS_REAPURB:
            case USBDEVFS_REAPURBNDELAY: node.reap (client, arg, size); return TRUE;
            case USBDEVFS_DISCARDURB: node.discard (client, arg); return TRUE;
            // Requests not listed above answer ENOTTY.
            default: umockdev_ioctl_client_complete (client, -1, ENOTTY); return TRUE;
        }
    }
};

// If LD_PRELOAD already names the preload library, returns. Otherwise it puts the library first
// and re-runs this executable with the same arguments: "libfoo.so" becomes
// "libumockdev-preload.so.0:libfoo.so". It returns only in the first case; if execv fails, the
// process exits with 1.
void UmockdevHost::joinTestBeds (char** argv)
{
    const char* preload = std::getenv ("LD_PRELOAD");
    if (preload != nullptr && std::strstr (preload, "libumockdev-preload") != nullptr)
        return;
    std::string value = "libumockdev-preload.so.0";
    if (preload != nullptr && *preload != '\0')
        value += std::string (":") + preload;
    setenv ("LD_PRELOAD", value.c_str(), 1);
    execv ("/proc/self/exe", argv);
    std::perror ("restarting under umockdev");
    std::exit (1);
}

UmockdevHost::UmockdevHost()
    : testbed (umockdev_testbed_new())
{
    if (! umockdev_in_mock_environment())
        throw std::runtime_error ("not running with umockdev's preload library");
}

// The interfaces are copied under the lock and disconnected after it is released; interfaceLeft
// takes that same mutex. The ioctl handlers of every node are detached, including nodes whose
// devices have left.
UmockdevHost::~UmockdevHost()
{
    std::vector<std::shared_ptr<SRK::Emulated::EmulatedInterface>> all;
    {
        std::lock_guard lock (mutex);
        for (auto& s : slots)
            all.push_back (s.iface);
    }
    for (auto& i : all)
        i->disconnect();
    for (auto& n : nodes)
    {
        umockdev_testbed_detach_ioctl (testbed, n->devnode.c_str(), nullptr);
        g_object_unref (n->handler);
    }
    g_object_unref (testbed);
}

// Ports count from 1 in plugging order. A slot has no node or sysPath until interfaceArrived.
void UmockdevHost::plugIn (std::shared_ptr<SRK::Emulated::EmulatedInterface> iface)
{
    {
        std::lock_guard lock (mutex);
        slots.push_back ({iface, static_cast<int> (slots.size()) + 1, {}, nullptr});
    }
    iface->plugInto (*this);
}

// Interfaces that were never plugged in are ignored. Every arrival takes a new device number, so a
// re-plugged interface gets a new node path.
void UmockdevHost::interfaceArrived (SRK::Emulated::EmulatedInterface& iface)
{
    std::lock_guard lock (mutex);
    const auto slot =
        std::find_if (slots.begin(), slots.end(), [&] (const Slot& s) { return s.iface.get() == &iface; });
    if (slot == slots.end())
        return;

    const unsigned devnum = static_cast<unsigned> (nextDevnum++);
    auto node = std::make_shared<Node>();
    node->iface = slot->iface;
    node->attachment = iface.attachment();
    // Device number 3 gives "/dev/bus/usb/001/003", with dev 189:2 below.
    node->devnode = "/dev/bus/usb/001/" + format ("%03u", devnum);
    node->host = this;
    node->handler = umockdev_ioctl_base_new();
    g_signal_connect (node->handler, "handle-ioctl", G_CALLBACK (&Node::onIoctl), node.get());
    g_signal_connect (node->handler, "client-vanished", G_CALLBACK (&Node::onClientVanished), node.get());
    umockdev_testbed_attach_ioctl (testbed, node->devnode.c_str(), node->handler, nullptr);

    const auto id = iface.identity();
    const auto descriptors = hex (iface.descriptors());
    std::string d;
    // The record is in the form umockdev_testbed_add_from_string reads: P gives the sysfs path, N
    // the device node and its contents, E the udev properties, A the sysfs attributes, and H a
    // binary attribute in hex.
    d += "P: /devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string (slot->port) + "\n";
    d += "N: bus/usb/001/" + format ("%03u", devnum) + "=" + descriptors + "\n";
    d += "E: DEVNAME=" + node->devnode + "\nE: DEVTYPE=usb_device\nE: DRIVER=usb\nE: SUBSYSTEM=usb\n";
    d += "E: PRODUCT=" + format ("%x", id.vendorId) + "/" + format ("%x", id.productId) + "/" +
         format ("%x", id.release) + "\n";
    d += "E: BUSNUM=001\nE: DEVNUM=" + format ("%03u", devnum) +
         "\nE: MAJOR=189\nE: MINOR=" + std::to_string (devnum - 1) + "\n";
    d += "A: busnum=1\nA: devnum=" + std::to_string (devnum) + "\nA: dev=189:" + std::to_string (devnum - 1) +
         "\nA: speed=480\n";
    d += "A: idVendor=" + format ("%04x", id.vendorId) + "\nA: idProduct=" + format ("%04x", id.productId) + "\n";
    d += "A: bcdDevice=" + format ("%04x", id.release) + "\nA: bConfigurationValue=1\nA: bNumConfigurations=1\n";
    d += "A: manufacturer=" + id.manufacturer + "\nA: product=" + id.product + "\n";
    if (! id.serial.empty())
        d += "A: serial=" + id.serial + "\n";
    d += "H: descriptors=" + descriptors + "\n";

    GError* error = nullptr;
    if (! umockdev_testbed_add_from_string (testbed, d.c_str(), &error))
        throw std::runtime_error (error != nullptr ? error->message : "umockdev_testbed_add_from_string failed");
    // interfaceLeft uses sysPath both to find the record and to tell whether the interface is
    // present. nodes keeps every node so the destructor can detach it.
    slot->sysPath = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string (slot->port);
    slot->node = node;
    nodes.push_back (node);
}

// A slot that is unknown, or that has already left (its sysPath is empty), is ignored, so a second
// leave does nothing. In-flight URBs fail before the remove event is sent.
void UmockdevHost::interfaceLeft (SRK::Emulated::EmulatedInterface& iface)
{
    std::lock_guard lock (mutex);
    const auto slot =
        std::find_if (slots.begin(), slots.end(), [&] (const Slot& s) { return s.iface.get() == &iface; });
    if (slot == slots.end() || slot->sysPath.empty())
        return;
    slot->node->vanish();
    umockdev_testbed_uevent (testbed, slot->sysPath.c_str(), "remove");
    umockdev_testbed_remove_device (testbed, slot->sysPath.c_str());
    slot->sysPath.clear();
    slot->node = nullptr;
}

void UmockdevHost::record (const SRK::SetupPacket& setup, const std::uint8_t* data, int length)
{
    std::lock_guard lock (logMutex);
    // A negative length logs no bytes.
    log.push_back ({setup, std::vector<std::uint8_t> (data, data + std::max (length, 0))});
}

// Returns the log and leaves it empty, so each call sees only the transfers made since the last
// one.
std::vector<WireTransfer> UmockdevHost::takeLog()
{
    std::lock_guard lock (logMutex);
    return std::exchange (log, {});
}
} // namespace testing_support
