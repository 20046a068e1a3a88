#include "app/InstanceGate.h"

#include "app/InstanceAddress.h"
#include "userdata/Platform.h"
#include "userdata/SharedConstants.h"

#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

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
        nobody,       // the name is free again
    };

    /**
        Who holds an abstract name that was found taken. An instance binds its name and
        listens on it at once; a name that refuses a caller meanwhile (bound, not yet
        listening) is asked again for a moment before it counts as somebody else's. One
        whose queue is full (the instance busy, or other users' processes calling it) is
        waited on for room for up to a second.
    */
    Holder holderOf (const instance::SocketAddress& address)
    {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::milliseconds (1000);
        for (int refused = 0; refused < 20;)
        {
            const auto left = std::chrono::ceil<std::chrono::milliseconds> (end - Clock::now()).count();
            if (left <= 0)
                break;
            const int s = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (s < 0)
                return Holder::somebodyElse;
            const timeval waitForRoom{static_cast<time_t> (left / 1000), static_cast<suseconds_t> (left % 1000 * 1000)};
            ::setsockopt (s, SOL_SOCKET, SO_SNDTIMEO, &waitForRoom, sizeof (waitForRoom));
            const bool connected = ::connect (s, address.get(), address.size()) == 0;
            const int error = errno;
            const bool own = connected && instance::peerIsThisUser (s);
            ::close (s);
            if (connected)
                return own ? Holder::thisUser : Holder::somebodyElse;
            if (error == EAGAIN || error == EINTR)
                continue; // no room for as long as it waited, or interrupted: the time left tells
            if (error != ECONNREFUSED)
                return Holder::somebodyElse;
            // Free again, or bound without listening: binding tells which.
            const int probe = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const bool free = probe >= 0 && ::bind (probe, address.get(), address.size()) == 0;
            if (probe >= 0)
                ::close (probe);
            if (free)
                return Holder::nobody;
            if (++refused < 20)
                juce::Thread::sleep (10);
        }
        return Holder::somebodyElse;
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

InstanceGate::Attempt InstanceGate::takePresence()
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
        switch (holderOf (address))
        {
            case Holder::thisUser: return Attempt::busy;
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

bool InstanceGate::tryLock()
{
    const auto file = takeLockFile();
    if (file == Attempt::busy)
        return false;
    const auto named = takePresence();
    if (named == Attempt::busy)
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

    bool runs = tryLock();
    if (! runs && commandLine == co::k_relaunchMarker)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + relaunchWaitMs;
        while (! runs && juce::Time::getMillisecondCounterHiRes() < end)
        {
            juce::Thread::sleep (10);
            runs = tryLock();
        }
    }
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
