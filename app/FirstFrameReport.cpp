/*
 * Prints the wall-clock time, in nanoseconds since the epoch, to standard output at most once per
 * process, and only when the environment variable is set.
 */
#include "app/FirstFrameReport.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace sorvik
{
void reportFirstFrame()
{
    // Read once, at the first call.
    static const bool wanted = std::getenv ("TONVANE_REPORT_FIRST_FRAME") != nullptr;
    static std::atomic<bool> reported{false};
    if (! wanted || reported.exchange (true))
        return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf ("first-frame-unix-ns %lld\n",
                 static_cast<long long> (std::chrono::duration_cast<std::chrono::nanoseconds> (now).count()));
    std::fflush (stdout);
}
} // namespace sorvik
