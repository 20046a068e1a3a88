// Both emulated models on one bus through a storm: a tenth of the transfers fail (errors,
// refusals, time-outs, the interface pulled out mid-request), interfaces are unplugged and
// plugged back at random, and a second thread edits both devices throughout, while one
// thread runs what the program's device thread and main component do. The faults and
// unplugs follow a seed (the threads' interleaving does not); the storm's length and
// seed come from TONVANE_STORM_CYCLES and TONVANE_STORM_SEED.
#include "emulated/EmulatedSupport.h"

#include "device/DeviceConfigurations.h"
#include "device/Exceptions.h"
#include "device/SorvikDeviceDetectorThread.h"
#include "device/SorvikDeviceManager.h"
#include "device/emulated/Kordan2Interface.h"
#include "device/emulated/Kordan6Interface.h"
#include "device/kordan2/Kordan2Device.h"
#include "device/kordan6/Kordan6Device.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

namespace
{
using namespace SRK;
using namespace std::chrono_literals;

long long fromEnvironment (const char* name, long long fallback)
{
    const char* text = std::getenv (name);
    return text != nullptr && *text != '\0' ? std::atoll (text) : fallback;
}

/** A fault that strikes a request now and then, except while the storm is calm for this interface. */
class Chance
{
public:
    Chance (std::uint32_t seed, const std::atomic<bool>& calm)
        : random (seed)
        , calm (calm)
    {
    }

    /** Called by the interface under its fault lock, for one interface only. */
    Emulated::RequestMatch with (double probability)
    {
        return [this, probability] (const SetupPacket&)
        { return ! calm.load() && std::uniform_real_distribution<double> (0, 1) (random) < probability; };
    }

private:
    std::mt19937 random;
    const std::atomic<bool>& calm;
};

/** The edited value of a family: a counter that only grows, so that a lost or stale write shows. */
struct Family
{
    Family (const char* n, std::shared_ptr<Emulated::KordanInterface> i, SorvikDeviceManager m,
            std::function<void (SorvikDevice&, std::uint32_t)> e, std::function<std::uint32_t()> read)
        : name (n)
        , iface (std::move (i))
        , manager (std::move (m))
        , edit (std::move (e))
        , onInterface (std::move (read))
    {
    }

    const char* name;
    std::shared_ptr<Emulated::KordanInterface> iface;
    SorvikDeviceManager manager;
    std::function<void (SorvikDevice&, std::uint32_t)> edit;
    std::function<std::uint32_t()> onInterface;

    std::atomic<bool> calm{false};
    std::unique_ptr<Chance> chance;
    std::atomic<bool> hotplugEvent{false};
    bool needsRefresh = true;
    bool unplugged = false;
    std::list<std::shared_ptr<SorvikDevice>> devices;

    // Shared with the editing thread.
    std::mutex mutex;
    std::shared_ptr<SorvikDevice> current;
    std::uint32_t lastEdit = 0; // the last value edited into current
    long long ticks = 0, failedTicks = 0, refreshes = 0, replugs = 0;

    void armFaults()
    {
        iface->faults.clear();
        iface->faults.error (chance->with (0.06));
        iface->faults.stall (chance->with (0.02));
        iface->faults.timeout (chance->with (0.015));
        iface->faults.unplugDuring (chance->with (0.005));
    }
};

std::uint32_t counterFrom (std::int16_t high, std::int16_t low)
{
    return static_cast<std::uint32_t> (static_cast<std::uint16_t> (high)) << 16 | static_cast<std::uint16_t> (low);
}

TEST (FaultStorm, bothModelsSurviveFailingTransfersUnplugsAndEditsWithoutLosingAnEdit)
{
    const auto cycles = fromEnvironment ("TONVANE_STORM_CYCLES", 20000);
    const auto seed = static_cast<std::uint32_t> (fromEnvironment ("TONVANE_STORM_SEED", 20240611));
    SCOPED_TRACE ("seed " + std::to_string (seed) + ", " + std::to_string (cycles) + " cycles");
    // Failures to open a device are logged by design: thousands of them would only bury the result.
    struct QuietLog
    {
        std::vector<spdlog::sink_ptr> kept = std::exchange (spdlog::default_logger()->sinks(), {});
        ~QuietLog() { spdlog::default_logger()->sinks() = kept; }
    } quiet;

    auto bus = std::make_shared<Emulated::EmulatedBus>();
    bus->setInstantTimeouts (true);
    auto k2 = testing_support::makeKordan2 ("K2SN0001");
    auto k6 = testing_support::makeKordan6 ("K6SN0001");

    using Kordan2Device = Kordan2::Kordan2Device;
    using Kordan6Device = Kordan6::Kordan6Device;
    constexpr auto& timer = findField (Kordan2::APIv1::SettingsMessage::fields(), "general/timer_value");
    constexpr auto& high = findField (Kordan6::APIv1::MixerMessage::fields(), "MIXA_faders/2");
    constexpr auto& low = findField (Kordan6::APIv1::MixerMessage::fields(), "MIXA_faders/3");
    Family kordan2{"Kordan 2", k2, SorvikDeviceManager{Kordan2::defaultConf, true, bus},
                   [] (SorvikDevice& d, std::uint32_t v)
                   { dynamic_cast<Kordan2Device&> (d).settings.setDesired (timer, v); },
                   [&]
                   {
                       const auto settings = k2->settings();
                       const std::uint32_t value = settings.general.timer_value;
                       return value;
                   }};
    Family kordan6{"Kordan 6", k6, SorvikDeviceManager{Kordan6::defaultConf, true, bus},
                   [] (SorvikDevice& d, std::uint32_t v)
                   {
                       dynamic_cast<Kordan6Device&> (d).mixer.editDesired (
                           [v] (std::uint8_t* mixer)
                           {
                               storeLE (mixer + high.offset, static_cast<std::int16_t> (v >> 16));
                               storeLE (mixer + low.offset, static_cast<std::int16_t> (v & 0xFFFF));
                           });
                   },
                   [&]
                   {
                       const auto mixer = k6->mixer();
                       const std::int16_t h = mixer.MIXA_faders[2], l = mixer.MIXA_faders[3];
                       return counterFrom (h, l);
                   }};
    Family* families[] = {&kordan2, &kordan6};
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        families[i]->chance = std::make_unique<Chance> (seed * 2 + i, families[i]->calm);
        families[i]->armFaults();
        bus->plugIn (families[i]->iface);
    }

