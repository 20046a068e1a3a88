#include "app/InstanceChannel.h"

#include "app/InstanceAddress.h"

#include <juce_events/juce_events.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace sorvik
{
namespace
{
    using Clock = std::chrono::steady_clock;
    using instance::SocketAddress;
    using std::chrono::milliseconds;

    const std::string showRequestText = "show\n", shownAnswer = "shown\n";
    // Callers that have not yet said what they want. An honest later start asks as soon as
    // it is connected, so callers wait here only while they are being scheduled; the limit
    // keeps a flood of silent connections from taking every descriptor.
    constexpr std::size_t maxWaitingCallers = 64;
    // Connections waiting to be taken in while the message thread is busy.
    constexpr int channelQueue = 128;
    // How long callers wait in the queue when the process is out of descriptors and no silent caller can make room.
    constexpr milliseconds outOfDescriptorsPause{100};
    // Callers taken in from one listening socket before the others are looked at again.
    constexpr int takenInAtOnce = 2 * channelQueue;
    // How long a listening socket where another user's process called is left alone: its queue
    // holds the callers meanwhile. Anybody may connect to the instance's name, as often as they
    // like; this bounds what that costs the channel to a few hundred callers a second, and
    // delays a caller of the user's own that stands among them by at most a moment.
    constexpr milliseconds strangersPause{100};

    struct Deadline
    {
        Clock::time_point end;
        milliseconds left() const
        {
            return std::max (milliseconds (0), std::chrono::ceil<milliseconds> (end - Clock::now()));
        }
    };

    /**
        A connection to a Unix socket; with wait, one that waits for room in the queue of a
        running instance that takes nobody in (stopped, hung) for at most that long. -1 with
        errno when there is none (EAGAIN: the queue stayed full).
    */
    int connectTo (const SocketAddress& address, milliseconds wait)
    {
        const int server =
            ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (wait > milliseconds (0) ? 0 : SOCK_NONBLOCK), 0);
        if (server < 0)
            return -1;
        // Connecting waits for room only as long as the send time-out.
        const auto ms = wait.count();
        const timeval waitForRoom{static_cast<time_t> (ms / 1000), static_cast<suseconds_t> (ms % 1000 * 1000)};
        ::setsockopt (server, SOL_SOCKET, SO_SNDTIMEO, &waitForRoom, sizeof (waitForRoom));
        if (::connect (server, address.get(), address.size()) == 0)
            return server;
        const int error = errno;
        ::close (server);
        errno = error;
        return -1;
    }

    /**
        A connection to the instance at its name, when it is there and of this user; -1
        otherwise. Waits for room in its queue for at most wait.
    */
    int connectToName (const SocketAddress& name, milliseconds wait)
    {
        if (! name.isValid())
            return -1;
        const int server = connectTo (name, wait);
        if (server >= 0 && instance::peerIsThisUser (server))
            return server;
        if (server >= 0)
            ::close (server);
        return -1;
    }

    /**
        A connection to the running instance made within the deadline, at the socket in
        its folder or at its name; else what having none means.

        The socket in the folder first: only the user can reach it (the folder is the
        user's alone), so nobody else's callers stand in its queue. The instance's name,
        which any process may call, only where that socket is not there (no folder, or not
        yet or no longer listening).
    */
    std::variant<int, InstanceChannel::Answer> connectWithin (const SocketAddress& name, const SocketAddress& file,
                                                              const Deadline& deadline)
    {
        using Answer = InstanceChannel::Answer;
        for (;;)
        {
            std::optional<Answer> failure;
            if (file.isValid())
            {
                if (const int server = connectTo (file, deadline.left()); server >= 0)
                {
                    if (instance::peerIsThisUser (server))
                        return server;
                    ::close (server);
                    failure = Answer::unreachable;
                }
                else if (errno == EAGAIN)
                    return Answer::noAnswer;
                // Not there (the running instance may have the lock but not listen yet, or
                // its folder could not be made), else no way in: its name may still answer.
                else if (errno != ENOENT && errno != ECONNREFUSED && errno != EINTR)
                    failure = Answer::unreachable;
            }
            // At the name, a connection waits for room as at the socket: other users' processes
            // may fill its queue as often as they like, and the instance takes them in only now and then.
            if (const int server = connectToName (name, deadline.left()); server >= 0)
                return server;
            if (failure)
                return *failure;
            if (deadline.left() == milliseconds (0))
                return Answer::noAnswer;
            juce::Thread::sleep (static_cast<int> (std::min (milliseconds (50), deadline.left()).count()));
        }
    }

    enum class Reply
    {
        shown,
        hungUp, // the other end closed before it answered
        silent, // no answer within the deadline
    };

    /** Asks the running instance on a connection to show its window, and waits for its answer within the deadline. */
    Reply askForTheWindow (int server, const Deadline& deadline)
    {
        if (::send (server, showRequestText.data(), showRequestText.size(), MSG_NOSIGNAL | MSG_DONTWAIT) !=
            static_cast<ssize_t> (showRequestText.size()))
            return errno == EPIPE || errno == ECONNRESET ? Reply::hungUp : Reply::silent;
        std::string answer;
        pollfd p{server, POLLIN, 0};
        while (answer.size() < shownAnswer.size())
        {
            const int ready = ::poll (&p, 1, static_cast<int> (deadline.left().count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return Reply::silent;
            char buffer[16];
            const auto n = ::recv (server, buffer, sizeof (buffer), MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0)
                return Reply::hungUp;
            answer.append (buffer, static_cast<std::size_t> (n));
        }
        return answer == shownAnswer ? Reply::shown : Reply::hungUp;
    }
} // namespace

struct InstanceChannel::Impl
{
    struct Caller
    {
        std::string said;
        Clock::time_point deadline;
    };

    /** The request to show the window, handed to the message thread once however many ask meanwhile. */
    struct ShowRequest
    {
        std::function<void()> onShow; // read and cleared on the message thread only
        std::atomic<bool> pending{false};
    };

    Impl (const juce::File& folder, std::function<void()> show, int presenceSocket, milliseconds callersTime)
        : callerTime (callersTime)
        , where (folder)
        , presence (presenceSocket)
        , showRequest (std::make_shared<ShowRequest>())
    {
        showRequest->onShow = std::move (show);
        if (::pipe2 (wake, O_NONBLOCK | O_CLOEXEC) != 0)
        {
            spdlog::warn ("Tonvane cannot listen for later starts: {}", std::strerror (errno));
            return;
        }
        listenAtFile();
        listening = listener >= 0 || presence >= 0;
        try
        {
            thread = std::thread ([this] { run(); });
        }
        catch (...)
        {
            // Nobody would take callers in: the socket goes again, and the start ends.
            stopListeningAtFile();
            for (const int fd : wake)
                ::close (fd);
            throw;
        }
    }

    ~Impl()
    {
        showRequest->onShow = nullptr; // a request still on its way to the message thread does nothing
        if (thread.joinable())
        {
            tell ('q');
            thread.join();
        }
        for (auto& [fd, caller] : callers)
            ::close (fd);
        stopListeningAtFile();
        for (const int fd : wake)
            if (fd >= 0)
                ::close (fd);
    }

    void tell (char what) { (void)! ::write (wake[1], &what, 1); }

    /** The channel's thread: sleeps until a caller comes, speaks or runs out of time, or it is told something. */
    void run()
    {
        ::pthread_setname_np (::pthread_self(), "InstanceChannel");
        std::vector<pollfd> watched;
        for (;;)
        {
            // Out of descriptors a moment ago, or strangers at a door: the listening sockets
            // concerned are left out until the pause is over.
            const auto now = Clock::now();
            const bool takesIn = now >= takeInAgainAt;
            watched.assign ({{wake[0], POLLIN, 0},
                             {takesIn && now >= nameLeftAloneUntil ? presence : -1, POLLIN, 0},
                             {takesIn && now >= fileLeftAloneUntil ? listener : -1, POLLIN, 0}});
            for (const auto& [fd, caller] : callers)
                watched.push_back ({fd, POLLIN, 0});
            const int ready = ::poll (watched.data(), static_cast<nfds_t> (watched.size()),
                                      static_cast<int> (timeUntilFirstDeadline()));
            if (ready < 0 && errno != EINTR)
                return;
            bool asked = false;
            for (const auto& p : watched)
            {
                if (p.fd < 0 || p.revents == 0)
                    continue;
                if (p.fd == wake[0])
                {
                    char what[16];
                    for (ssize_t n; (n = ::read (wake[0], what, sizeof (what))) > 0;)
                    {
                        if (std::find (what, what + n, 'q') != what + n)
                            return;
                        restore();
                    }
                }
                else if (p.fd == presence)
                    asked = accept (presence, nameLeftAloneUntil) || asked;
                else if (p.fd == listener)
                    asked = accept (listener, fileLeftAloneUntil) || asked;
                else
                    asked = hear (p.fd) || asked;
            }
            hangUpOnLateCallers();
            if (asked)
                requestShow();
        }
    }

    /** The message thread shows the window once for every caller that asked until then. */
    void requestShow()
    {
        if (showRequest->pending.exchange (true))
            return;
        const bool posted = juce::MessageManager::callAsync (
            [request = showRequest]
            {
                request->pending = false;
                if (request->onShow)
                    request->onShow();
            });
        if (! posted) // no message loop (any more): nothing to show the window with
            showRequest->pending = false;
    }

    /** Binds the socket file in the folder and listens there; whether it does. */
    bool listenAtFile()
    {
        const SocketAddress address (where);
        if (! address.isValid())
        {
            if (where != juce::File())
                spdlog::warn ("Tonvane cannot listen for later starts: no address for a socket in {}.",
                              where.getFullPathName().toStdString());
            return false;
        }
        listener = ::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // The lock is held: a socket file left there is a dead instance's; whatever else lies there is set aside.
        struct stat left
        {
        };
        if (::lstat (address.filePath().c_str(), &left) == 0 && S_ISSOCK (left.st_mode))
            ::unlink (address.filePath().c_str());
        else
            instance::setAsideWhatLiesAt (address.filePath(), "the socket for later starts");
        struct stat bound
        {
        };
        if (listener < 0 || ::bind (listener, address.get(), address.size()) != 0 ||
            ::listen (listener, channelQueue) != 0 || ::lstat (address.filePath().c_str(), &bound) != 0)
        {
            spdlog::warn ("Tonvane cannot listen for later starts at {}: {}", address.filePath(),
                          std::strerror (errno));
            stopListeningAtFile();
            return false;
        }
        path = address.filePath();
        boundFile = bound.st_ino;
        ::chmod (path.c_str(), 0600); // the folder keeps others out already; the socket says so too
        if (address.isThroughFolderDescriptor())
            spdlog::info ("The path of {} is too long for a socket's address: later starts reach it through "
                          "their descriptor of its folder, as {}.",
                          path, address.describe());
        return true;
    }

    void stopListeningAtFile()
    {
        if (listener < 0)
            return;
        // Only the socket this instance bound: another's at the name stays.
        struct stat atName
        {
        };
        if (! path.empty() && ::lstat (path.c_str(), &atName) == 0 && atName.st_ino == boundFile)
            ::unlink (path.c_str());
        ::close (listener);
        listener = -1;
        path.clear();
    }

    /** On the channel's thread: listens at the socket file again when it went. */
    void restore()
    {
        struct stat atName
        {
        };
        if (where == juce::File() || (listener >= 0 && ::lstat (path.c_str(), &atName) == 0 &&
                                      S_ISSOCK (atName.st_mode) && atName.st_ino == boundFile))
            return;
        const bool was = listener >= 0;
        stopListeningAtFile();
        if (listenAtFile() && was)
            spdlog::warn ("The socket {} went while Tonvane ran; it listens there again.", path);
        listening = listener >= 0 || presence >= 0;
    }

    /**
        Takes in the callers waiting at a socket (up to a bound, so that the other sockets
        and callers get their turn however fast callers come) and hears at once what each
        has said meanwhile. A caller of another user is hung up on before anything is read
        from it, and the socket is then left alone for a while (until leftAloneUntil).
        Whether one asked.
    */
    bool accept (int from, Clock::time_point& leftAloneUntil)
    {
        bool asked = false, strangers = false;
        for (int taken = 0; taken < takenInAtOnce; ++taken)
        {
            const int caller = ::accept4 (from, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (caller < 0 && (errno == EMFILE || errno == ENFILE))
            {
                // Out of descriptors, the caller still queued: the oldest silent caller makes
                // room for it; without one, callers are taken in again a moment later (the
                // queue keeps them) instead of the listening socket waking the thread at once.
                if (callers.empty())
                {
                    takeInAgainAt = Clock::now() + outOfDescriptorsPause;
                    break;
                }
                asked = makeRoom (true) || asked;
                continue;
            }
            if (caller < 0)
                break;
            if (! instance::peerIsThisUser (caller))
            {
                ::close (caller);
                strangers = true;
                continue;
            }
            if (callers.size() >= maxWaitingCallers)
                asked = makeRoom() || asked;
            callers[caller] = {{}, Clock::now() + callerTime};
            asked = hear (caller) || asked;
        }
        if (strangers)
            leftAloneUntil = Clock::now() + strangersPause;
        return asked;
    }

    /**
        Reads what a caller has said; answers and lets go of it once it has asked, hangs up
        once it has said anything else or gone. Whether it asked.
    */
    bool hear (int fd)
    {
        const auto caller = callers.find (fd);
        if (caller == callers.end())
            return false;
        auto& said = caller->second.said;
        char buffer[16];
        const auto n = ::read (fd, buffer, sizeof (buffer));
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return false;
        if (n > 0)
            said.append (buffer, static_cast<std::size_t> (n));

        const bool asked = said == showRequestText;
        const bool done = n <= 0 || asked || said.size() >= showRequestText.size() ||
                          showRequestText.compare (0, said.size(), said) != 0;
        if (! done)
            return false;
        if (asked)
            (void)! ::send (fd, shownAnswer.data(), shownAnswer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        drop (caller);
        return asked;
    }

    /**
        Hears every waiting caller once more; then the oldest still silent goes, if there is
        still no room (or, with always, if none has gone meanwhile).
    */
    bool makeRoom (bool always = false)
    {
        bool asked = false;
        std::vector<int> waiting;
        for (const auto& [fd, caller] : callers)
            waiting.push_back (fd);
        for (const int fd : waiting)
            asked = hear (fd) || asked;
        if (! callers.empty() && (callers.size() >= maxWaitingCallers || (always && callers.size() == waiting.size())))
            drop (std::min_element (callers.begin(), callers.end(),
                                    [] (const auto& a, const auto& b)
                                    { return a.second.deadline < b.second.deadline; }));
        return asked;
    }

    void hangUpOnLateCallers()
    {
        const auto now = Clock::now();
        for (auto caller = callers.begin(); caller != callers.end();)
            caller = caller->second.deadline <= now ? drop (caller) : std::next (caller);
    }

    /**
        How long the thread may sleep: until the first caller's time is up or a pause in
        taking callers in is over, or for good while none waits.
    */
    long long timeUntilFirstDeadline() const
    {
        std::optional<Clock::time_point> next;
        const auto now = Clock::now();
        for (const auto pause : {takeInAgainAt, nameLeftAloneUntil, fileLeftAloneUntil})
            if (pause > now && (! next || pause < *next))
                next = pause;
        for (const auto& [fd, caller] : callers)
            if (! next || caller.deadline < *next)
                next = caller.deadline;
        return next ? std::max<long long> (0, std::chrono::ceil<milliseconds> (*next - Clock::now()).count()) : -1;
    }

    std::map<int, Caller>::iterator drop (std::map<int, Caller>::iterator caller)
    {
        ::close (caller->first);
        return callers.erase (caller);
    }

    milliseconds callerTime;
    juce::File where;
    int presence = -1; // the gate's
    std::shared_ptr<ShowRequest> showRequest;
    std::atomic<bool> listening{false};
    int wake[2] = {-1, -1};
    // The channel's thread's own, once it runs:
    int listener = -1;
    std::string path;
    ino_t boundFile = 0;
    std::map<int, Caller> callers;
    Clock::time_point takeInAgainAt{};
    Clock::time_point nameLeftAloneUntil{}, fileLeftAloneUntil{}; // after another user's callers came there
    std::thread thread;
};

InstanceChannel::InstanceChannel (const juce::File& folder, std::function<void()> onShow, int presence,
                                  milliseconds callersTime)
    : impl (std::make_unique<Impl> (folder, std::move (onShow), presence, callersTime))
{
}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::isListening() const noexcept
{
    return impl->listening;
}

void InstanceChannel::restore()
{
    impl->tell ('r');
}

InstanceChannel::Answer InstanceChannel::askToShow (const juce::File& folder, milliseconds deadline)
{
    const SocketAddress name (SocketAddress::Abstract{instance::presenceName (folder)});
    const SocketAddress file (folder);
    if (! name.isValid() && ! file.isValid())
        return Answer::unreachable;
    const Deadline within{Clock::now() + deadline};
    for (;;)
    {
        const auto connection = connectWithin (name, file, within);
        if (const auto* failure = std::get_if<Answer> (&connection))
            return *failure;
        const int server = std::get<int> (connection);
        const auto reply = askForTheWindow (server, within);
        ::close (server);
        if (reply == Reply::shown)
            return Answer::shown;
        // Hung up on before the answer (taken for a silent caller, say): ask again while time is left.
        if (reply == Reply::silent || within.left() == milliseconds (0))
            return Answer::noAnswer;
        juce::Thread::sleep (static_cast<int> (std::min (milliseconds (20), within.left()).count()));
    }
}
} // namespace sorvik
