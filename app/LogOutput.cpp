#include "app/LogOutput.h"

#include "app/WithoutSigpipe.h"

#include <spdlog/details/console_globals.h>
#include <spdlog/details/os.h>
#include <spdlog/sinks/ansicolor_sink.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

namespace sorvik
{
namespace
{
    /** write() that raises no SIGPIPE where the reader has gone. */
    long writeWithoutSigpipe (int fd, const char* data, std::size_t size)
    {
        return withoutSigpipe ([&] { return ::write (fd, data, size); });
    }

    /** Errors after which an output takes nothing more: its reader, its terminal or the descriptor has gone. */
    bool outputGone (int error)
    {
        return error == EPIPE || error == EIO || error == EBADF || error == ENOTCONN || error == ECONNRESET;
    }

    /** The stream the colour sink writes to: the output through a LogOutput, which takes every line it is given. */
    struct OutputStream
    {
        OutputStream (int descriptor, std::chrono::milliseconds patience)
            : output (std::make_unique<LogOutput> (descriptor, patience))
        {
            cookie_io_functions_t io{};
            io.write = [] (void* cookie, const char* data, std::size_t size) -> ssize_t
            {
                static_cast<LogOutput*> (cookie)->write (data, size);
                return static_cast<ssize_t> (size);
            };
            file = ::fopencookie (output.get(), "w", io);
            if (file == nullptr)
                throw std::bad_alloc();
            // Large enough for any usual line: the sink's pieces of a line reach the output as one write.
            std::setvbuf (file, nullptr, _IOFBF, 1 << 16);
        }

        ~OutputStream() { std::fclose (file); }

        std::unique_ptr<LogOutput> output;
        FILE* file = nullptr;
    };

    class ColourSink : private OutputStream, public spdlog::sinks::ansicolor_sink<spdlog::details::console_mutex>
    {
    public:
        ColourSink (int descriptor, std::chrono::milliseconds patience)
            : OutputStream (descriptor, patience)
            , ansicolor_sink (file, ::isatty (descriptor) == 1 && spdlog::details::os::is_color_terminal()
                                        ? spdlog::color_mode::always
                                        : spdlog::color_mode::never)
        {
        }
    };
} // namespace

LogOutput::LogOutput (int descriptor, std::chrono::milliseconds p)
    : fd (descriptor)
    , patience (p)
{
    struct stat status
    {
    };
    if (::fstat (fd, &status) != 0)
        return;
    if (S_ISREG (status.st_mode) || S_ISBLK (status.st_mode))
        kind = Kind::file;
    else if (S_ISSOCK (status.st_mode))
        kind = Kind::socket;
    else
    {
        // A terminal, a pipe, a device: opened again, the output gets a description of our
        // own, whose not blocking nobody else sees. That fails for a pipe without a reader
        // and where /proc is missing; then the shared description is written with care.
        ownFd = ::open (("/proc/self/fd/" + std::to_string (fd)).c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        kind = ownFd >= 0 ? Kind::own : Kind::sharedOnly;
    }
}

LogOutput::~LogOutput()
{
    if (ownFd >= 0)
        ::close (ownFd);
}

void LogOutput::write (const char* data, std::size_t size)
{
    const auto deadline = std::chrono::steady_clock::now() + (stalled ? std::chrono::milliseconds (0) : patience);
    if (lineCut)
    {
        lineCut = put ("\n", 1, deadline) == 0;
        if (lineCut)
        {
            stalled = kind != Kind::none;
            return;
        }
    }
    const auto taken = put (data, size, deadline);
    stalled = taken < size && kind != Kind::none;
    lineCut = taken > 0 && taken < size && data[taken - 1] != '\n';
}

std::size_t LogOutput::put (const char* data, std::size_t size, Deadline deadline)
{
    std::size_t taken = 0;
    while (taken < size && kind != Kind::none)
    {
        const auto n = tryWrite (data + taken, size - taken);
        if (n > 0)
            taken += static_cast<std::size_t> (n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            if (! waitForRoom (deadline))
                break;
        }
        else
        {
            if (n < 0 && outputGone (errno))
                kind = Kind::none;
            break; // a full disk, or an output that takes nothing: this line is lost
        }
    }
    return taken;
}

long LogOutput::tryWrite (const char* data, std::size_t size)
{
    switch (kind)
    {
        case Kind::none: errno = EBADF; return -1;
        case Kind::file: return ::write (fd, data, size);
        case Kind::socket: return ::send (fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        case Kind::own: return writeWithoutSigpipe (ownFd, data, size);
        case Kind::sharedOnly:
        {
            // Where poll() finds room, a write of at most PIPE_BUF bytes finds it too (unless
            // another writer takes it first, which only a shared description can risk).
            pollfd room{fd, POLLOUT, 0};
            if (::poll (&room, 1, 0) == 0)
            {
                errno = EAGAIN;
                return -1;
            }
            return writeWithoutSigpipe (fd, data, std::min<std::size_t> (size, PIPE_BUF));
        }
    }
    return -1;
}

bool LogOutput::waitForRoom (Deadline deadline) const
{
    using namespace std::chrono;
    for (;;)
    {
        const auto left = ceil<milliseconds> (deadline - steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd room{kind == Kind::own ? ownFd : fd, POLLOUT, 0};
        const int ready = ::poll (&room, 1, static_cast<int> (std::min<long long> (left, INT_MAX)));
        if (ready > 0)
            return true; // room, or an error that the next write reports
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

std::shared_ptr<spdlog::logger> colourLogger (int descriptor, std::chrono::milliseconds patience)
{
    return std::make_shared<spdlog::logger> ("", std::make_shared<ColourSink> (descriptor, patience));
}

void logToStandardOutput()
{
    spdlog::set_default_logger (colourLogger (STDOUT_FILENO));
}
} // namespace sorvik
