#include "tree/Kordan6Rig.h"

#include <benchmark/benchmark.h>

#include <vector>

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

/** Reads more memory than the caches hold, as the 20 ms between two ticks of a running program do. */
void evictCaches()
{
    static std::vector<std::uint8_t> sweep (64u << 20);
    for (std::size_t i = 0; i < sweep.size(); i += 64)
        sweep[i] = static_cast<std::uint8_t> (sweep[i] + 1);
    benchmark::DoNotOptimize (sweep.data());
}

/**
    The tick of a running program: the levels move every period, everything else stays.
    With cold caches (arg 1) as between two ticks, or warm (arg 0).
*/
void pullWhileLevelsMove (benchmark::State& state)
{
    Kordan6Rig k6;
    interfaceHolds (k6, 0x01);
    k6.root->pullValues();
    std::uint8_t level = 0x10;
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            std::lock_guard lock (k6.endpoint.mutex);
            k6.endpoint.memoryFor (Kordan6Rig::request (Msg::levels)).assign (256, level);
        }
        level = level == 0x10 ? 0x20 : 0x10;
        k6.device.readLevels();
        k6.device.tick (true);
        if (state.range (0) != 0)
            evictCaches();
        state.ResumeTiming();
        k6.root->pullValues();
    }
}
BENCHMARK (pullWhileLevelsMove)->Arg (0)->Arg (1);
} // namespace
