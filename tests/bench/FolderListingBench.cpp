// The program's own file chooser reading a folder of 2,000 to 100,000 firmware files: the
// time from the start of the listing until the list holds the folder whole, and the longest
// the message thread spent on one message meanwhile (the list handed over), which is how
// long the window could not answer.

#include "helpers/MessageLoop.h"
#include "ui/LookAndFeel.h"
#include "ui/widgets/FolderBrowser.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace
{
using Clock = std::chrono::steady_clock;

/** A folder of its own holding the given number of small firmware files; removed with the object. */
struct FolderOfFiles
{
    explicit FolderOfFiles (int files)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("tonvane-listing-bench-" + juce::Uuid().toString()))
    {
        std::filesystem::create_directory (folder.bytes());
        for (int i = 0; i < files; ++i)
            if (auto* f = std::fopen (folder.child ("kordan6-" + std::to_string (i) + ".dfu").c_str(), "w"))
                std::fclose (f);
    }
    ~FolderOfFiles() { std::filesystem::remove_all (folder.bytes()); }

    const sorvik::platform::NativePath folder;
};

void listFolderInTheChooser (benchmark::State& state)
{
    sorvik::TNLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    const FolderOfFiles files (static_cast<int> (state.range (0)));
    double longestMessageMs = 0;
    for (auto _ : state)
    {
        sorvik::component::FolderBrowser browser (files.folder, "*.dfu");
        browser.setSize (580, 390);
        while (browser.isListing())
        {
            const auto start = Clock::now();
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::yield();
            longestMessageMs =
                std::max (longestMessageMs, std::chrono::duration<double, std::milli> (Clock::now() - start).count());
        }
        if (browser.getEntries().size() != static_cast<std::size_t> (state.range (0)))
            state.SkipWithError ("not every file was listed");
    }
    state.counters["longestMessageMs"] = longestMessageMs;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (listFolderInTheChooser)
    ->Arg (2000)
    ->Arg (8000)
    ->Arg (20000)
    ->Arg (100000)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
