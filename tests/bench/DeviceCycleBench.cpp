// One period of the Kordan 6 device thread (levels read, then the tick with settings)
// against an emulated Kordan 6 in the process, through the real backend and transport.
#include "device/emulated/EmulatedSupport.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace SRK;

void kordan6DeviceThreadCycle (benchmark::State& state, bool withEdit)
{
    testing_support::OpenedKordan6 rig;
    auto& device = *rig.device;
    auto& iface = rig.iface;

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
