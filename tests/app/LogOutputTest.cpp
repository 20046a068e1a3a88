// The program's log on outputs that are read as they should be and on ones that are not:
// a full output loses lines, never holds the program up; one that is read gets every line.
#include "app/LogOutput.h"
#include "helpers/Patience.h"

#include <spdlog/spdlog.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace sorvik
{
namespace
{
    using namespace std::chrono_literals;

    /** Both ends of an output: the program writes into one, a reader (or nobody) reads the other. */
    struct Ends
    {
        int written = -1, read = -1;
    };

    Ends makePipe()
    {
        int p[2];
        EXPECT_EQ (::pipe2 (p, O_CLOEXEC), 0);
        return {p[1], p[0]};
    }

    Ends makeSocketPair()
    {
        int s[2];
        EXPECT_EQ (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s), 0);
        return {s[1], s[0]};
    }

    /** A terminal, as a terminal emulator holds it: the program writes to its side, the emulator reads the other. */
    Ends makeTerminal()
    {
        const int emulator = ::posix_openpt (O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE (emulator, 0);
        ::grantpt (emulator);
        ::unlockpt (emulator);
        const int program = ::open (::ptsname (emulator), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios raw{};
        ::tcgetattr (program, &raw);
        ::cfmakeraw (&raw); // the lines as they were written, without a carriage return added
        ::tcsetattr (program, TCSANOW, &raw);
        return {program, emulator};
    }

    /** A terminal whose output is stopped, as Ctrl+S stops it. */
    Ends makeStoppedTerminal()
    {
        const auto ends = makeTerminal();
        ::tcflow (ends.written, TCOOFF);
        return ends;
    }

    struct OutputCase
    {
        const char* name;
        Ends (*make)();
    };

    const OutputCase outputs[] = {
        {"a pipe", makePipe},
        {"a socket", makeSocketPair},
        {"a terminal", makeTerminal},
    };

    const OutputCase unreadOutputs[] = {
        {"a pipe", makePipe},
        {"a socket", makeSocketPair},
        {"a terminal", makeTerminal},
        {"a stopped terminal", makeStoppedTerminal},
    };

    /** Lines of about a hundred characters, numbered: many more than any output's buffer holds. */
    void logLines (spdlog::logger& log, int count)
    {
        for (int i = 0; i < count; ++i)
            log.info ("line {:06} of a log that goes on and on, as one that says what a busy program does", i);
    }

    /** Logs on another thread; whether it was done within the deadline. Reading unblocks a writer that waits. */
    bool logsWithin (spdlog::logger& log, int count, std::chrono::milliseconds deadline, Ends ends)
    {
        std::atomic<bool> done{false};
        std::thread writer (
            [&]
            {
                logLines (log, count);
                done = true;
            });
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (! done && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (10ms);
        const bool inTime = done;
        // A writer that is held up would wait for good: drain the output until it is done.
        if (! done && ::isatty (ends.written) == 1)
            ::tcflow (ends.written, TCOON);
        char sink[65536];
        for (pollfd readable{ends.read, POLLIN, 0}; ! done;)
            if (ends.read < 0 || ::poll (&readable, 1, 10) != 1 || ::read (ends.read, sink, sizeof (sink)) <= 0)
                std::this_thread::sleep_for (10ms);
        writer.join();
        return inTime;
    }

    /** Every numbered line in the text, in order and whole: how many; -1 where one is missing, cut or out of place. */
    int wholeLinesInOrder (const std::string& text)
    {
        int next = 0;
        for (std::size_t at = 0; (at = text.find ("line ", at)) != std::string::npos; ++next)
        {
            if (std::atoi (text.c_str() + at + 5) != next)
                return -1;
            const auto lineEnd = text.find ('\n', at);
            if (lineEnd == std::string::npos || text.compare (lineEnd - 4, 4, "does") != 0)
                return -1;
            at = lineEnd;
        }
        return next;
    }
} // namespace

TEST (LogOutput, anOutputThatNobodyReadsLosesLinesButNeverHoldsTheProgramUp)
{
    for (const auto& c : unreadOutputs)
    {
        const auto ends = c.make();
        auto log = colourLogger (ends.written, 200ms);
        // Far more than fills the output: every line after the first wait for room goes at once.
        EXPECT_TRUE (logsWithin (*log, 20'000, test::patience, ends)) << c.name << " held the log up";
        ::close (ends.written);
        ::close (ends.read);
    }
}

TEST (LogOutput, anOutputWhoseReaderHasGoneTakesNothingAndEndsNothing)
{
    // Written to as it goes (a description of the log's own) and after it went (none can be made then).
    for (const bool goneBefore : {false, true})
    {
        auto ends = makePipe();
        if (goneBefore)
            ::close (ends.read);
        auto log = colourLogger (ends.written, 200ms);
        if (! goneBefore)
            ::close (ends.read);
        // A write into a pipe without a reader raises SIGPIPE, which would end the test's process.
        EXPECT_TRUE (logsWithin (*log, 1000, test::patience, {ends.written, -1})) << "gone before: " << goneBefore;
        ::close (ends.written);
    }
}

TEST (LogOutput, anOutputThatIsReadGetsEveryLineWholeAndInOrder)
{
    constexpr int count = 20'000; // about 2 MB: every output is full many times over
    for (const auto& c : outputs)
    {
        const auto ends = c.make();
        auto reading = std::async (std::launch::async,
                                   [read = ends.read]
                                   {
                                       std::string text;
                                       char buffer[4096];
                                       for (;;)
                                       {
                                           const auto n = ::read (read, buffer, sizeof (buffer));
                                           if (n <= 0)
                                               return text;
                                           text.append (buffer, static_cast<std::size_t> (n));
                                       }
                                   });
        {
            auto log = colourLogger (ends.written, test::patience);
            EXPECT_TRUE (logsWithin (*log, count, test::patience, {ends.written, -1})) << c.name;
        }
        ::close (ends.written); // the reader sees the end (a terminal's emulator: EIO)
        ASSERT_EQ (reading.wait_for (test::patience), std::future_status::ready) << c.name;
        EXPECT_EQ (wholeLinesInOrder (reading.get()), count) << c.name;
        ::close (ends.read);
    }
}

TEST (LogOutput, aFileSharedWithTheProgramsOtherOutputKeepsEveryLineOfBoth)
{
    // The standard output and error on one file opened once, as a shell's "> file 2>&1" leaves them.
    char name[] = "/tmp/tonvane-log-XXXXXX";
    const int file = ::mkstemp (name);
    ASSERT_GE (file, 0);
    ::unlink (name);
    const int other = ::dup (file);
    {
        auto log = colourLogger (file);
        for (int i = 0; i < 3; ++i)
        {
            log->info ("line {} of the log", i);
            const std::string said = "said elsewhere " + std::to_string (i) + "\n";
            ASSERT_EQ (::write (other, said.data(), said.size()), static_cast<ssize_t> (said.size()));
        }
    }
    std::string text (4096, '\0');
    text.resize (static_cast<std::size_t> (std::max<ssize_t> (0, ::pread (file, text.data(), text.size(), 0))));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NE (text.find ("line " + std::to_string (i) + " of the log\n"), std::string::npos) << text;
        EXPECT_NE (text.find ("said elsewhere " + std::to_string (i) + "\n"), std::string::npos) << text;
    }
    ::close (other);
    ::close (file);
}
} // namespace sorvik
