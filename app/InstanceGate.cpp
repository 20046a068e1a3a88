#include "app/InstanceGate.h"

#include "app/InstanceAddress.h"
#include "userdata/Platform.h"
#include "userdata/SharedConstants.h"

#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace sorvik
{
namespace
{
    constexpr const char* lockFileName = "instance.lock";
    // Later starts that connect to the instance's name while its message thread is busy wait in this queue.
    constexpr int presenceQueue = 128;
    // How long an ordinary start waits for room at a name whose queue is full before it takes the holder for
    // this user's instance, ending or not responding.
    constexpr int ordinaryStartWaitsForRoomMs = 1000;

    std::string pathOf (const juce::File& f)
    {
        return f.getFullPathName().toStdString();
    }

    /** Makes folder private (see platform::makePrivateFolder), setting aside what else lies at its name first. */
    bool makeInstanceFolder (const juce::File& folder)
    {
        if (folder == juce::File())
            return false;
        if (platform::makePrivateFolder (folder))
            return true;
        struct stat info
        {
        };
        return ::lstat (pathOf (folder).c_str(), &info) == 0 &&
               instance::setAsideWhatLiesAt (pathOf (folder), "the instance folder") &&
               platform::makePrivateFolder (folder);
    }

    bool isPrivateFolder (const std::string& path, struct stat& info)
    {
        return ::lstat (path.c_str(), &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == ::geteuid() &&
               (info.st_mode & 0777) == 0700;
    }

    bool sameFile (int descriptor, const std::string& path)
    {
        struct stat open
        {
        }, named{};
        return descriptor >= 0 && ::fstat (descriptor, &open) == 0 && ::lstat (path.c_str(), &named) == 0 &&
               open.st_dev == named.st_dev && open.st_ino == named.st_ino;
    }

    enum class Holder
    {
        thisUser,
        somebodyElse, // another user's process, or one that never takes a caller in
        unknown,      // its queue stayed full: nobody can be asked, nothing is known of whose it is
        nobody,       // the name is free again
    };

    struct Found
    {
        Holder holder;
        int connection = -1; // thisUser: the connection that told, still open (in the holder's queue, or taken in)
    };

    /**
        Who holds an abstract name that was found taken. An instance binds its name and
        listens on it at once; a name that refuses a caller meanwhile (bound, not yet
        listening) is asked again for a moment before it counts as somebody else's. One
        whose queue is full (the instance busy or ending, or other users' processes calling
        it) is waited on for room for up to roomWaitMs, and the wait ends at once when the
        name goes; a queue still full then tells nothing of whose the name is.
    */
    Found holderOf (const instance::SocketAddress& address, int roomWaitMs)
    {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::milliseconds (roomWaitMs);
        bool full = false;
        for (int refused = 0; refused < 20;)
        {
            const auto left =
                std::max<long long> (1, std::chrono::ceil<std::chrono::milliseconds> (end - Clock::now()).count());
            const int s = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (s < 0)
                return {Holder::somebodyElse};
            const timeval waitForRoom{static_cast<time_t> (left / 1000), static_cast<suseconds_t> (left % 1000 * 1000)};
            ::setsockopt (s, SOL_SOCKET, SO_SNDTIMEO, &waitForRoom, sizeof (waitForRoom));
            const bool connected = ::connect (s, address.get(), address.size()) == 0;
            const int error = errno;
            if (connected && instance::peerIsThisUser (s))
                return {Holder::thisUser, s};
            ::close (s);
            if (connected)
                return {Holder::somebodyElse};
            if (error == EAGAIN || error == EINTR)
            {
                // No room for as long as it waited, or interrupted: the time left tells.
                full = full || error == EAGAIN;
                if (Clock::now() >= end)
                    break;
                continue;
            }
            if (error != ECONNREFUSED)
                return {Holder::somebodyElse};
            // Free again, or bound without listening: binding tells which.
            const int probe = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const bool free = probe >= 0 && ::bind (probe, address.get(), address.size()) == 0;
            if (probe >= 0)
                ::close (probe);
            if (free)
                return {Holder::nobody};
            if (++refused < 20)
                juce::Thread::sleep (10);
        }
        return {full ? Holder::unknown : Holder::somebodyElse};
    }

    /** Whether a connection still stands as it was made: neither hung up nor answered. */
    bool standsUnanswered (int connection)
    {
        pollfd p{connection, POLLIN, 0};
        return ::poll (&p, 1, 0) == 0;
    }
} // namespace

juce::File InstanceGate::privateFolder()
{
    // Below the home alone: a start with a runtime folder and one without (a desktop's and
    // a terminal's, an ssh session's, a service's) find the same lock.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    if (! home.isDirectory())
        return {};
    return home.getChildFile (".cache").getChildFile (co::dataSubdir).getChildFile ("instance");
}

InstanceGate::InstanceGate (const juce::File& f)
    : place (f)
    , folder (makeInstanceFolder (f) ? f : juce::File())
    , name (instance::presenceName (f))
{
}

InstanceGate::~InstanceGate()
{
    stopAskingHolder();
    leave();
    if (lockFile >= 0)
        ::close (lockFile);
}

InstanceGate::Attempt InstanceGate::takeLockFile()
{
    if (folder == juce::File())
        return Attempt::none;
    const auto path = pathOf (folder.getChildFile (lockFileName));
    for (int attempt = 0; lockFile < 0; ++attempt)
    {
        // Read-only is enough for a lock; O_NONBLOCK keeps a pipe at the name from holding the start up.
        const int fd = ::open (path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        const int error = errno;
        struct stat info
        {
        };
        if (fd >= 0 && ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_uid == ::geteuid())
        {
            lockFile = fd;
            break;
        }
        if (fd >= 0)
            ::close (fd);
        // Whatever else lies at the name in the private folder is no instance's lock.
        if (attempt == 0 && instance::setAsideWhatLiesAt (path, "the instance lock"))
            continue;
        if (! std::exchange (warnedAboutFile, true))
            spdlog::warn ("Tonvane cannot make its instance lock {}: {}.", path,
                          fd >= 0 ? "it is no plain file of the user's" : std::strerror (error));
        return Attempt::none;
    }
    if (::flock (lockFile, LOCK_EX | LOCK_NB) == 0)
        return Attempt::taken;
    if (errno == EWOULDBLOCK)
        return Attempt::busy;
    if (! std::exchange (warnedAboutFile, true))
        spdlog::warn ("Tonvane cannot lock {}: {}.", path, std::strerror (errno));
    return Attempt::none;
}

InstanceGate::Attempt InstanceGate::takePresence (int roomWaitMs)
{
    const instance::SocketAddress address (instance::SocketAddress::Abstract{name});
    if (place == juce::File() && ! std::exchange (saidThereIsNoHome, true))
        spdlog::warn ("Tonvane finds no home folder (HOME is empty or names no folder): the name {}, made from the "
                      "user alone, keeps it to one instance, without a lock file.",
                      address.describe());
    if (! address.isValid())
        return Attempt::none;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const int s = ::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (s < 0)
            break;
        if (::bind (s, address.get(), address.size()) == 0 && ::listen (s, presenceQueue) == 0)
        {
            stopAskingHolder();
            presence = s;
            return Attempt::taken;
        }
        const int error = errno;
        ::close (s);
        if (error != EADDRINUSE)
        {
            if (! std::exchange (warnedAboutName, true))
                spdlog::warn ("Tonvane cannot take the name {}: {}.", address.describe(), std::strerror (error));
            return Attempt::none;
        }
        // The holder already found to be this user's still has this start's connection, unanswered:
        // it is there as it was. Nothing new joins its queue.
        if (askingHolder >= 0 && standsUnanswered (askingHolder))
            return Attempt::busy;
        stopAskingHolder();
        const auto found = holderOf (address, roomWaitMs);
        switch (found.holder)
        {
            case Holder::thisUser: askingHolder = found.connection; return Attempt::busy;
            case Holder::unknown: return Attempt::unanswered;
            case Holder::nobody: continue;
            case Holder::somebodyElse: break;
        }
        break;
    }
    if (! std::exchange (warnedAboutName, true))
        spdlog::warn ("The name {} by which Tonvane finds its running instance is held by a process that is no "
                      "instance of this user's; the lock file alone keeps this instance the only one.",
                      address.describe());
    return Attempt::none;
}

void InstanceGate::stopAskingHolder()
{
    if (askingHolder >= 0)
        ::close (askingHolder);
    askingHolder = -1;
}

bool InstanceGate::tryLock (int roomWaitMs)
{
    const auto file = takeLockFile();
    if (file == Attempt::busy)
        return false;
    // With the lock file its own, a start has no holder to wait for at a full queue: the lock file decides.
    const auto named =
        takePresence (file == Attempt::taken ? std::min (roomWaitMs, ordinaryStartWaitsForRoomMs) : roomWaitMs);
    if (named == Attempt::unanswered && ! std::exchange (saidNameIsFull, true))
        spdlog::warn ("The name {} by which Tonvane finds its running instance takes no caller in (its queue is "
                      "full): an instance of this user's that is ending or not responding holds it, as far as this "
                      "start can tell{}.",
                      instance::SocketAddress (instance::SocketAddress::Abstract{name}).describe(),
                      file == Attempt::taken ? "; the lock file, which this start holds, decides" : "");
    // A name whose holder cannot be asked is no other user's: only a lock file of this start's own outweighs it.
    if (named == Attempt::busy || (named == Attempt::unanswered && file != Attempt::taken))
    {
        // An instance of this user's runs whose lock file has gone meanwhile: it is the one.
        if (file == Attempt::taken)
            ::flock (lockFile, LOCK_UN);
        if (! std::exchange (saidFileWasFree, true))
        {
            if (file == Attempt::none)
                spdlog::info ("Tonvane runs already under its name; this start has no lock file in {}.",
                              pathOf (place));
            else
                spdlog::info ("Tonvane runs already under its name, though its lock file {} was free.",
                              pathOf (folder.getChildFile (lockFileName)));
        }
        return false;
    }
    fileLocked = file == Attempt::taken;
    held = fileLocked || presence >= 0;
    return true;
}

InstanceGate::Outcome InstanceGate::enter (const juce::String& commandLine, int relaunchWaitMs)
{
    if (held)
        return Outcome::runs;

    // A relaunch keeps trying until the quitting instance has let go; an ordinary start tries once.
    const bool relaunch = commandLine == co::k_relaunchMarker;
    const auto end = juce::Time::getMillisecondCounterHiRes() + (relaunch ? relaunchWaitMs : 0);
    // How long a try may wait for room at a name whose queue is full: a relaunch all the time it
    // has (the wait ends at once when the name goes), an ordinary start a moment.
    const auto roomWaitMs = [&]
    {
        return relaunch ? std::max (1, static_cast<int> (end - juce::Time::getMillisecondCounterHiRes()))
                        : ordinaryStartWaitsForRoomMs;
    };
    bool runs = tryLock (roomWaitMs());
    while (! runs && relaunch && juce::Time::getMillisecondCounterHiRes() < end)
    {
        juce::Thread::sleep (10);
        runs = tryLock (roomWaitMs());
    }
    stopAskingHolder();
    if (! runs)
        return Outcome::refused;
    if (! held)
        spdlog::warn ("Tonvane has neither a private folder nor a name for its instance lock; it runs without one.");
    else
        spdlog::info ("Tonvane holds its instance lock: {} and the name {}.",
                      fileLocked ? pathOf (folder.getChildFile (lockFileName)) : std::string ("no lock file"),
                      presence >= 0 ? instance::SocketAddress (instance::SocketAddress::Abstract{name}).describe()
                                    : std::string ("(none)"));
    return Outcome::runs;
}

void InstanceGate::leave()
{
    // The name first: a relaunched instance that waits for the lock file finds the name free once it has the file.
    if (presence >= 0)
        ::close (presence);
    presence = -1;
    if (fileLocked)
        ::flock (lockFile, LOCK_UN);
    fileLocked = false;
    held = false;
}

void InstanceGate::restore()
{
    if (! held || folder == juce::File())
        return;
    const auto path = pathOf (folder);
    struct stat info
    {
    };
    if (! isPrivateFolder (path, info))
    {
        const bool wasThere = ::lstat (path.c_str(), &info) == 0;
        if (! makeInstanceFolder (folder))
            return;
        if (wasThere && S_ISDIR (info.st_mode))
            spdlog::warn ("The instance folder {} was opened to others (mode {:o}) while Tonvane ran; it is the "
                          "user's alone again.",
                          path, info.st_mode & 07777);
        else
            spdlog::warn ("The instance folder {} went while Tonvane ran; it is made again.", path);
    }

    // The lock file went (or something else lies at its name): the old one, unlinked, locks
    // nothing anybody can find. A new one is taken there; a later start may hold it for a
    // moment, and it is tried again at the next change, without opening it again.
    const auto lockPath = pathOf (folder.getChildFile (lockFileName));
    if (! sameFile (lockFile, lockPath))
    {
        if (lockFile >= 0)
            ::close (lockFile);
        lockFile = -1;
        fileLocked = false;
    }
    if (fileLocked || takeLockFile() != Attempt::taken)
        return;
    fileLocked = true;
    spdlog::warn ("The instance lock {} went while Tonvane ran; it holds a new one there.", lockPath);
}
} // namespace sorvik
