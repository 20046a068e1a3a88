// The libusb hot-plug watch and the umockdev test bed, at the edges of their lifetimes.
#include "tools/usbbed/UmockdevHost.h"

#include "device/emulated/EmulatedSupport.h"

#include "device/usb/LibusbBus.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libusb.h>
#include <sys/un.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace
{
using namespace SRK;
using namespace std::chrono_literals;

/**
    Holds the watch's hot-plug callback at its first step, libusb_ref_device, when libusb runs
    it on the thread the test names, until the test lets it go on.
*/
struct CallbackGate
{
    std::mutex mutex;
    std::condition_variable changed;
    std::thread::id thread;
    bool armed = false, entered = false, released = false;

    void hold (const void* caller)
    {
        if (! fromThisBinary (caller))
            return; // libusb's own bookkeeping
        std::unique_lock lock (mutex);
        if (! armed || std::this_thread::get_id() != thread)
            return;
        armed = false;
        entered = true;
        changed.notify_all();
        changed.wait_for (lock, sorvik::test::patience, [this] { return released; });
    }

    bool waitUntilEntered()
    {
        std::unique_lock lock (mutex);
        return changed.wait_for (lock, sorvik::test::patience, [this] { return entered; });
    }

    void release()
    {
        std::lock_guard lock (mutex);
        released = true;
        changed.notify_all();
    }

    static bool fromThisBinary (const void* code)
    {
        Dl_info caller{}, self{};
        return dladdr (code, &caller) != 0 && dladdr (reinterpret_cast<const void*> (&fromThisBinary), &self) != 0 &&
               caller.dli_fbase == self.dli_fbase;
    }
};

CallbackGate gate;
} // namespace

// Stands in for libusb's own function in this binary, so that the test can hold a callback
// in the middle of its work; everything else goes on to libusb.
extern "C" libusb_device* LIBUSB_CALL libusb_ref_device (libusb_device* device)
{
    using Function = libusb_device* (*)(libusb_device*);
    static const auto real = reinterpret_cast<Function> (dlsym (RTLD_NEXT, "libusb_ref_device"));
    gate.hold (__builtin_return_address (0));
    return real (device);
}

namespace
{
TEST (HotplugWatch, teardownWaitsForACallbackThatLibusbIsRunningOnAnotherThread)
{
    testing_support::UmockdevHost host;
    auto k6 = testing_support::makeKordan6();
    host.plugIn (k6);
    auto bus = std::make_shared<LibusbBus>();
    auto watch = bus->watch();
    ASSERT_EQ (watch->wait (0ms).size(), 1u);

    // A request that the interface never answers keeps this thread inside libusb, which handles
    // its events meanwhile: a device that arrives now is reported by a callback on this thread.
    auto handle = bus->open (bus->list().front());
    ASSERT_NE (handle, nullptr);
    k6->faults.timeout (Emulated::anyRequest(), 1);
    const auto before = k6->requestCount();
    std::thread waiting (
        [&]
        {
            std::uint8_t status[2]{};
            try
            {
                handle->transfer ({0x80, 0x00, 0, 0, 2}, status, 2 * sorvik::test::patience); // the unplug ends it
            }
            catch (const TransferError&)
            {
            }
        });
    struct Finally
    {
        std::function<void()> run;
        ~Finally() { run(); }
    } endTheRequest{[&]
                    {
                        gate.release();
                        k6->unplug(); // ends the unanswered request
                        waiting.join();
                    }};
    ASSERT_TRUE (testing_support::waitFor ([&] { return k6->requestCount() > before; }));
    {
        std::lock_guard lock (gate.mutex);
        gate.thread = waiting.get_id();
        gate.armed = true;
    }
    host.plugIn (testing_support::makeKordan2());
    ASSERT_TRUE (gate.waitUntilEntered()) << "libusb reported the arrival on the waiting thread";

    auto teardown = std::async (std::launch::async, [&] { watch.reset(); });
    EXPECT_EQ (teardown.wait_for (300ms), std::future_status::timeout) << "the watch outlives the running callback";
    gate.release();
    EXPECT_EQ (teardown.wait_for (sorvik::test::patience), std::future_status::ready);
    teardown.get();
}

TEST (UmockdevTestBed, livesInAShortPrivateFolderSoItsSocketPathsFit)
{
    testing_support::UmockdevHost host;
    host.plugIn (testing_support::makeKordan2());
    const char* root = std::getenv ("UMOCKDEV_DIR");
    ASSERT_NE (root, nullptr);
    EXPECT_LT (std::strlen (root) + std::strlen ("/ioctl/dev/bus/usb/001/999"), sizeof (sockaddr_un{}.sun_path));
    namespace fs = std::filesystem;
    const auto folder = fs::path (root).parent_path();
    EXPECT_EQ (fs::status (folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
}
} // namespace
