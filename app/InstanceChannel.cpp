#include "app/InstanceChannel.h"

#include <juce_events/juce_events.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace sorvik
{
namespace
{
    constexpr const char* socketName = "instance.socket";
    const std::string showRequest = "show\n", shownAnswer = "shown\n";
    // Callers that have not yet said what they want; more is nobody's honest need.
    constexpr std::size_t maxWaitingCallers = 4;

    std::optional<sockaddr_un> addressIn (const juce::File& folder)
    {
        const auto path = folder.getChildFile (socketName).getFullPathName().toStdString();
        sockaddr_un address{};
        if (folder == juce::File() || path.size() >= sizeof (address.sun_path))
            return std::nullopt;
        address.sun_family = AF_UNIX;
        std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
        return address;
    }

    bool peerIsThisUser (int socket)
    {
        ucred peer{};
        socklen_t length = sizeof (peer);
        return ::getsockopt (socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::geteuid();
    }
} // namespace

struct InstanceChannel::Impl
{
    Impl (const juce::File& folder, std::function<void()> show)
        : onShow (std::move (show))
    {
        const auto address = addressIn (folder);
        if (! address)
            return;
        listener = ::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (listener < 0)
            return;
        // The lock is held: a socket file left there is a dead instance's.
        ::unlink (address->sun_path);
        if (::bind (listener, reinterpret_cast<const sockaddr*> (&*address), sizeof (*address)) != 0 ||
            ::listen (listener, 4) != 0)
        {
            spdlog::warn ("Tonvane cannot listen for later starts: {}", std::strerror (errno));
            ::close (listener);
            listener = -1;
            return;
        }
        path = address->sun_path;
        ::chmod (path.c_str(), 0600); // the folder keeps others out already; the socket says so too
        juce::LinuxEventLoop::registerFdCallback (listener, [this] (int) { accept(); });
    }

    ~Impl()
    {
        for (auto& [fd, received] : callers)
            hangUp (fd);
        callers.clear();
        if (listener >= 0)
        {
            juce::LinuxEventLoop::unregisterFdCallback (listener);
            ::close (listener);
            ::unlink (path.c_str());
        }
    }

    void accept()
    {
        for (;;)
        {
            const int caller = ::accept4 (listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (caller < 0)
                return;
            if (! peerIsThisUser (caller) || callers.size() >= maxWaitingCallers)
            {
                ::close (caller);
                continue;
            }
            callers[caller] = {};
            juce::LinuxEventLoop::registerFdCallback (caller, [this] (int fd) { hear (fd); });
        }
    }

    void hear (int caller)
    {
        auto& received = callers[caller];
        char buffer[16];
        const auto n = ::read (caller, buffer, sizeof (buffer));
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n > 0)
            received.append (buffer, static_cast<std::size_t> (n));

        const bool asked = received == showRequest;
        const bool done = n <= 0 || asked || received.size() >= showRequest.size() ||
                          showRequest.compare (0, received.size(), received) != 0;
        if (! done)
            return;
        if (asked)
        {
            (void)! ::send (caller, shownAnswer.data(), shownAnswer.size(), MSG_NOSIGNAL);
            hangUp (caller);
            callers.erase (caller);
            if (onShow)
                onShow();
            return;
        }
        hangUp (caller);
        callers.erase (caller);
    }

    static void hangUp (int caller)
    {
        juce::LinuxEventLoop::unregisterFdCallback (caller);
        ::close (caller);
    }

    std::function<void()> onShow;
    int listener = -1;
    std::string path;
    std::map<int, std::string> callers; // what each has said so far
};

InstanceChannel::InstanceChannel (const juce::File& folder, std::function<void()> onShow)
    : impl (std::make_unique<Impl> (folder, std::move (onShow)))
{
}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::isListening() const noexcept
{
    return impl->listener >= 0;
}

bool InstanceChannel::askToShow (const juce::File& folder, int timeoutMs)
{
    const auto address = addressIn (folder);
    if (! address)
        return false;
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    const auto left = [end]
    { return juce::jmax (0, static_cast<int> (end - juce::Time::getMillisecondCounterHiRes())); };

    int server = -1;
    for (;;)
    {
        server = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (server < 0)
            return false;
        if (::connect (server, reinterpret_cast<const sockaddr*> (&*address), sizeof (*address)) == 0)
            break;
        ::close (server);
        // The running instance may have the lock but not listen yet: it is still starting.
        if ((errno != ENOENT && errno != ECONNREFUSED) || left() == 0)
            return false;
        juce::Thread::sleep (juce::jmin (50, left()));
    }

    bool shown = false;
    if (peerIsThisUser (server) && ::send (server, showRequest.data(), showRequest.size(), MSG_NOSIGNAL) ==
                                       static_cast<ssize_t> (showRequest.size()))
    {
        std::string answer;
        pollfd p{server, POLLIN, 0};
        while (answer.size() < shownAnswer.size() && ::poll (&p, 1, left()) > 0)
        {
            char buffer[16];
            const auto n = ::read (server, buffer, sizeof (buffer));
            if (n <= 0)
                break;
            answer.append (buffer, static_cast<std::size_t> (n));
        }
        shown = answer == shownAnswer;
    }
    ::close (server);
    return shown;
}
} // namespace sorvik
