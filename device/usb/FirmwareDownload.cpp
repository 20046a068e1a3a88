#include "FirmwareDownload.h"

#include "../Exceptions.h"
#include "DfuRequests.h"
#include "UsbDescriptors.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <thread>

namespace SRK::usb
{
namespace
{
    using namespace std::chrono_literals;

    // Failures found by the host; the device's own DFU status codes are positive.
    constexpr std::int32_t transferFailed = -1;
    constexpr std::int32_t notFoundInUpdateMode = -2;
    constexpr std::int32_t cannotDownload = -3;
    constexpr std::int32_t unexpectedState = -4;
    constexpr std::int32_t deviceTooSlow = -5; // still busy when the time for its phase ran out
    constexpr std::int32_t waitTooLong = -6;   // it asked for a longer pause than allowed
    constexpr std::int32_t notFoundAfterReset = -7;

    struct Candidate
    {
        std::unique_ptr<UsbDeviceHandle> handle;
        DfuInterface dfu;
        std::string serial;
    };

    long long seconds (std::chrono::milliseconds d)
    {
        return std::chrono::duration_cast<std::chrono::seconds> (d).count();
    }

    /** Of the candidates whose serial the wanted one begins, those with exactly that serial, when there are any. */
    void preferExactSerial (std::vector<Candidate>& found, const std::string& wanted)
    {
        const auto exact = [&] (const Candidate& c)
        { return c.serial.size() == wanted.size() && serialIdentifies (wanted, c.serial); };
        if (std::any_of (found.begin(), found.end(), exact))
            std::erase_if (found, [&] (const Candidate& c) { return ! exact (c); });
    }

    std::optional<DfuInterface> updateInterfaceOf (UsbDeviceHandle& h)
    {
        std::array<std::uint8_t, 1024> config{};
        const int n = h.transfer ({standardDeviceIn, getDescriptorRequest, configurationDescriptorType << 8, 0, 1024},
                                  config.data(), descriptorTimeout);
        return findDfuInterface (config.data(), static_cast<std::size_t> (std::max (n, 0)));
    }

    /** Every interface of the configuration whose update interface carries the serial. */
    std::vector<Candidate> candidates (UsbBus& bus, const std::string& serial, const SorvikDeviceConf& conf)
    {
        std::vector<Candidate> out;
        std::vector<UsbDeviceEntry> entries;
        try
        {
            entries = bus.list();
        }
        catch (const TransferError&)
        {
            return out;
        }
        for (const auto& e : entries)
        {
            if (! conf.matches (e.vendorId, e.productId))
                continue;
            auto h = bus.open (e);
            if (h == nullptr)
                continue;
            try
            {
                const auto d = readDeviceDescriptor (*h);
                const auto found = d.serialIndex == 0 ? std::nullopt : readString (*h, d.serialIndex);
                const auto dfu = updateInterfaceOf (*h);
                if (found && dfu && serialIdentifies (serial, *found))
                    out.push_back ({std::move (h), *dfu, *found});
            }
            catch (const TransferError&)
            {
            }
        }
        return out;
    }

    /** The DFU 1.1 download itself, on the worker thread. */
    class Download
    {
    public:
        Download (UsbBus& b, std::string s, SorvikDeviceConf c, const std::vector<std::uint8_t>& i, bool r,
                  const DownloadTiming& t)
            : bus (b)
            , serial (std::move (s))
            , conf (std::move (c))
            , image (i)
            , reboot (r)
            , timing (t)
        {
        }

        void run (Candidate target)
        {
            try
            {
                finish (transfer (std::move (target)));
            }
            catch (const TransferError&)
            {
                finish (transferFailed);
            }
        }

        std::atomic<std::uint32_t> done{0};
        std::atomic<bool> finished{false};
        std::atomic<std::int32_t> status{0};

    private:
        void finish (std::int32_t s)
        {
            status = s;
            finished = true;
        }

        std::int32_t transfer (Candidate target)
        {
            // An interface that can not be brought to dfuIDLE is reset and found again, once: if it
            // still can not be brought there then, the download fails.
            for (bool resetOnce = false;; resetOnce = true)
            {
                if (target.dfu.number != 0)
                {
                    // Still running its application: send it into update mode and find it again there.
                    dfu::host::switchMode (*target.handle, target.dfu.number, true);
                    target.handle.reset();
                    std::this_thread::sleep_for (timing.switchPause);
                    auto again = reappeared (Mode::update);
                    if (! again)
                        return notFoundInUpdateMode;
                    target = std::move (*again);
                }
                if (! target.dfu.canDownload())
                    return cannotDownload;
                device = std::move (target.handle);
                dfuFunction = target.dfu;

                const auto readiness = becomeIdle();
                if (readiness == Readiness::idle)
                    break;
                if (resetOnce)
                    return unexpectedState;

                spdlog::warn ("Firmware download: the interface is reset and looked for again.");
                resetDevice();
                std::this_thread::sleep_for (timing.switchPause);
                auto again = reappeared (Mode::either);
                if (! again)
                {
                    spdlog::error ("Firmware download: the interface did not come back after its reset.");
                    return notFoundAfterReset;
                }
                target = std::move (*again);
            }

            reboot = ! dfuFunction.willDetach();
            if (const auto s = sendImage(); s != 0)
                return s;
            if (const auto s = manifest(); s != 0)
                return s;
            if (reboot)
                resetDevice();
            return 0;
        }

