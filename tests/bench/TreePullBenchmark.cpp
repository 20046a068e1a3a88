#include "device/FakeInterface.h"

#include "device/kordan6/Kordan6Device.h"
#include "tree/kordan6/Kordan6Tree.h"

#include <benchmark/benchmark.h>

namespace
{
namespace K6 = SRK::Kordan6::APIv1;

/** A Kordan 6 over the fake endpoint, opened and polled, with its tree built. */
struct Kordan6Bench
{
    testing_support::FakeEndpoint endpoint;
    SRK::Kordan6::Kordan6Device device{SRK::SorvikDeviceID{}, SRK::SorvikDeviceConf{},
                                       std::make_unique<testing_support::FakeBackend> (endpoint, info())};
    std::unique_ptr<sorvik::tree::Group> root;

    Kordan6Bench()
    {
        device.open (false);
        device.tick (true);
        root = sorvik::tree::buildKordan6Tree (&device);
    }

    static SRK::SorvikDeviceInfo info()
    {
        SRK::SorvikDeviceInfo i;
        i.productId = 5;
        return i;
    }

    /** Fills every message the tree reads with one byte, then runs a device period. */
    void interfaceHolds (std::uint8_t byte)
    {
        {
            std::lock_guard lock (endpoint.mutex);
            for (const std::uint8_t id :
                 {K6::iface_settings_t::messageId, K6::iface_mixer_t::messageId, K6::iface_dsp_tweaking_t::messageId,
                  K6::iface_levels_t::messageId, K6::iface_status_t::messageId})
                endpoint.memoryFor (SRK::requestValue (1, id)).assign (256, byte);
        }
        device.readLevels();
        device.tick (true);
    }
};

/** The surface timer's pull of all 269 properties when the device reports what the tree already holds. */
void fullPullUnchanged (benchmark::State& state)
{
    Kordan6Bench k6;
    k6.interfaceHolds (0x01);
    k6.root->pullValues();
    for (auto _ : state)
        k6.root->pullValues();
}
BENCHMARK (fullPullUnchanged);

/** The same pull when nearly every value differs from the last one (alternating interface states). */
void fullPullEverythingChanged (benchmark::State& state)
{
    Kordan6Bench k6;
    bool odd = false;
    for (auto _ : state)
    {
        state.PauseTiming();
        k6.interfaceHolds ((odd = ! odd) ? 0x01 : 0x80);
        state.ResumeTiming();
        k6.root->pullValues();
    }
}
BENCHMARK (fullPullEverythingChanged);
} // namespace
