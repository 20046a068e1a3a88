#include "userdata/Tooltips.h"

#include <benchmark/benchmark.h>

namespace
{
/** A tooltip file of the given number of entries, one a line (from 10: the first number needs two digits), with text
 * beyond ASCII. */
juce::String tooltipFile (int entries)
{
    std::string file;
    for (int n = 10; n < 10 + entries; ++n)
        file += std::to_string (n) + "=\"Tooltip " + std::to_string (n) + ": Verst\xc3\xa4rkung des Eingangs\"\n";
    return juce::String::fromUTF8 (file.data(), static_cast<int> (file.size()));
}

/** Reading a page's tooltip file on the message thread, for files of 1,000 to 64,000 entries. */
void readTooltipFile (benchmark::State& state)
{
    const auto text = tooltipFile (static_cast<int> (state.range (0)));
    for (auto _ : state)
        benchmark::DoNotOptimize (sorvik::tooltips::parseTooltipText (text));
    state.SetComplexityN (state.range (0));
}
BENCHMARK (readTooltipFile)
    ->Arg (1000)
    ->Arg (4000)
    ->Arg (16000)
    ->Arg (64000)
    ->Unit (benchmark::kMillisecond)
    ->Complexity();
} // namespace

BENCHMARK_MAIN();
