/*
 * Runs the hot-plug watch of one bus on its own thread and turns its events into callbacks for
 * matching devices that have a serial. start() blocks until that thread has either reported the
 * current devices or failed to get a watch. stop() raises a flag, interrupts the watch's wait and
 * then joins. The mutex guards the flags and the watch pointer that the two threads share.
 */
#include "SorvikDeviceDetectorThread.h"

#include <spdlog/spdlog.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace SRK
{
class SorvikDeviceDetectorThread::Impl
{
public:
    Impl (SorvikDeviceConf c, Callback cb, std::shared_ptr<UsbBus> b)
        : conf (std::move (c))
        , callback (std::move (cb))
        , bus (std::move (b))
    {
    }

    void start()
    {
        thread = std::thread ([this] { notifySetup(); });
        std::unique_lock lock (mutex);
        // Waiting for started or failed lets the constructor return only after the first report,
        // and keeps it from hanging when watching cannot begin.
        settled.wait (lock, [this] { return started || failed; });
    }

    void stop()
    {
        {
            std::lock_guard lock (mutex);
            stopRequested = true;
            // watch is null until the first report is done; a stop before then is caught by the
            // loop's flag check before its first wait.
            if (watch)
                watch->interrupt();
        }
        if (thread.joinable())
            thread.join();
    }

    bool isRunning() const
    {
        std::lock_guard lock (mutex);
        return started && ! failed;
    }

private:
    void notifySetup()
    {
        std::unique_ptr<HotplugWatch> w;
        try
        {
            w = bus->watch();
        }
        catch (const std::exception& e)
        {
            spdlog::error ("USB hot-plug detection could not be started: {}", e.what());
            std::lock_guard lock (mutex);
            failed = true;
            settled.notify_all();
            return;
        }

        // A zero wait collects what is pending without sleeping; the watch is published only
        // afterwards, so stop() cannot interrupt this first report.
        report (w->wait (std::chrono::milliseconds (0)));
        {
            std::lock_guard lock (mutex);
            watch = w.get();
            started = true;
            settled.notify_all();
        }

        for (;;)
        {
            {
                std::lock_guard lock (mutex);
                if (stopRequested)
                    break;
            }
            // Sleeps until the bus reports something or stop() interrupts it: nothing polls.
            report (w->wait (HotplugWatch::untilEvent));
        }

        std::lock_guard lock (mutex);
        // Cleared under the lock before w is destroyed at return, so stop() never interrupts a
        // destroyed watch.
        watch = nullptr;
    }

    void report (const std::vector<HotplugEvent>& events)
    {
        for (const auto& e : events)
        {
            // A device whose serial number the system could not read is never reported.
            if (! e.device.serial || ! conf.matches (e.device.vendorId, e.device.productId))
                continue;
            callback ({e.device.vendorId, e.device.productId, *e.device.serial}, e.arrived);
        }
    }

    const SorvikDeviceConf conf;
    const Callback callback;
    const std::shared_ptr<UsbBus> bus;
    std::thread thread;

    mutable std::mutex mutex;
    std::condition_variable settled;
    HotplugWatch* watch = nullptr;
    bool started = false;
    bool failed = false;
    bool stopRequested = false;
};

SorvikDeviceDetectorThread::SorvikDeviceDetectorThread (const SorvikDeviceConf& conf, Callback callback,
                                                        std::shared_ptr<UsbBus> bus)
    : impl (std::make_unique<Impl> (conf, std::move (callback), std::move (bus)))
{
    impl->start();
}

SorvikDeviceDetectorThread::~SorvikDeviceDetectorThread()
{
    impl->stop();
}

bool SorvikDeviceDetectorThread::running() const
{
    return impl->isRunning();
}
} // namespace SRK
