/*
 * Adds an ostream sink to spdlog's default logger while the object lives, so a test can read or
 * count what was logged, each entry as its level name and then its message.
 */
#pragma once

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <sstream>
#include <string>

namespace testing_support
{
/** Captures what the default logger writes while it lives (message text only). */
class LogCapture
{
public:
    LogCapture()
        : sink (std::make_shared<spdlog::sinks::ostream_sink_mt> (stream))
    {
        sink->set_pattern ("%l %v");
        spdlog::default_logger()->sinks().push_back (sink);
    }

    ~LogCapture()
    {
        auto& sinks = spdlog::default_logger()->sinks();
        sinks.erase (std::remove (sinks.begin(), sinks.end(), sink), sinks.end());
    }

    std::string text()
    {
        spdlog::default_logger()->flush();
        return stream.str();
    }

    int count (const std::string& needle)
    {
        const auto all = text();
        int n = 0;
        // Each search restarts one character past the last hit, so overlapping matches count: aa
        // occurs twice in aaa.
        for (auto at = all.find (needle); at != std::string::npos; at = all.find (needle, at + 1))
            ++n;
        return n;
    }

private:
    // Declared before sink so that it exists when the initializer list builds the sink around it.
    std::ostringstream stream;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink;
};
} // namespace testing_support
