#pragma once

// The program as a user of its own under a limit of processes (RLIMIT_NPROC, where every
// thread counts), and other processes of that user that take every place the program
// leaves, as any other program of the user may. Playing another user takes root (or the
// right to change user): a test that needs it skips where canChangeUser() says no.

#include "Desktop.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

namespace sorvik::desktop
{
/**
    A user of the test's own, whose processes are the program's (and the test's stand-ins
    for its other programs) alone: the limit does not bind root, and counts every process
    of the user.
*/
inline uid_t userOfItsOwn()
{
    return static_cast<uid_t> (200000 + ::getpid());
}

/** What starts a program (its path comes last) as that user, with a limit of so many processes and threads. */
inline std::vector<std::string> asUserWithin (uid_t uid, int limit)
{
    const auto id = std::to_string (uid), most = std::to_string (limit);
    return {"/usr/bin/prlimit", "--nproc=" + most + ":" + most, "/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id,
            "--clear-groups"};
}

/** Whether this run may start programs as another user (as root does). */
inline bool canChangeUser (uid_t uid)
{
    auto probe = asUserWithin (uid, 64);
    probe.push_back ("/bin/true");
    ChildProcess tried (probe, {}, "/dev/null");
    return tried.waitForExit (patience) == 0;
}

/** Hands a folder and everything in it to the user. */
inline void giveTo (const std::string& folder, uid_t uid)
{
    ::chown (folder.c_str(), uid, uid);
    for (const auto& entry : std::filesystem::recursive_directory_iterator (folder))
        ::lchown (entry.path().c_str(), uid, uid);
}

/**
    Processes of the user, under the same limit, that take every place left for the
    user's processes and threads, and any place that comes free while they live: the
    program can make no thread until free() (or the end of this object), which ends them
    all and returns once their places are free again.
*/
class PlacesTaken
{
public:
    PlacesTaken (uid_t uid, int limit)
    {
        void* memory = ::mmap (nullptr, sizeof (Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED || ::pipe2 (release, O_CLOEXEC) != 0)
            return;
        shared = new (memory) Shared;
        const pid_t parent = ::getpid();
        leader = ::fork();
        if (leader == 0)
        {
            ::close (release[1]);
            lead (uid, limit, parent);
        }
        ::close (release[0]);
        release[0] = -1;
    }

    ~PlacesTaken()
    {
        free();
        if (shared != nullptr)
            ::munmap (shared, sizeof (Shared));
    }

    PlacesTaken (const PlacesTaken&) = delete;
    PlacesTaken& operator= (const PlacesTaken&) = delete;

    /** Whether every place left has been taken: nothing of the user can make a thread or process now. */
    bool full() const { return shared != nullptr && shared->full.load(); }

    void free()
    {
        if (release[1] >= 0)
            ::close (release[1]);
        release[1] = -1;
        if (leader > 0)
            ::waitpid (leader, nullptr, 0);
        leader = -1;
    }

private:
    struct Shared
    {
        std::atomic<bool> full{false};
    };

    static constexpr int most = 4096;

    /** The forked leader's whole life: only calls that are safe after a fork. */
    [[noreturn]] void lead (uid_t uid, int limit, pid_t parent)
    {
        const rlimit places{static_cast<rlim_t> (limit), static_cast<rlim_t> (limit)};
        // The parent's death signal is set after the change of user, which clears it.
        if (::setrlimit (RLIMIT_NPROC, &places) != 0 || ::setgroups (0, nullptr) != 0 || ::setgid (uid) != 0 ||
            ::setuid (uid) != 0 || ::prctl (PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit (2);
        pid_t held[most];
        int count = 0;
        for (;;)
        {
            while (count < most)
            {
                const pid_t p = ::fork();
                if (p == 0)
                {
                    ::prctl (PR_SET_PDEATHSIG, SIGKILL);
                    for (;;)
                        ::pause();
                }
                if (p < 0)
                    break; // EAGAIN: the user's limit is reached
                held[count++] = p;
            }
            shared->full = true;
            // Until released (the pipe's end closes), every place that comes free is taken too.
            pollfd released{release[0], POLLIN, 0};
            if (::poll (&released, 1, 10) != 0)
                break;
        }
        for (int i = 0; i < count; ++i)
            ::kill (held[i], SIGKILL);
        for (int i = 0; i < count; ++i)
            ::waitpid (held[i], nullptr, 0);
        ::_exit (0);
    }

    Shared* shared = nullptr;
    pid_t leader = -1;
    int release[2] = {-1, -1};
};
} // namespace sorvik::desktop
