#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

namespace spdlog
{
class logger;
}

namespace sorvik
{
/**
    Writes the log into an output that may not be read: a pipe or socket that nobody
    empties (a launcher's, a service manager's that is stuck), a terminal held by its flow
    control (Ctrl+S), a pipe whose reader has gone. A line waits for room at most
    `patience`; an output that took nothing for that long loses the lines that come,
    without their waiting again, until it takes bytes again.
    So no output holds the program up (the logger's lock is held while a line is written),
    and one that is read normally loses nothing. A line that was cut short is ended before
    the next one.

    The output's own open file description stays as it is, blocking, for the shell or
    terminal that shares it: a terminal or pipe is opened again as a description of its
    own that does not block, a socket is written without waiting per call, and a file is
    written as it is, since it never waits for a reader. A pipe or socket whose reader has
    gone raises no SIGPIPE; it takes nothing more.
*/
class LogOutput
{
public:
    LogOutput (int descriptor, std::chrono::milliseconds patience);
    ~LogOutput();

    LogOutput (const LogOutput&) = delete;
    LogOutput& operator= (const LogOutput&) = delete;

    void write (const char* data, std::size_t size);

private:
    using Deadline = std::chrono::steady_clock::time_point;

    /** Writes as much as the output takes until the deadline; how many bytes it took. */
    std::size_t put (const char* data, std::size_t size, Deadline deadline);
    /** One write that does not wait: the bytes taken, or -1 with errno. */
    long tryWrite (const char* data, std::size_t size);
    bool waitForRoom (Deadline deadline) const;

    enum class Kind
    {
        none,       // closed, or gone: nothing is written
        file,       // a regular file or block device: written as it is
        socket,     // written per call without waiting
        own,        // a description of our own that does not block
        sharedOnly, // only the shared, blocking description: written only where poll() says there is room
    };

    Kind kind = Kind::none;
    int fd = -1;
    int ownFd = -1;
    std::chrono::milliseconds patience;
    bool stalled = false; // the last line was not taken whole within the patience: lines do not wait until it takes one
    bool lineCut = false; // the output holds the start of a line whose end it did not take
};

/** How long a log line waits for an output that is full: a reader that is busy for a moment still gets every line. */
inline constexpr std::chrono::milliseconds logPatience{1000};

/**
    A logger with the standard output's coloured sink and its default line pattern (in
    colour where the descriptor is a colour terminal), writing through a LogOutput.
*/
std::shared_ptr<spdlog::logger> colourLogger (int descriptor, std::chrono::milliseconds patience = logPatience);

/** Makes colourLogger() on the standard output the program's default logger. */
void logToStandardOutput();
} // namespace sorvik
