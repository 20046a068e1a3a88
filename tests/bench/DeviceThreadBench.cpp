// The device thread of a Kordan 6 page against an emulated Kordan 6 in the process, for a
// set time: the period between cycle starts (mean, standard deviation, 99th percentile and
// largest deviation from 20 ms) and the host CPU a cycle costs (its work alone, and the
// whole loop with its wake-ups).
#include "surface/DeviceThread.h"

#include "device/emulated/EmulatedSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <thread>
#include <vector>

namespace
{
using namespace SRK;
using Clock = std::chrono::steady_clock;

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) / 1e9;
}

/** The Kordan 6 page's cycle, noting when each cycle started and what its work cost. */
class Kordan6Polling : public DeviceThread
{
public:
    explicit Kordan6Polling (Kordan6::Kordan6Device& d)
        : DeviceThread ("DeviceThread: K6")
        , device (d)
    {
        starts.reserve (4096);
    }
    ~Kordan6Polling() override { stopAndWait(); }

    void doDeviceWork() override
    {
        const auto cpuBefore = threadCpuSeconds();
        starts.push_back (Clock::now());
        if (firstCpu < 0)
            firstCpu = cpuBefore;
        device.readLevels();
        device.tick (true);
        lastCpu = threadCpuSeconds();
        workCpu += lastCpu - cpuBefore;
    }

    Kordan6::Kordan6Device& device;
    std::vector<Clock::time_point> starts;
    double workCpu = 0, firstCpu = -1, lastCpu = 0;
};

void kordan6DeviceThreadPeriod (benchmark::State& state)
{
    testing_support::OpenedKordan6 rig;
    Kordan6Polling thread (*rig.device);
    for (auto _ : state)
    {
        thread.startThread();
        std::this_thread::sleep_for (std::chrono::milliseconds (state.range (0)));
        thread.stopAndWait();
    }

    std::vector<double> periods;
    for (std::size_t i = 1; i < thread.starts.size(); ++i)
        periods.push_back (std::chrono::duration<double, std::milli> (thread.starts[i] - thread.starts[i - 1]).count());
    if (periods.empty())
        return;

    double sum = 0, squares = 0, worst = 0;
    for (auto p : periods)
    {
        sum += p;
        worst = std::max (worst, std::abs (p - 20.0));
    }
    const double mean = sum / static_cast<double> (periods.size());
    for (auto p : periods)
        squares += (p - mean) * (p - mean);
    auto sorted = periods;
    std::sort (sorted.begin(), sorted.end());
    const auto cycles = static_cast<double> (thread.starts.size());

    state.counters["cycles"] = cycles;
    state.counters["period_mean_ms"] = mean;
    state.counters["period_stddev_ms"] = std::sqrt (squares / static_cast<double> (periods.size()));
    state.counters["period_p99_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["period_max_deviation_ms"] = worst;
    state.counters["work_cpu_us_per_cycle"] = 1e6 * thread.workCpu / cycles;
    state.counters["loop_cpu_us_per_cycle"] = 1e6 * (thread.lastCpu - thread.firstCpu) / (cycles - 1);
}
} // namespace

// Ten seconds, the figure to report; the short run is the test suite's check that it still works.
BENCHMARK (kordan6DeviceThreadPeriod)->Arg (10000)->Arg (200)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