    SorvikDeviceDetectorThread detector (
        anyConf,
        [&] (SorvikDeviceID id, bool)
        {
            const bool twoChannel = id.productId == 2 || id.productId == 4 || id.productId == 10;
            (twoChannel ? kordan2 : kordan6).hotplugEvent = true;
        },
        bus);

    // The message thread: edits whichever device object each family has now.
    std::atomic<bool> stop{false};
    std::atomic<std::uint32_t> counter{0};
    std::thread editor (
        [&]
        {
            while (! stop)
            {
                for (auto* f : families)
                {
                    std::lock_guard lock (f->mutex);
                    if (f->current == nullptr)
                        continue;
                    const auto value = ++counter;
                    f->edit (*f->current, value);
                    f->lastEdit = value;
                }
                std::this_thread::sleep_for (20us);
            }
        });

    std::mt19937 chaos (seed);
    const auto oneIn = [&] (int n) { return std::uniform_int_distribution<int> (0, n - 1) (chaos) == 0; };

    // One device-thread period of one family; false when the device was not usable.
    const auto cycle = [&] (Family& f, long long n)
    {
        if (f.hotplugEvent.exchange (false))
            f.needsRefresh = true;
        if (f.needsRefresh)
        {
            // As the main component does: release the family's devices, then refresh the list.
            {
                std::lock_guard lock (f.mutex);
                f.current = nullptr;
            }
            f.devices.clear();
            std::vector<SorvikDeviceID> added, removed;
            try
            {
                f.manager.refresh (f.devices, added, removed);
            }
            catch (const Exceptions::USBBackendException&)
            {
            }
            ++f.refreshes;
            f.needsRefresh = false;
            std::lock_guard lock (f.mutex);
            f.current = f.devices.empty() ? nullptr : f.devices.front();
            f.lastEdit = 0;
        }

        std::shared_ptr<SorvikDevice> device;
        std::uint32_t floor = 0;
        {
            std::lock_guard lock (f.mutex);
            device = f.current;
            floor = f.lastEdit;
        }
        if (device == nullptr)
        {
            f.needsRefresh = true;
            return false;
        }
        try
        {
            device->readLevels();
            device->tick (n % 5 == 0);
        }
        catch (const Exceptions::USBBackendException&)
        {
            // The device thread drops USB failures; the interface may be gone.
            ++f.failedTicks;
            f.needsRefresh = true;
            return false;
        }
        ++f.ticks;
        if (floor != 0)
        {
            // Everything edited before the period has reached the interface, and nothing else.
            const auto stored = f.onInterface();
            EXPECT_GE (stored, floor) << f.name << ": an edit made before the period was lost, cycle " << n;
            EXPECT_LE (stored, counter.load()) << f.name << ": a value nobody edited, cycle " << n;
        }
        return true;
    };

    for (long long n = 0; n < cycles; ++n)
    {
        for (auto* f : families)
        {
            bool pluggedBack = false;
            if (! f->unplugged && f->iface->attached() && oneIn (400))
            {
                f->iface->unplug();
                f->unplugged = true;
            }
            else if (! f->iface->attached() && oneIn (8))
            {
                // Back in the socket, the interface answers everything for one period: it must be usable in it.
                f->calm = true;
                f->iface->plugBackIn();
                f->armFaults();
                f->unplugged = false;
                f->needsRefresh = pluggedBack = true;
                ++f->replugs;
            }
            const bool usable = cycle (*f, n);
            if (pluggedBack)
            {
                EXPECT_TRUE (usable) << f->name << " was not usable in the period after it came back, cycle " << n;
            }
            f->calm = false;
        }
        if (::testing::Test::HasFailure())
            break;
    }

    // The storm ends: every interface back, no more faults, and the last edit of each device arrives.
    stop = true;
    editor.join();
    for (auto* f : families)
    {
        f->iface->faults.clear();
        if (! f->iface->attached())
            f->iface->plugBackIn();
        f->needsRefresh = true;
        ASSERT_TRUE (cycle (*f, 1)) << f->name;
        f->edit (*f->current, ++counter);
        f->lastEdit = counter;
        ASSERT_TRUE (cycle (*f, 1)) << f->name;
        EXPECT_EQ (f->onInterface(), f->lastEdit) << f->name;
        EXPECT_GT (f->ticks, cycles / 4) << f->name << " was usable too rarely";
        EXPECT_GT (f->failedTicks, 0) << f->name << " met no fault";
        EXPECT_GT (f->replugs, 0) << f->name << " was never plugged back";
        std::printf ("%s: %lld periods, %lld failed, %lld refreshes, %lld times plugged back\n", f->name,
                     f->ticks + f->failedTicks, f->failedTicks, f->refreshes, f->replugs);
    }
}
} // namespace
