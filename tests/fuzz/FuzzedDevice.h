#pragma once

#include "device/usb/UsbBus.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

namespace fuzzing
{
/** The fuzzer's bytes, handed out in order; once they run out, every answer fails. */
class Bytes
{
public:
    Bytes (const std::uint8_t* d, std::size_t n)
        : data (d)
        , size (n)
    {
    }

    bool empty() const noexcept { return at >= size; }
    std::uint8_t next() noexcept { return empty() ? 0 : data[at++]; }

    /** Copies up to n bytes into out; returns how many there were. */
    std::size_t take (std::uint8_t* out, std::size_t n) noexcept
    {
        const auto count = std::min (n, size - std::min (at, size));
        std::memcpy (out, data + at, count);
        at += count;
        return count;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

/** Throws what the bus reports for a transfer that fails, chosen by a byte; false when the transfer goes through. */
inline bool fails (std::uint8_t how)
{
    switch (how % 16)
    {
        case 0: throw SRK::TransferError (SRK::TransferError::Kind::stall, "stall");
        case 1: throw SRK::TransferError (SRK::TransferError::Kind::timeout, "timeout");
        case 2: throw SRK::TransferError (SRK::TransferError::Kind::io, "io");
        default: return false;
    }
}

/** One device on a bus of its own that answers every request with the fuzzer's bytes. */
class FuzzedDevice : public SRK::UsbDeviceHandle
{
public:
    explicit FuzzedDevice (Bytes& b)
        : bytes (b)
    {
    }

    int transfer (const SRK::SetupPacket& setup, std::uint8_t* data, std::chrono::milliseconds) override
    {
        if (bytes.empty())
            throw SRK::TransferError (SRK::TransferError::Kind::noDevice, "gone");
        fails (bytes.next());
        if (! setup.isDeviceToHost())
            return setup.length;
        const auto wanted = std::min<std::size_t> (setup.length, bytes.next() | bytes.next() << 8);
        return static_cast<int> (bytes.take (data, wanted));
    }

    void resetPort() override {}
    bool kernelDriverActive (std::uint8_t) override { return false; }

private:
    Bytes& bytes;
};

/** A bus holding one device of the given ids, opened as a handle of the test's making. */
template <typename Handle>
class OneDeviceBus : public SRK::UsbBus
{
public:
    OneDeviceBus (SRK::UsbDeviceEntry e, std::function<std::unique_ptr<Handle>()> make)
        : entry (std::move (e))
        , makeHandle (std::move (make))
    {
    }

    std::vector<SRK::UsbDeviceEntry> list() override { return {entry}; }
    std::unique_ptr<SRK::UsbDeviceHandle> open (const SRK::UsbDeviceEntry&) override { return makeHandle(); }
    std::unique_ptr<SRK::HotplugWatch> watch() override
    {
        throw SRK::TransferError (SRK::TransferError::Kind::io, "no hot-plug");
    }

private:
    SRK::UsbDeviceEntry entry;
    std::function<std::unique_ptr<Handle>()> makeHandle;
};
} // namespace fuzzing