        /** A USB reset of the port: a device that comes back changed has left, and its handle with it. */
        void resetDevice()
        {
            try
            {
                device->resetPort();
            }
            catch (const TransferError&)
            {
                // The device left during its reset.
            }
            device.reset();
        }

        enum class Mode
        {
            update,
            either,
        };

        /** Waits for exactly one interface with the serial to show up (in update mode, or in either mode). */
        std::optional<Candidate> reappeared (Mode mode)
        {
            const auto end = std::chrono::steady_clock::now() + timing.reappearLimit;
            for (;;)
            {
                auto found = candidates (bus, serial, conf);
                if (mode == Mode::update)
                    std::erase_if (found, [] (const Candidate& c) { return c.dfu.number != 0; });
                preferExactSerial (found, serial);
                if (found.size() == 1)
                    return std::move (found.front());
                const auto left = end - std::chrono::steady_clock::now();
                if (found.size() > 1 || left <= 0ms)
                    return std::nullopt;
                std::this_thread::sleep_for (std::min<std::chrono::steady_clock::duration> (100ms, left));
            }
        }

        dfu::host::StatusAnswer getStatus() { return dfu::host::getStatus (*device, dfuFunction.number); }

        /**
            Waits as long as the interface asked (bwPollTimeout: the least time it needs before
            the next status request), up to timing.longestPoll, and only while the phase's
            deadline allows. Returns 0, or the failure that ends the download.
        */
        std::int32_t pauseAsAsked (std::chrono::milliseconds poll, DownloadTiming::Clock::time_point deadline,
                                   std::chrono::milliseconds limit, const char* busyWith)
        {
            if (poll > timing.longestPoll)
            {
                spdlog::error ("Firmware download: the interface asked to wait {} s before its next status request; "
                               "at most {} s are allowed.",
                               seconds (poll), seconds (timing.longestPoll));
                return waitTooLong;
            }
            if (timing.now() + poll > deadline)
            {
                spdlog::error ("Firmware download: the interface stayed busy {} for more than {} s.", busyWith,
                               seconds (limit));
                return deviceTooSlow;
            }
            timing.wait (poll);
            return 0;
        }

        enum class Readiness
        {
            idle,
            needsReset, // it does not answer, or only a reset moves it on
        };

        /**
            Brings the interface to dfuIDLE from whatever state an earlier run (a crash, a pulled
            cable, another tool) left it in: dfuERROR is cleared, the idle states of a transfer are
            aborted, and a transfer under way is polled until it settles, within the time an
            installation may take. dfuMANIFEST-WAIT-RESET, a state of the application firmware and
            a status request that fails all need a reset.
        */
        Readiness becomeIdle()
        {
            const auto deadline = timing.now() + timing.manifestLimit;
            // Clearing and aborting each take the interface to dfuIDLE: one that keeps
            // leaving it again after a few of them is not going to settle.
            for (int requests = 0; requests < 4;)
            {
                dfu::host::StatusAnswer s;
                try
                {
                    s = getStatus();
                }
                catch (const TransferError& e)
                {
                    spdlog::warn ("Firmware download: the interface does not answer its status request ({}).",
                                  e.what());
                    return Readiness::needsReset;
                }
                try
                {
                    switch (s.state)
                    {
                        case dfu::dfuIdle: return Readiness::idle;
                        case dfu::error:
                            ++requests;
                            dfu::host::clearStatus (*device, dfuFunction.number);
                            break;
                        case dfu::downloadIdle:
                        case dfu::uploadIdle:
                            ++requests;
                            dfu::host::abort (*device, dfuFunction.number);
                            break;
                        case dfu::downloadSync:
                        case dfu::downloadBusy:
                        case dfu::manifestSync:
                        case dfu::manifest:
                            // Each status request moves a transfer under way on.
                            if (pauseAsAsked (s.poll, deadline, timing.manifestLimit, "finishing an earlier transfer"))
                                return Readiness::needsReset;
                            break;
                        default:
                            spdlog::warn ("Firmware download: the interface is in state {}, which only a reset leaves.",
                                          s.state);
                            return Readiness::needsReset;
                    }
                }
                catch (const TransferError&)
                {
                    // Refused: the next status tells where it stands.
                }
            }
            spdlog::warn ("Firmware download: the interface does not stay in dfuIDLE.");
            return Readiness::needsReset;
        }

