#pragma once

// Another user's processes that flood a name in the abstract socket namespace with
// connections, as any local user may. Playing another user takes root (or the right to
// change user): a test that needs it skips where canPlayAnotherUser() says no.

#include <grp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace sorvik::test
{
/**
    Processes of another user (nobody) that connect to a name in the abstract socket
    namespace again and again, and hang up at once: anybody may do that to any name.
    They end when the test ends them, when the test process goes, or after two minutes.
*/
class StrangersFlood
{
public:
    static constexpr uid_t stranger = 65534;

    /** Whether this process can start processes of another user (it runs as root, or may change its user). */
    static bool canPlayAnotherUser()
    {
        const pid_t probe = ::fork();
        if (probe == 0)
            ::_exit (becomeTheStranger() ? 0 : 1);
        int status = 0;
        return probe > 0 && ::waitpid (probe, &status, 0) == probe && WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }

    StrangersFlood (const std::string& name, int processes)
    {
        // An abstract name: a zero byte, then exactly as many bytes as the address's length says.
        const auto size = std::min (name.size(), sizeof (address.sun_path) - 1);
        address.sun_family = AF_UNIX;
        std::memcpy (address.sun_path + 1, name.data(), size);
        length = static_cast<socklen_t> (offsetof (sockaddr_un, sun_path) + 1 + size);
        void* memory = ::mmap (nullptr, sizeof (Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        shared = memory == MAP_FAILED ? nullptr : new (memory) Shared;
        const pid_t parent = ::getpid();
        for (int i = 0; shared != nullptr && i < processes; ++i)
        {
            const pid_t child = ::fork();
            if (child == 0)
                ::_exit (flood (parent));
            if (child > 0)
                children.push_back (child);
        }
    }

    ~StrangersFlood()
    {
        if (shared != nullptr)
            shared->stop = true;
        for (const pid_t child : children)
        {
            ::kill (child, SIGKILL); // one may wait in connect() for room in the queue
            ::waitpid (child, nullptr, 0);
        }
        if (shared != nullptr)
            ::munmap (shared, sizeof (Shared));
    }

    /** How many connections they have made so far. */
    long connections() const { return shared != nullptr ? shared->connections.load() : 0; }
    int processes() const { return static_cast<int> (children.size()); }

private:
    struct Shared
    {
        std::atomic<long> connections{0};
        std::atomic<bool> stop{false};
    };

    static bool becomeTheStranger()
    {
        return ::setgroups (0, nullptr) == 0 && ::setgid (stranger) == 0 && ::setuid (stranger) == 0 &&
               ::getuid() == stranger;
    }

    /** A forked child's whole life: only calls that are safe after a fork. */
    int flood (pid_t parent)
    {
        // The parent's death signal is set after the change of user, which clears it.
        if (! becomeTheStranger() || ::prctl (PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            return 2;
        timespec began{}, now{};
        ::clock_gettime (CLOCK_MONOTONIC, &began);
        for (long n = 0; ! shared->stop; ++n)
        {
            const int s = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (s >= 0 && ::connect (s, reinterpret_cast<const sockaddr*> (&address), length) == 0)
                ++shared->connections;
            if (s >= 0)
                ::close (s);
            if (n % 1024 == 0 && ::clock_gettime (CLOCK_MONOTONIC, &now) == 0 && now.tv_sec - began.tv_sec > 120)
                break;
        }
        return 0;
    }

    sockaddr_un address{};
    socklen_t length = 0;
    Shared* shared = nullptr;
    std::vector<pid_t> children;
};
} // namespace sorvik::test
