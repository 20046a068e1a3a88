#include "app/EndSignals.h"

#include <juce_events/juce_events.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace sorvik
{
namespace
{
    /**
        The pipe between the handlers and the message loop, made once and never closed: a
        handler may run on any thread at any moment, even while the object goes, and the
        descriptor it writes to must be this pipe's as long as the process lives.
    */
    int signalPipe[2] = {-1, -1};

    void putIntoPipe (int number)
    {
        // Only what a handler may do: one write that never waits, errno as it was.
        const int error = errno;
        const auto byte = static_cast<unsigned char> (number);
        (void)! ::write (signalPipe[1], &byte, 1);
        errno = error;
    }

    bool makePipe()
    {
        return signalPipe[0] >= 0 || ::pipe2 (signalPipe, O_NONBLOCK | O_CLOEXEC) == 0;
    }

    /** Which of the signals taken the process was started to ignore, once noted. */
    std::optional<std::array<bool, EndSignals::taken.size()>> ignoredAtStart;
} // namespace

void EndSignals::noteHowTheyStood()
{
    std::array<bool, taken.size()> ignored{};
    for (std::size_t i = 0; i < taken.size(); ++i)
    {
        struct sigaction now
        {
        };
        ignored[i] = ::sigaction (taken[i], nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
    }
    ignoredAtStart = ignored;
}

EndSignals::EndSignals (std::function<void (int)> f)
    : onSignal (std::move (f))
{
    if (! makePipe())
    {
        spdlog::warn ("Tonvane cannot take the signals that end a session ({}): they end it at once, its last "
                      "settings unsaved.",
                      std::strerror (errno));
        return;
    }
    readEnd = signalPipe[0];
    // Numbers left from an object before this one were meant for it.
    for (unsigned char left[64]; ::read (readEnd, left, sizeof (left)) > 0;)
    {
    }
    juce::LinuxEventLoop::registerFdCallback (readEnd, [this] (int) { takeSignals(); });

    struct sigaction action
    {
    };
    action.sa_handler = &putIntoPipe;
    action.sa_flags = SA_RESTART; // the program's other waits go on as if nothing came
    ::sigemptyset (&action.sa_mask);
    for (const int number : taken)
        ::sigaddset (&action.sa_mask, number);
    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset (&ignore.sa_mask);
    for (std::size_t i = 0; i < taken.size(); ++i)
    {
        if (::sigaction (taken[i], nullptr, &before[i]) != 0)
            continue;
        // A signal the program was started to ignore stays ignored: nohup's SIGHUP, the SIGINT
        // of a job a shell started in the background. A handler set since would act on a
        // Ctrl+C in that terminal: it goes, and does not come back.
        if (ignoredAtStart ? (*ignoredAtStart)[i] : before[i].sa_handler == SIG_IGN)
        {
            ::sigaction (taken[i], &ignore, nullptr);
            before[i] = ignore;
        }
        else
            ::sigaction (taken[i], &action, nullptr);
    }
}

EndSignals::~EndSignals()
{
    if (readEnd < 0)
        return;
    for (std::size_t i = 0; i < taken.size(); ++i)
        ::sigaction (taken[i], &before[i], nullptr);
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
}

void EndSignals::takeSignals()
{
    unsigned char came[64];
    for (ssize_t n; (n = ::read (readEnd, came, sizeof (came))) > 0;)
        for (ssize_t i = 0; i < n; ++i)
            onSignal (came[i]);
}

const char* EndSignals::nameOf (int number)
{
    switch (number)
    {
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        case SIGINT: return "SIGINT";
        default: return "a signal";
    }
}
} // namespace sorvik
