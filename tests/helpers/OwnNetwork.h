#pragma once

// A network namespace of the test's own, for the names in the abstract socket namespace.

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace sorvik::test
{
/**
    Moves the calling thread, and the threads and processes it starts from then on, into a
    network namespace of its own with its loopback up, where the system lets it (root).
    Names in the abstract socket namespace are then theirs alone. Starts of the program
    without a home find one another by a name made from the user alone, the same for every
    such start of the user on the machine: a test of them then meets no other test's, in
    this run of the suite or in another on the machine. Call it first thing, before the test
    starts anything. Whether it moved, its loopback up; where it could not, the suite still
    runs those tests one at a time, which leaves other runs of the suite meanwhile.
*/
inline bool ownNetwork()
{
    if (::unshare (CLONE_NEWNET) != 0)
        return false;
    // The emulated update server listens on 127.0.0.1.
    bool up = false;
    if (const int s = ::socket (AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); s >= 0)
    {
        ifreq loopback{};
        std::strncpy (loopback.ifr_name, "lo", IFNAMSIZ - 1);
        if (::ioctl (s, SIOCGIFFLAGS, &loopback) == 0)
        {
            loopback.ifr_flags = static_cast<short> (loopback.ifr_flags | IFF_UP);
            up = ::ioctl (s, SIOCSIFFLAGS, &loopback) == 0;
        }
        ::close (s);
    }
    return up;
}
} // namespace sorvik::test