        std::int32_t sendImage()
        {
            // A block is one control transfer: no longer than the interface takes, nor than the platform carries.
            const std::size_t blockSize = std::min<std::size_t> (
                dfuFunction.transferSize != 0 ? dfuFunction.transferSize : 1024, maxControlTransferLength);
            const auto deadline = timing.now() + timing.writeLimit;
            std::vector<std::uint8_t> block;
            std::uint16_t number = 0;
            for (std::size_t at = 0; at < image.size(); at += blockSize, ++number)
            {
                const auto n = std::min (blockSize, image.size() - at);
                block.assign (image.begin() + static_cast<long> (at), image.begin() + static_cast<long> (at + n));
                dfu::host::download (*device, dfuFunction.number, number, block.data(), static_cast<std::uint16_t> (n));
                dfu::host::StatusAnswer s{};
                do
                {
                    s = getStatus();
                    if (s.status != dfu::ok || s.state == dfu::error)
                        return s.status != dfu::ok ? s.status : unexpectedState;
                    if (const auto failed = pauseAsAsked (s.poll, deadline, timing.writeLimit, "writing the image"))
                        return failed;
                } while (s.state == dfu::downloadBusy || s.state == dfu::downloadSync);
                if (s.state != dfu::downloadIdle)
                    return unexpectedState;
                done = static_cast<std::uint32_t> (at + n);
            }
            return 0;
        }

        std::int32_t manifest()
        {
            dfu::host::download (*device, dfuFunction.number, 0, nullptr, 0);
            const auto deadline = timing.now() + timing.manifestLimit;
            // The status request after the empty block starts the installation: until the
            // interface has answered one in dfuMANIFEST, it has not taken the image.
            bool installing = false;
            for (;;)
            {
                dfu::host::StatusAnswer s{};
                try
                {
                    s = getStatus();
                }
                catch (const TransferError& e)
                {
                    // A device that detaches by itself may already be gone once it installs the image;
                    // one gone before then was unplugged.
                    return installing && e.kind == TransferError::Kind::noDevice && dfuFunction.willDetach()
                               ? 0
                               : transferFailed;
                }
                if (s.status != dfu::ok || s.state == dfu::error)
                    return s.status != dfu::ok ? s.status : unexpectedState;
                installing = installing || s.state == dfu::manifest;
                if (const auto failed = pauseAsAsked (s.poll, deadline, timing.manifestLimit, "installing the image"))
                    return failed;
                if (s.state == dfu::dfuIdle)
                    return 0;
                if ((s.state == dfu::manifest && ! dfuFunction.manifestationTolerant()) ||
                    s.state == dfu::manifestWaitReset)
                    return 0; // now it waits for the reset, or detaches by itself
                if (s.state != dfu::manifest && s.state != dfu::manifestSync)
                    return unexpectedState;
            }
        }

        UsbBus& bus;
        const std::string serial;
        const SorvikDeviceConf conf;
        const std::vector<std::uint8_t>& image;
        bool reboot;
        const DownloadTiming& timing;
        std::unique_ptr<UsbDeviceHandle> device;
        DfuInterface dfuFunction;
    };
} // namespace

bool serialIdentifies (const std::string& wanted, const std::string& found)
{
    if (wanted.empty() || found.size() < wanted.size())
        return false;
    return std::equal (
        wanted.begin(), wanted.end(), found.begin(),
        [] (char a, char b)
        { return std::toupper (static_cast<unsigned char> (a)) == std::toupper (static_cast<unsigned char> (b)); });
}

int downloadFirmware (UsbBus& bus, const SorvikDeviceID& id, const SorvikDeviceConf& conf,
                      const std::vector<std::uint8_t>& image, std::atomic<int>& progress, bool reboot,
                      const DownloadTiming& timing)
{
    progress.store (0, std::memory_order_release);
    if (image.empty())
        throw Exceptions::USBBackendException ("THESYCON: Firmware image is empty.");

    auto found = candidates (bus, id.serial, conf);
    preferExactSerial (found, id.serial);
    if (found.empty())
        throw Exceptions::USBBackendException ("THESYCON: Failed to find the device.");
    if (found.size() > 1)
        throw Exceptions::USBBackendException ("THESYCON: More than one device matches the firmware target.");

    Download download (bus, id.serial, conf, image, reboot, timing);
    std::thread worker ([&download, target = std::move (found.front())]() mutable
                        { download.run (std::move (target)); });

    const double total = static_cast<double> (image.size());
    bool succeeded = false;
    for (;;)
    {
        const bool finished = download.finished.load();
        progress.store (static_cast<int> (download.done.load() * 100.0 / total), std::memory_order_release);
        if (finished)
        {
            const auto status = download.status.load();
            succeeded = status == 0;
            if (succeeded)
                spdlog::info ("Firmware download succeeded with {:#x}", status);
            else
                spdlog::info ("Firmware download failed with {:#x}", status);
            break;
        }
        std::this_thread::sleep_for (timing.pollPeriod);
    }
    worker.join();

    if (! succeeded)
        throw Exceptions::USBBackendException ("THESYCON: FW download failed.");
    std::this_thread::sleep_for (timing.settleAfterSuccess);
    return 1;
}
} // namespace SRK::usb
