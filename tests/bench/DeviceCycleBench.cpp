// One period of the Kordan 6 device thread (levels read, then the tick with settings)
// against an emulated Kordan 6 in the process, through the real backend and transport.
#include "device/DeviceConfigurations.h"
#include "device/SorvikDeviceUSBBackend.h"
#include "device/emulated/EmulatedBus.h"
#include "device/emulated/Kordan6Interface.h"
#include "device/kordan6/Kordan6Device.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace SRK;

void kordan6DeviceThreadCycle (benchmark::State& state, bool withEdit)
{
    auto bus = std::make_shared<Emulated::EmulatedBus>();
    auto iface = std::make_shared<Emulated::Kordan6Interface>();
    bus->plugIn (iface);
    SorvikDeviceUSBBackend (bus).enumerate (Kordan6::defaultConf);
    Kordan6::Kordan6Device device ({sorvikVendorId, 5, "K6SN0001A100"}, Kordan6::defaultConf,
                                   std::make_unique<SorvikDeviceUSBBackend> (bus));
    device.open (false);

    const auto& fader = findField (Kordan6::APIv1::MixerMessage::fields(), "MIXA_faders/2");
    std::int16_t value = 0;
    const auto requestsBefore = iface->requestCount();
    for (auto _ : state)
    {
        if (withEdit)
            device.mixer.setDesired (fader, ++value);
        device.readLevels();
        device.tick (true);
    }
    state.counters["usb_requests_per_cycle"] = benchmark::Counter (
        static_cast<double> (iface->requestCount() - requestsBefore) / static_cast<double> (state.iterations()));
}
} // namespace

BENCHMARK_CAPTURE (kordan6DeviceThreadCycle, idle, false);
BENCHMARK_CAPTURE (kordan6DeviceThreadCycle, faderMoving, true);
BENCHMARK_MAIN();
