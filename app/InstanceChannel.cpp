#include "app/InstanceChannel.h"

#include <juce_events/juce_events.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace sorvik
{
namespace
{
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;

    constexpr const char* socketName = "instance.socket";
    const std::string showRequest = "show\n", shownAnswer = "shown\n";
    // Callers that have not yet said what they want; more is nobody's honest need.
    constexpr std::size_t maxWaitingCallers = 4;

    /**
        The address of the socket in a folder: its path, or where that does not fit a
        socket's address, the same file reached through a descriptor of the folder that
        this object holds open while the address is used.
    */
    class SocketAddress
    {
    public:
        explicit SocketAddress (const juce::File& folder)
            : file (folder.getChildFile (socketName).getFullPathName().toStdString())
        {
            if (folder == juce::File())
                return;
            address.sun_family = AF_UNIX;
            if (file.size() < sizeof (address.sun_path))
            {
                std::memcpy (address.sun_path, file.c_str(), file.size() + 1);
                valid = true;
                return;
            }
            folderDescriptor =
                ::open (folder.getFullPathName().toRawUTF8(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            valid = folderDescriptor >= 0 &&
                    std::snprintf (address.sun_path, sizeof (address.sun_path), "/proc/self/fd/%d/%s", folderDescriptor,
                                   socketName) < static_cast<int> (sizeof (address.sun_path));
        }
        ~SocketAddress()
        {
            if (folderDescriptor >= 0)
                ::close (folderDescriptor);
        }
        SocketAddress (const SocketAddress&) = delete;
        SocketAddress& operator= (const SocketAddress&) = delete;

        bool isValid() const noexcept { return valid; }
        bool isThroughFolderDescriptor() const noexcept { return folderDescriptor >= 0; }
        const sockaddr* get() const noexcept { return reinterpret_cast<const sockaddr*> (&address); }
        socklen_t size() const noexcept { return sizeof (address); }
        const char* path() const noexcept { return address.sun_path; }
        /** The socket file's own path, whatever its length. */
        const std::string& filePath() const noexcept { return file; }

    private:
        std::string file;
        sockaddr_un address{};
        int folderDescriptor = -1;
        bool valid = false;
    };

    bool peerIsThisUser (int socket)
    {
        ucred peer{};
        socklen_t length = sizeof (peer);
        return ::getsockopt (socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::geteuid();
    }

    /** Arms a one-shot timer for a moment of the steady clock (the system's monotonic one); none disarms it. */
    void armTimer (int timer, std::optional<Clock::time_point> when)
    {
        itimerspec setting{};
        if (when)
        {
            // A moment already past fires at once.
            const auto since = std::chrono::duration_cast<std::chrono::nanoseconds> (when->time_since_epoch()).count();
            setting.it_value.tv_sec = static_cast<time_t> (since / 1000000000);
            setting.it_value.tv_nsec = static_cast<long> (since % 1000000000);
        }
        ::timerfd_settime (timer, TFD_TIMER_ABSTIME, &setting, nullptr);
    }

    struct Deadline
    {
        Clock::time_point end;
        milliseconds left() const
        {
            return std::max (milliseconds (0), std::chrono::ceil<milliseconds> (end - Clock::now()));
        }
    };

    /** A connection to the socket at address, made within the deadline; else what having none means. */
    std::variant<int, InstanceChannel::Answer> connectWithin (const SocketAddress& address, const Deadline& deadline)
    {
        using Answer = InstanceChannel::Answer;
        for (;;)
        {
            if (deadline.left() == milliseconds (0))
                return Answer::noAnswer;
            const int server = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (server < 0)
                return Answer::unreachable;
            // A running instance that takes nobody in (stopped, hung) fills its queue; the
            // connection waits for room only as long as the send time-out, the time left.
            const auto wait = deadline.left().count();
            const timeval waitForRoom{static_cast<time_t> (wait / 1000), static_cast<suseconds_t> (wait % 1000 * 1000)};
            ::setsockopt (server, SOL_SOCKET, SO_SNDTIMEO, &waitForRoom, sizeof (waitForRoom));
            if (::connect (server, address.get(), address.size()) == 0)
                return server;
            const int error = errno;
            ::close (server);
            if (error == EAGAIN)
                return Answer::noAnswer;
            // The running instance may have the lock but not listen yet: it is still starting.
            if (error != ENOENT && error != ECONNREFUSED && error != EINTR)
                return Answer::unreachable;
            if (error != EINTR)
                juce::Thread::sleep (static_cast<int> (std::min (milliseconds (50), deadline.left()).count()));
        }
    }

    /** Asks the running instance on a connection to show its window, and waits for its answer within the deadline. */
    InstanceChannel::Answer askForTheWindow (int server, const Deadline& deadline)
    {
        using Answer = InstanceChannel::Answer;
        if (::send (server, showRequest.data(), showRequest.size(), MSG_NOSIGNAL | MSG_DONTWAIT) !=
            static_cast<ssize_t> (showRequest.size()))
            return Answer::noAnswer;
        std::string answer;
        pollfd p{server, POLLIN, 0};
        while (answer.size() < shownAnswer.size())
        {
            const int ready = ::poll (&p, 1, static_cast<int> (deadline.left().count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            char buffer[16];
            const auto n = ::recv (server, buffer, sizeof (buffer), MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0)
                break;
            answer.append (buffer, static_cast<std::size_t> (n));
        }
        return answer == shownAnswer ? Answer::shown : Answer::noAnswer;
    }
} // namespace

struct InstanceChannel::Impl
{
    struct Caller
    {
        std::string said;
        Clock::time_point deadline;
    };

    Impl (const juce::File& folder, std::function<void()> show, milliseconds callersTime)
        : onShow (std::move (show))
        , callerTime (callersTime)
    {
        const SocketAddress address (folder);
        if (! address.isValid())
        {
            if (folder != juce::File())
                spdlog::warn ("Tonvane cannot listen for later starts: no address for a socket in {}.",
                              folder.getFullPathName().toStdString());
            return;
        }
        listener = ::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        timer = ::timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        // The lock is held: a socket file left there is a dead instance's.
        ::unlink (address.filePath().c_str());
        if (listener < 0 || timer < 0 || ::bind (listener, address.get(), address.size()) != 0 ||
            ::listen (listener, 16) != 0)
        {
            spdlog::warn ("Tonvane cannot listen for later starts: {}", std::strerror (errno));
            closeAll();
            return;
        }
        path = address.filePath();
        ::chmod (path.c_str(), 0600); // the folder keeps others out already; the socket says so too
        if (address.isThroughFolderDescriptor())
            spdlog::info ("The path of {} is too long for a socket's address: later starts reach it through "
                          "their descriptor of its folder, as {}.",
                          path, address.path());
        juce::LinuxEventLoop::registerFdCallback (listener, [this] (int) { accept(); });
        juce::LinuxEventLoop::registerFdCallback (timer,
                                                  [this] (int)
                                                  {
                                                      std::uint64_t expirations = 0;
                                                      (void)! ::read (timer, &expirations, sizeof (expirations));
                                                      hangUpOnLateCallers();
                                                  });
    }

    ~Impl()
    {
        for (auto& [fd, caller] : callers)
            hangUp (fd);
        callers.clear();
        if (listener >= 0)
        {
            juce::LinuxEventLoop::unregisterFdCallback (listener);
            juce::LinuxEventLoop::unregisterFdCallback (timer);
            ::unlink (path.c_str());
        }
        closeAll();
    }

    void closeAll()
    {
        for (int* fd : {&listener, &timer})
            if (*fd >= 0)
            {
                ::close (*fd);
                *fd = -1;
            }
    }

    void accept()
    {
        for (;;)
        {
            const int caller = ::accept4 (listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (caller < 0)
                break;
            if (! peerIsThisUser (caller))
            {
                ::close (caller);
                continue;
            }
            // The oldest caller still silent makes room: a later start is heard whatever came before it.
            if (callers.size() >= maxWaitingCallers)
                drop (std::min_element (callers.begin(), callers.end(),
                                        [] (const auto& a, const auto& b)
                                        { return a.second.deadline < b.second.deadline; }));
            callers[caller] = {{}, Clock::now() + callerTime};
            juce::LinuxEventLoop::registerFdCallback (caller, [this] (int fd) { hear (fd); });
        }
        armForNextDeadline();
    }

    void hear (int fd)
    {
        const auto caller = callers.find (fd);
        if (caller == callers.end())
            return;
        auto& said = caller->second.said;
        char buffer[16];
        const auto n = ::read (fd, buffer, sizeof (buffer));
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n > 0)
            said.append (buffer, static_cast<std::size_t> (n));

        const bool asked = said == showRequest;
        const bool done =
            n <= 0 || asked || said.size() >= showRequest.size() || showRequest.compare (0, said.size(), said) != 0;
        if (! done)
            return;
        if (asked)
            (void)! ::send (fd, shownAnswer.data(), shownAnswer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        drop (caller);
        armForNextDeadline();
        if (asked && onShow)
            onShow();
    }

    void hangUpOnLateCallers()
    {
        const auto now = Clock::now();
        for (auto caller = callers.begin(); caller != callers.end();)
            caller = caller->second.deadline <= now ? drop (caller) : std::next (caller);
        armForNextDeadline();
    }

    /** The timer runs only while a caller waits, for the first of their deadlines. */
    void armForNextDeadline()
    {
        std::optional<Clock::time_point> next;
        for (const auto& [fd, caller] : callers)
            if (! next || caller.deadline < *next)
                next = caller.deadline;
        armTimer (timer, next);
    }

    std::map<int, Caller>::iterator drop (std::map<int, Caller>::iterator caller)
    {
        hangUp (caller->first);
        return callers.erase (caller);
    }

    static void hangUp (int caller)
    {
        juce::LinuxEventLoop::unregisterFdCallback (caller);
        ::close (caller);
    }

    std::function<void()> onShow;
    milliseconds callerTime;
    int listener = -1, timer = -1;
    std::string path;
    std::map<int, Caller> callers;
};

InstanceChannel::InstanceChannel (const juce::File& folder, std::function<void()> onShow, milliseconds callersTime)
    : impl (std::make_unique<Impl> (folder, std::move (onShow), callersTime))
{
}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::isListening() const noexcept
{
    return impl->listener >= 0;
}

InstanceChannel::Answer InstanceChannel::askToShow (const juce::File& folder, milliseconds deadline)
{
    const SocketAddress address (folder);
    if (! address.isValid())
        return Answer::unreachable;
    const Deadline within{Clock::now() + deadline};
    const auto connection = connectWithin (address, within);
    if (const auto* failure = std::get_if<Answer> (&connection))
        return *failure;
    const int server = std::get<int> (connection);
    const auto answer = peerIsThisUser (server) ? askForTheWindow (server, within) : Answer::unreachable;
    ::close (server);
    return answer;
}
} // namespace sorvik
