#pragma once

// A display between the program and a real X server, as one at the end of a slow link or
// of one that dies.

#include "helpers/VirtualServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sorvik::desktop
{
/**
    Stands at a display of its own and passes everything on between its clients and the X
    server at another display: what a client sends at once, and each answer of the server
    (whatever it sends in one piece) only once it has held it for a while, as a link whose
    round trips take that long. After so many answers it may fall silent: it passes nothing
    more on to the clients, and keeps their connections. One thread of its own.
*/
class DisplayProxy
{
public:
    using Clock = std::chrono::steady_clock;

    struct Behaviour
    {
        std::chrono::milliseconds hold;
        /** How long after the first connection answers are held; afterwards they pass at once. */
        std::optional<std::chrono::milliseconds> holdingFor = std::nullopt;
        /** How many answers are passed on before it falls silent. */
        std::optional<int> answersBeforeSilence = std::nullopt;
    };

    DisplayProxy (const std::string& serverDisplay, Behaviour b)
        : behaviour (b)
        , serverNumber (std::stoi (serverDisplay.substr (1)))
    {
        if (::fcntl (listening, F_SETFL, ::fcntl (listening, F_GETFL) | O_NONBLOCK) != 0 ||
            ::listen (listening, 16) != 0 || ::pipe2 (stop, O_CLOEXEC) != 0)
            throw std::runtime_error ("the proxy cannot stand at display " + held.display());
        worker = std::thread ([this] { run(); });
    }

    ~DisplayProxy()
    {
        (void)! ::write (stop[1], "q", 1);
        worker.join();
        for (auto& link : links)
            link.close();
        for (const int fd : {stop[0], stop[1]})
            ::close (fd);
    }

    DisplayProxy (const DisplayProxy&) = delete;
    DisplayProxy& operator= (const DisplayProxy&) = delete;

    /** The display name (":N") its clients use. */
    std::string display() const { return held.display(); }

    /** How many answers of the server it has passed on to the clients. */
    int answersPassed() const { return passed; }

    /** When it passed the last answer on; nothing before the first. */
    std::optional<Clock::time_point> lastAnswerPassed() const
    {
        const std::lock_guard held (lock);
        return lastPassed;
    }

private:
    struct Held
    {
        Clock::time_point due;
        std::string bytes;
    };

    struct Link
    {
        int client = -1, server = -1;
        std::string toServer, toClient; // what waits for room in the other end
        std::deque<Held> held;          // answers not yet due

        void close()
        {
            for (int* fd : {&client, &server})
                if (*fd >= 0)
                    ::close (std::exchange (*fd, -1));
        }
    };

    void run()
    {
        for (;;)
        {
            const auto now = Clock::now();
            for (auto& link : links)
                while (! link.held.empty() && link.held.front().due <= now)
                {
                    link.toClient += link.held.front().bytes;
                    link.held.pop_front();
                    ++handedOn;
                }
            links.remove_if ([] (const Link& l) { return l.client < 0; });

            std::vector<pollfd> watched{{stop[0], POLLIN, 0}, {listening, POLLIN, 0}};
            std::optional<Clock::time_point> next;
            for (auto& link : links)
            {
                watched.push_back (
                    {link.client, static_cast<short> (POLLIN | (link.toClient.empty() ? 0 : POLLOUT)), 0});
                watched.push_back (
                    {link.server, static_cast<short> (POLLIN | (link.toServer.empty() ? 0 : POLLOUT)), 0});
                if (! link.held.empty() && (! next || link.held.front().due < *next))
                    next = link.held.front().due;
            }
            const int wait = next ? static_cast<int> (std::max<long long> (
                                        0, std::chrono::ceil<std::chrono::milliseconds> (*next - now).count()))
                                  : -1;
            if (::poll (watched.data(), watched.size(), wait) < 0 && errno != EINTR)
                return;
            if (watched[0].revents != 0)
                return;
            std::size_t i = 2;
            for (auto& link : links)
            {
                constexpr short readable = POLLIN | POLLHUP | POLLERR;
                const auto fromClient = watched[i++].revents, fromServer = watched[i++].revents;
                bool open = (fromClient & readable) == 0 || readInto (link.client, link.toServer);
                open = open && ((fromServer & readable) == 0 || answer (link));
                open = open && writeFrom (link.server, link.toServer) && writeFrom (link.client, link.toClient, true);
                if (! open)
                    link.close();
            }
            if (watched[1].revents != 0)
                takeIn();
        }
    }

    void takeIn()
    {
        const int client = ::accept4 (listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0)
            return;
        const int server = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto [address, length] = test::abstractDisplayAddress (serverNumber);
        if (server < 0 || ::connect (server, reinterpret_cast<const sockaddr*> (&address), length) != 0)
        {
            ::close (client);
            if (server >= 0)
                ::close (server);
            return;
        }
        ::fcntl (server, F_SETFL, O_NONBLOCK);
        if (! firstConnection)
            firstConnection = Clock::now();
        links.push_back ({client, server, {}, {}, {}});
    }

    /** Reads what the server said into the link's held answers, unless it has fallen silent. */
    bool answer (Link& link)
    {
        std::string bytes;
        if (! readInto (link.server, bytes))
            return false;
        if (bytes.empty() || (behaviour.answersBeforeSilence && answersRead >= *behaviour.answersBeforeSilence))
            return true;
        ++answersRead;
        const auto now = Clock::now();
        const bool holding = ! behaviour.holdingFor || now - *firstConnection < *behaviour.holdingFor;
        link.held.push_back ({now + (holding ? behaviour.hold : std::chrono::milliseconds (0)), std::move (bytes)});
        return true;
    }

    /** Appends what the descriptor has to give; false where it has gone. */
    static bool readInto (int fd, std::string& into)
    {
        char buffer[65536];
        const auto n = ::read (fd, buffer, sizeof (buffer));
        if (n > 0)
            into.append (buffer, static_cast<std::size_t> (n));
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR));
    }

    /** Writes what the other end takes now; false where it has gone. */
    bool writeFrom (int fd, std::string& pending, bool answers = false)
    {
        if (pending.empty())
            return true;
        const auto n = ::send (fd, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0)
            return errno == EAGAIN || errno == EINTR;
        pending.erase (0, static_cast<std::size_t> (n));
        if (answers && pending.empty())
        {
            const std::lock_guard held (lock);
            lastPassed = Clock::now();
            passed = handedOn;
        }
        return true;
    }

    const Behaviour behaviour;
    const int serverNumber;
    const test::DisplayNumber held; // the proxy's own display
    const int listening = held.socket();
    int stop[2] = {-1, -1};
    std::list<Link> links;
    std::optional<Clock::time_point> firstConnection;
    int answersRead = 0, handedOn = 0;
    std::atomic<int> passed{0};
    mutable std::mutex lock;
    std::optional<Clock::time_point> lastPassed;
    std::thread worker;
};
} // namespace sorvik::desktop
