// The framework's events module, built from its own source files as its unity file
// builds them on Linux, except its timers: Timers.cpp gives the same timers without
// the thread that polled for them ten times a second.
#define JUCE_CORE_INCLUDE_NATIVE_HEADERS 1

#include <juce_events/juce_events.h>

#include "EventLoop.h"

#include <poll.h>
#include <unistd.h>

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

    /**
        The message loop's poll: a descriptor whose reader holds events already counts as
        ready, and the loop does not sleep while it does.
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
        return ::poll (fds, count, timeoutMs);
    }
} // namespace

void setReadAhead (int fd, bool (*queued)())
{
    readAheadFd = fd;
    readAheadQueued = queued;
}
} // namespace sorvik::eventLoop

// The loop sleeps in poll, and in the one below it minds the read-ahead.
#define poll sorvik::eventLoop::pollMindingReadAhead
#include <juce_events/native/juce_linux_Messaging.cpp>
#undef poll
