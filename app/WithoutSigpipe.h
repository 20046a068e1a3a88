#pragma once

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <ctime>

namespace sorvik
{
/**
    Runs call() with SIGPIPE held back for this thread: a write into a pipe or socket whose
    other end has gone fails with EPIPE instead of ending the process. A SIGPIPE that the
    call raised is taken before the signal is let through again; one that was pending
    already stays pending. errno is as the call left it.
*/
template <typename Call>
auto withoutSigpipe (Call&& call)
{
    sigset_t pipeSignal, before, pending;
    sigemptyset (&pipeSignal);
    sigaddset (&pipeSignal, SIGPIPE);
    pthread_sigmask (SIG_BLOCK, &pipeSignal, &before);
    sigpending (&pending);
    const bool alreadyPending = sigismember (&pending, SIGPIPE) == 1;

    auto result = call();
    const int error = errno;

    sigpending (&pending);
    if (! alreadyPending && sigismember (&pending, SIGPIPE) == 1)
    {
        const timespec none{};
        while (sigtimedwait (&pipeSignal, nullptr, &none) < 0 && errno == EINTR)
        {
        }
    }
    pthread_sigmask (SIG_SETMASK, &before, nullptr);
    errno = error;
    return result;
}
} // namespace sorvik
