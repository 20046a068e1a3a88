#include "tree/Kordan6Rig.h"

#include <benchmark/benchmark.h>

namespace
{
using tree_testing::Kordan6Rig;
using tree_testing::Msg;

/** Fills every message the tree reads with one byte, then runs a device period. */
void interfaceHolds (Kordan6Rig& k6, std::uint8_t byte)
{
    {
        std::lock_guard lock (k6.endpoint.mutex);
        for (auto m : {Msg::settings, Msg::mixer, Msg::processor, Msg::levels, Msg::status})
            k6.endpoint.memoryFor (Kordan6Rig::request (m)).assign (256, byte);
    }
    k6.device.readLevels();
    k6.device.tick (true);
}

/** The surface timer's pull of all 269 properties when the device reports what the tree already holds. */
void fullPullUnchanged (benchmark::State& state)
{
    Kordan6Rig k6;
    interfaceHolds (k6, 0x01);
    k6.root->pullValues();
    for (auto _ : state)
        k6.root->pullValues();
}
BENCHMARK (fullPullUnchanged);

/** The same pull when nearly every value differs from the last one (alternating interface states). */
void fullPullEverythingChanged (benchmark::State& state)
{
    Kordan6Rig k6;
    bool odd = false;
    for (auto _ : state)
    {
        state.PauseTiming();
        interfaceHolds (k6, (odd = ! odd) ? 0x01 : 0x80);
        state.ResumeTiming();
        k6.root->pullValues();
    }
}
BENCHMARK (fullPullEverythingChanged);
} // namespace
