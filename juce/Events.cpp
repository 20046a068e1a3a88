// The framework's events module, built from its own source files as its unity file
// builds them on Linux, except its timers: Timers.cpp gives the same timers without
// the thread that polled for them ten times a second.
#define JUCE_CORE_INCLUDE_NATIVE_HEADERS 1

#include <juce_events/juce_events.h>

#include "EventLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <utility>
#include <vector>

// In the module's own order: later files build on earlier ones.
// clang-format off
#include <juce_events/messages/juce_ApplicationBase.cpp>
#include <juce_events/messages/juce_DeletedAtShutdown.cpp>
#include <juce_events/messages/juce_MessageListener.cpp>
#include <juce_events/messages/juce_MessageManager.cpp>
#include <juce_events/broadcasters/juce_ActionBroadcaster.cpp>
#include <juce_events/broadcasters/juce_AsyncUpdater.cpp>
#include <juce_events/broadcasters/juce_ChangeBroadcaster.cpp>
#include <juce_events/timers/juce_MultiTimer.cpp>
#include <juce_events/interprocess/juce_InterprocessConnection.cpp>
#include <juce_events/interprocess/juce_InterprocessConnectionServer.cpp>
#include <juce_events/interprocess/juce_ConnectedChildProcess.cpp>
#include <juce_events/interprocess/juce_NetworkServiceDiscovery.cpp>
#include <juce_events/native/juce_ScopedLowPowerModeDisabler.cpp>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
// clang-format on

namespace sorvik::eventLoop
{
namespace
{
    int readAheadFd = -1;
    bool (*readAheadQueued)() = nullptr;
    int keyboardBreakFd = -1; // the reading end of a pipe that the keyboard break writes to

    /** Lets the framework's keyboard break wake the loop, whichever thread takes the signal (see below). */
    void wakeOnKeyboardBreak();

    /**
        The message loop's poll: a descriptor whose reader holds events already counts as
        ready, and the loop does not sleep while it does.

        The framework's loop sleeps at most two seconds at a time, and so woke the program
        every two seconds with nothing to do. Everything the loop serves arrives through a
        descriptor (the message queue, the display, the timers, the frames, and the keyboard
        break's pipe): here it sleeps until one of them has something. Descriptors are
        registered on the message thread: the loop holds the lock that a registration takes
        while it sleeps.
    */
    int pollMindingReadAhead (pollfd* fds, nfds_t count, int timeoutMs)
    {
        for (nfds_t i = 0; i < count; ++i)
            if (fds[i].fd == readAheadFd && readAheadQueued != nullptr && readAheadQueued())
            {
                const int ready = ::poll (fds, count, 0);
                if (ready < 0 || fds[i].revents != 0)
                    return ready;
                fds[i].revents = POLLIN;
                return ready + 1;
            }
        if (timeoutMs == 0)
            return ::poll (fds, count, 0);

        wakeOnKeyboardBreak();
        if (keyboardBreakFd < 0)
            return ::poll (fds, count, -1);
        thread_local std::vector<pollfd> all;
        all.assign (fds, fds + count);
        all.push_back ({keyboardBreakFd, POLLIN, 0});
        const int ready = ::poll (all.data(), static_cast<nfds_t> (all.size()), -1);
        if (ready <= 0)
            return ready;
        if (all.back().revents != 0)
        {
            char drained[16];
            while (::read (keyboardBreakFd, drained, sizeof (drained)) > 0)
            {
            }
        }
        int readyOfTheLoop = 0;
        for (nfds_t i = 0; i < count; ++i)
        {
            fds[i].revents = all[i].revents;
            readyOfTheLoop += fds[i].revents != 0 ? 1 : 0;
        }
        return readyOfTheLoop;
    }
} // namespace

void setReadAhead (int fd, bool (*queued)())
{
    readAheadFd = fd;
    readAheadQueued = queued;
}
} // namespace sorvik::eventLoop

namespace sorvik::eventLoop
{
namespace
{
    /**
        Where the framework sets a signal's action: it sets its keyboard break for SIGINT as
        it starts, whatever the action was. A program started to ignore SIGINT (a job a shell
        started in the background, env --ignore-signal=INT) would then quit on the next
        Ctrl+C in that terminal, meant for another program. A signal ignored stays ignored.
    */
    int setActionUnlessIgnored (int number, const struct sigaction* action, struct sigaction* former)
    {
        struct sigaction now
        {
        };
        if (action != nullptr && ::sigaction (number, nullptr, &now) == 0 && now.sa_handler == SIG_IGN)
        {
            if (former != nullptr)
                *former = now;
            return 0;
        }
        return ::sigaction (number, action, former);
    }
} // namespace
} // namespace sorvik::eventLoop

// The loop sleeps in poll, and in the one below it minds the read-ahead. (Only the calls
// take the other names: "struct sigaction" stays the type.)
#define poll sorvik::eventLoop::pollMindingReadAhead
#define sigaction(number, action, former) sorvik::eventLoop::setActionUnlessIgnored (number, action, former)
#include <juce_events/native/juce_linux_Messaging.cpp>
#undef sigaction
#undef poll

namespace sorvik::eventLoop
{
namespace
{
    int keyboardBreakWriteFd = -1;

    void keyboardBreak (int signal)
    {
        juce::LinuxErrorHandling::keyboardBreakSignalHandler (signal);
        const char wake = 0;
        [[maybe_unused]] const auto written = ::write (keyboardBreakWriteFd, &wake, 1);
    }

    /**
        The framework's keyboard break (an interrupt, in a program of its own) sets a flag
        that the loop reads when it wakes. Taken by the message thread, the signal ends its
        sleep; taken by another thread, it would not: the handler also writes to a pipe that
        the loop watches. Once, where the framework put its handler.
    */
    void wakeOnKeyboardBreak()
    {
        static bool looked = false;
        if (std::exchange (looked, true))
            return;
        struct sigaction current
        {
        };
        if (::sigaction (SIGINT, nullptr, &current) != 0 ||
            current.sa_handler != &juce::LinuxErrorHandling::keyboardBreakSignalHandler)
            return;
        int ends[2];
        if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        keyboardBreakFd = ends[0];
        keyboardBreakWriteFd = ends[1];
        auto ours = current;
        ours.sa_handler = &keyboardBreak;
        ::sigaction (SIGINT, &ours, nullptr);
    }
} // namespace
} // namespace sorvik::eventLoop
