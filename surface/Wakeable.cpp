/*
 * Lets one thread sleep until a steady-clock deadline while another cuts the sleep short, through
 * a pipe made in the constructor. wake writes one byte to the write end, sleepUntil polls the read
 * end with the time left, and forgetWakes drains it. Both ends are non-blocking, so wake does not
 * stall on a full pipe and the drain stops once the pipe is empty. A byte left unread ends the
 * next sleep at once.
 */
#include "surface/Wakeable.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace
{
// Keeps the descriptor's other status flags while adding O_NONBLOCK, and marks it close-on-exec so
// a program started through exec does not inherit it.
void makeNonBlocking (int fd)
{
    ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) | O_NONBLOCK);
    ::fcntl (fd, F_SETFD, FD_CLOEXEC);
}
} // namespace

Wakeable::Wakeable()
{
    int ends[2];
    if (::pipe (ends) != 0)
        throw std::runtime_error ("A sleeping thread has no pipe to be woken through: " +
                                  std::string (strerror (errno)));
    readEnd = ends[0];
    writeEnd = ends[1];
    makeNonBlocking (readEnd);
    makeNonBlocking (writeEnd);
}

Wakeable::~Wakeable()
{
    ::close (readEnd);
    ::close (writeEnd);
}

bool Wakeable::sleepUntil (std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;
    for (;;)
    {
        // Recomputed on each pass, so a pass that ends early waits only for what remains.
        const auto left = deadline - steady_clock::now();
        if (left <= nanoseconds::zero())
            return false;

        pollfd woken{readEnd, POLLIN, 0};
#ifdef __linux__
        const auto whole = duration_cast<seconds> (left);
        const timespec timeout{static_cast<time_t> (whole.count()),
                               static_cast<long> (duration_cast<nanoseconds> (left - whole).count())};
        const int ready = ::ppoll (&woken, 1, &timeout, nullptr);
#else
        // Rounded up to whole milliseconds so poll does not return before the deadline; for
        // example, 1.2 ms left waits 2 ms.
        const int ready = ::poll (&woken, 1, static_cast<int> (ceil<milliseconds> (left).count()));
#endif
        if (ready > 0)
        {
            // Drains every byte, so several wakes given before this one end only this sleep.
            forgetWakes();
            return true;
        }
        // A time-out is checked against the clock again (a wait may end a little early);
        // a signal only interrupts the wait.
    }
}

void Wakeable::forgetWakes() noexcept
{
    char drained[16];
    while (::read (readEnd, drained, sizeof (drained)) > 0)
    {
    }
}

void Wakeable::wake() noexcept
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (writeEnd, &byte, 1); // a full pipe already wakes
}
