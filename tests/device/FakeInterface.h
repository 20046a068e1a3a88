/*
 * Test doubles for the device layer. FakeBackend hands out its FakeEndpoint only while opened,
 * reports the test's device information, and records opens, firmware downloads and DFU resets
 * instead of doing them. FakeEndpoint serves every control transfer from memory under one mutex,
 * so a test thread may inspect it through peek, poke, writes and takeLog while a device thread
 * transfers. Faults come from three public hooks: failWhen stalls chosen requests, shortAnswer
 * truncates reads, and onWrite sees each stored memory write.
 */
#pragma once

#include "device/ControlTransfer.h"
#include "device/DeviceBackend.h"
#include "device/LocalUSBBackend.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace testing_support
{
/** One transfer as it crossed the bus. */
struct Transfer
{
    SRK::SetupPacket setup;
    std::vector<std::uint8_t> data; // what was sent, or what was answered
};

/**
    A minimal interface on endpoint 0: memory requests store and return one buffer per
    request value, clock requests keep a sample rate. Every transfer is logged; faults
    are injected per request.
*/
class FakeEndpoint : public SRK::ControlTransfer
{
public:
    /** Starts as an interface that speaks protocol version 1.0. */
    FakeEndpoint() { memoryFor (0x000A)[0] = 1; }

    // The timeout is ignored. The lock is held for the whole transfer, including the failWhen and
    // onWrite calls, so those hooks must not call peek, poke, writes or takeLog: std::mutex is not
    // recursive and would deadlock.
    int transfer (const SRK::SetupPacket& setup, std::uint8_t* data, std::chrono::milliseconds) override
    {
        std::lock_guard lock (mutex);
        // A stalled transfer throws before anything is stored or logged.
        if (failWhen && failWhen (setup))
            throw SRK::TransferError (SRK::TransferError::Kind::stall, "stall");

        int n = setup.length;
        // An index whose high byte is 0x33 selects memory; any other index is treated as the
        // clock's sample rate.
        const bool memory = (setup.index >> 8) == 0x33;
        if (setup.isDeviceToHost())
        {
            // The answer is zero-padded, so bytes past the stored 256, or past the rate's 4, read
            // as zero.
            std::vector<std::uint8_t> answer (setup.length, 0);
            if (memory)
            {
                auto& stored = memoryFor (setup.value);
                std::copy_n (stored.begin(), std::min (stored.size(), answer.size()), answer.begin());
            }
            else
            {
                // The rate is copied in host byte order; a 2-byte read gets its first two bytes.
                std::memcpy (answer.data(), &sampleRate, std::min<std::size_t> (4, answer.size()));
            }
            // Truncates the copied, logged and returned count: a 64-byte read with shortAnswer 10
            // returns 10.
            if (shortAnswer)
                n = std::min (n, *shortAnswer);
            std::copy_n (answer.begin(), n, data);
            log.push_back ({setup, {data, data + n}});
        }
        else
        {
            if (memory)
            {
                auto& stored = memoryFor (setup.value);
                // A write overwrites from offset 0; bytes past setup.length keep their old values.
                std::copy_n (data, setup.length, stored.begin());
                if (onWrite)
                    onWrite (setup.value, stored);
            }
            else
            {
                // Zeroed first, so any bytes a short write leaves out read as zero.
                sampleRate = 0;
                std::memcpy (&sampleRate, data, std::min<std::size_t> (4, setup.length));
            }
            log.push_back ({setup, {data, data + setup.length}});
        }
        return n;
    }

    /** The interface's memory behind one request value (256 bytes, zero at first). */
    std::vector<std::uint8_t>& memoryFor (std::uint16_t wValue)
    {
        // Creates the 256-byte buffer on first use. It takes no lock, so a test may call it
        // directly only while no other thread transfers.
        auto& m = memory[wValue];
        if (m.empty())
            m.assign (256, 0);
        return m;
    }

    template <typename T>
    void poke (std::uint16_t wValue, std::size_t offset, T value)
    {
        std::lock_guard lock (mutex);
        // offset plus sizeof(T) must stay within the 256 bytes; the value is stored in host byte
        // order.
        std::memcpy (memoryFor (wValue).data() + offset, &value, sizeof (T));
    }

    template <typename T>
    T peek (std::uint16_t wValue, std::size_t offset)
    {
        std::lock_guard lock (mutex);
        T value;
        std::memcpy (&value, memoryFor (wValue).data() + offset, sizeof (T));
        return value;
    }

    // Successful memory writes for one request value, in order; the log itself is left as it is.
    std::vector<Transfer> writes (std::uint16_t wValue)
    {
        std::lock_guard lock (mutex);
        std::vector<Transfer> out;
        for (auto& t : log)
            if (! t.setup.isDeviceToHost() && t.setup.value == wValue && (t.setup.index >> 8) == 0x33)
                out.push_back (t);
        return out;
    }

    std::vector<Transfer> takeLog()
    {
        std::lock_guard lock (mutex);
        // Returns the log and empties it, so a later call sees only newer transfers.
        return std::exchange (log, {});
    }

    std::mutex mutex;
    std::map<std::uint16_t, std::vector<std::uint8_t>> memory;
    std::vector<Transfer> log;
    std::uint32_t sampleRate = 48000;
    std::optional<int> shortAnswer;
    std::function<bool (const SRK::SetupPacket&)> failWhen;
    std::function<void (std::uint16_t, std::vector<std::uint8_t>&)> onWrite;
};

/** A backend over a FakeEndpoint, opened with the device information the test gives it. */
class FakeBackend : public SRK::LocalUSBSorvikDeviceBackend
{
public:
    // The default information is a value, not std::nullopt; a test gets a backend without
    // information only by assigning info.
    explicit FakeBackend (FakeEndpoint& e, SRK::SorvikDeviceInfo i = {})
        : endpoint (e)
        , info (std::move (i))
    {
    }

    // Ignores the ID; setting openResult to false makes every later open fail.
    bool open (const SRK::SorvikDeviceID&) override
    {
        ++opens;
        opened = openResult;
        return openResult;
    }
    bool close() override
    {
        opened = false;
        return true;
    }
    std::vector<SRK::SorvikDeviceID> enumerate (const SRK::SorvikDeviceConf&) override { return {}; }
    std::vector<SRK::SorvikDeviceID> detect (const SRK::SorvikDeviceConf&) override { return {}; }
    // Answers nothing while closed or when the test gave no information.
    std::optional<SRK::SorvikDeviceInfo> deviceInfo() override
    {
        if (! opened || ! info)
            return std::nullopt;
        return info;
    }
    // Records the image and reboot flag, then completes at once.
    int doFWDownload (const SRK::SorvikDeviceID&, const SRK::SorvikDeviceConf&, const std::vector<std::uint8_t>& image,
                      std::atomic<int>& progress, bool reboot) override
    {
        downloads.push_back ({image, reboot});
        progress = 100;
        return 0;
    }
    bool inDFU() const override { return info && info->inDFU; }
    bool dfuReset (bool toDfu) override
    {
        dfuResets.push_back (toDfu);
        return true;
    }

    FakeEndpoint& endpoint;
    std::optional<SRK::SorvikDeviceInfo> info;
    bool opened = false;
    bool openResult = true;
    int opens = 0;
    std::vector<std::pair<std::vector<std::uint8_t>, bool>> downloads;
    std::vector<bool> dfuResets;

protected:
    // A closed backend has no endpoint, so nothing can reach the interface after close.
    SRK::ControlTransfer* controlEndpoint() override { return opened ? &endpoint : nullptr; }
};
} // namespace testing_support
