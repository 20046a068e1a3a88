/*
 * Runs a loopback TLS listener whose accept thread starts one thread per connection. Each
 * connection either stays silent, or shakes hands and reads the request head, then relays it to a
 * plain server on backendPort or writes one of the hostile answers that Behaviour::play chooses.
 * Every wait polls the socket together with the stop eventfd, so one write to that eventfd in the
 * destructor wakes the acceptor and all sessions at once, and they are then joined. Session wraps
 * an SSL object over a non-blocking socket and turns OpenSSL's want-read and want-write results
 * into such waits.
 */
#include "TlsFront.h"

#include "../TlsConnection.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace sorvik::update::emulated
{
namespace
{
    // Owns one descriptor and closes it on destruction, leaving a negative value, such as a failed
    // ::socket gives, alone. Copying is deleted so that no descriptor is closed twice.
    struct Descriptor
    {
        explicit Descriptor (int d)
            : fd (d)
        {
        }
        ~Descriptor()
        {
            if (fd >= 0)
                ::close (fd);
        }
        Descriptor (const Descriptor&) = delete;
        Descriptor& operator= (const Descriptor&) = delete;
        int fd;
    };

    /** Waits until fd is ready, or up to timeoutMs (-1: no limit); false when the front is ending or time ran out. */
    bool waitFor (int fd, short events, int stop, int timeoutMs = -1)
    {
        pollfd fds[2] = {{fd, events, 0}, {stop, POLLIN, 0}};
        for (;;)
        {
            const int n = ::poll (fds, 2, timeoutMs);
            // A signal that interrupts poll restarts the wait with the same full timeout.
            if (n < 0 && errno == EINTR)
                continue;
            // Readiness of fd counts only while the stop descriptor has no event, so when both are
            // ready at once the front is ending and false wins. A timeout (poll returns 0) or any
            // error other than EINTR also gives false.
            return n > 0 && fds[1].revents == 0;
        }
    }

    /** Sleeps, unless the front ends first (then false). */
    bool pauseFor (std::chrono::milliseconds delay, int stop)
    {
        pollfd fd{stop, POLLIN, 0};
        // poll returns 0 only when the delay ran out. A readable stop descriptor gives 1 and an
        // error gives -1, and both end the drip.
        return ::poll (&fd, 1, static_cast<int> (delay.count())) == 0;
    }

    /** One accepted connection over TLS, every wait of which ends when the front does. */
    class Session
    {
    public:
        // The socket stays owned by the caller. When SSL_new fails, ssl stays null and handshake
        // returns false, so nothing after it runs.
        Session (SSL_CTX* context, int socket, int stopFd)
            : ssl (SSL_new (context))
            , fd (socket)
            , stop (stopFd)
        {
            if (auto* bio = ssl != nullptr ? makeSocketBio (fd) : nullptr)
                SSL_set_bio (ssl, bio, bio);
        }

        // SSL_free also frees the BIO set on the SSL object; the socket itself is closed
        // afterwards by the caller's Descriptor.
        ~Session()
        {
            if (ssl != nullptr)
            {
                SSL_shutdown (ssl); // sends TLS's closing message, unless told not to
                SSL_free (ssl);
            }
        }

        /** The connection will end without TLS's closing message: only the TCP connection closes. */
        void endWithoutNotify()
        {
            if (ssl != nullptr)
                SSL_set_quiet_shutdown (ssl, 1);
        }

        bool handshake()
        {
            if (ssl == nullptr)
                return false;
            // On a non-blocking socket, SSL_accept returns whenever it needs more bytes or room to
            // write. await waits for that and the loop tries again, until success, a real error or
            // the front ending.
            for (;;)
            {
                // Clearing the error queue before each call keeps SSL_get_error from reporting an
                // error left behind by an earlier call on this thread.
                ERR_clear_error();
                const int r = SSL_accept (ssl);
                if (r == 1)
                    return true;
                if (! await (r))
                    return false;
            }
        }

        /** The request line and header fields, up to their blank line. */
        bool readHead (std::string& head)
        {
            char buffer[4096];
            while (head.find ("\r\n\r\n") == std::string::npos)
            {
                // The limit is checked before each read, so a head can reach 16384 plus one
                // buffer, 20480 bytes, before the request is dropped. Bytes after the blank line
                // that arrived in the same read stay in head and are forwarded with it.
                if (head.size() > 16384)
                    return false;
                ERR_clear_error();
                std::size_t n = 0;
                const int r = SSL_read_ex (ssl, buffer, sizeof (buffer), &n);
                if (r == 1)
                    head.append (buffer, n);
                else if (! await (r))
                    return false;
            }
            return true;
        }

        bool write (const std::string& text) { return write (text.data(), text.size()); }

        bool write (const char* data, std::size_t size)
        {
            while (size > 0)
            {
                ERR_clear_error();
                std::size_t n = 0;
                const int r = SSL_write_ex (ssl, data, size, &n);
                if (r == 1)
                {
                    // The loop advances by the n bytes reported written and sends the rest on the
                    // next turn.
                    data += n;
                    size -= n;
                }
                else if (! await (r))
                {
                    return false;
                }
            }
            return true;
        }

        int stopDescriptor() const noexcept { return stop; }

    private:
        bool await (int sslResult)
        {
            // Only the two want results lead to a wait, for read or write readiness of the socket.
            // A closed peer, a protocol error or a system error ends the session with false.
            switch (SSL_get_error (ssl, sslResult))
            {
                case SSL_ERROR_WANT_READ: return waitFor (fd, POLLIN, stop);
                case SSL_ERROR_WANT_WRITE: return waitFor (fd, POLLOUT, stop);
                default: return false;
            }
        }

        SSL* ssl;
        int fd;
        int stop;
    };

    /**
        Passes the request to the plain server behind and each piece of its answer to pass
        (false ends it), until the plain server closes; false when it could not be asked.
    */
    bool askBackend (Session& session, const std::string& head, int backendPort,
                     const std::function<bool (const char*, std::size_t)>& pass)
    {
        // The backend socket is blocking, so connect and send do not watch stop; only the reads
        // below are tied to it.
        Descriptor backend (::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons (static_cast<std::uint16_t> (backendPort));
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        // MSG_NOSIGNAL keeps a backend that has closed from raising SIGPIPE, and a short send
        // counts as a failure to ask.
        if (backend.fd < 0 || ::connect (backend.fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 ||
            ::send (backend.fd, head.data(), head.size(), MSG_NOSIGNAL) != static_cast<ssize_t> (head.size()))
            return false;
        char buffer[16384];
        // Reading goes on until the backend closes (recv returns 0), recv fails, pass refuses a
        // piece or the front ends. Each of these still returns true, because the backend was
        // asked.
        while (waitFor (backend.fd, POLLIN, session.stopDescriptor()))
        {
            const auto n = ::recv (backend.fd, buffer, sizeof (buffer), 0);
            if (n <= 0 || ! pass (buffer, static_cast<std::size_t> (n)))
                break;
        }
        return true;
    }

    /** The answer of the plain server behind, passed on as it comes. */
    void relay (Session& session, const std::string& head, int backendPort)
    {
        // A failed write to the client makes the lambda return false, which stops reading from the
        // backend.
        askBackend (session, head, backendPort,
                    [&session] (const char* data, std::size_t size) { return session.write (data, size); });
    }

    /** The answer of the plain server behind, framed anew as the play says, and no closing message. */
    void relayWithoutNotify (Session& session, const std::string& head, int backendPort, TlsFront::Play play)
    {
        // The whole answer is gathered first, because every play here cuts it by the sizes of its
        // header and body.
        std::string answer;
        if (! askBackend (session, head, backendPort,
                          [&answer] (const char* data, std::size_t size)
                          {
                              answer.append (data, size);
                              return true;
                          }))
            return;
        // The closing message is switched off as soon as the backend has answered, so even an
        // answer without a blank line, of which nothing is written, ends with only the TCP close.
        // When the backend could not be asked, the return above leaves the Session to send its
        // closing message.
        session.endWithoutNotify();
        const auto end = answer.find ("\r\n\r\n");
        if (end == std::string::npos)
            return;
        auto header = answer.substr (0, end + 2); // with the last field's line end
        const auto body = answer.substr (end + 4);
        // For a 1000-byte body, half is its first 500 bytes.
        const auto half = body.substr (0, body.size() / 2);
        // Every play except lengthCut drops the Content-Length line. The erase starts just after
        // the CRLF at at and covers the field and its own CRLF, so "A\r\nContent-Length:
        // 1000\r\nB\r\n" becomes "A\r\nB\r\n".
        if (const auto at = header.find ("\r\nContent-Length: ");
            play != TlsFront::Play::lengthCutWithoutNotify && at != std::string::npos)
            header.erase (at + 2, header.find ("\r\n", at + 2) - at);
        // untilClose sends the whole body with no length, so only the close marks its end.
        // lengthCut keeps the announced length but sends half the body, so the client comes up
        // short.
        switch (play)
        {
            case TlsFront::Play::untilCloseWithoutNotify: session.write (header + "\r\n" + body); break;
            case TlsFront::Play::lengthCutWithoutNotify: session.write (header + "\r\n" + half); break;
            case TlsFront::Play::chunksCutWithoutNotify:
            {
                std::ostringstream size;
                // Chunk sizes are hexadecimal, so 500 bytes are announced as "1f4"; no zero-size
                // last chunk follows.
                size << std::hex << half.size();
                session.write (header + "Transfer-Encoding: chunked\r\n\r\n" + size.str() + "\r\n" + half + "\r\n");
                break;
            }
            // This is half of a header that has already lost its Content-Length line, sent with no
            // blank line after it.
            case TlsFront::Play::headCutWithoutNotify: session.write (header.substr (0, header.size() / 2)); break;
            default: break;
        }
    }

    /** Holds a connection open and says nothing until the client goes or the front ends. */
    void keepSilent (int fd, int stop)
    {
        char scratch[4096];
        while (waitFor (fd, POLLIN, stop))
        {
            const auto n = ::recv (fd, scratch, sizeof (scratch), 0);
            // The socket is non-blocking, so EAGAIN after a wake without data, and EINTR, just
            // wait again. Incoming data is read and discarded so that the client's sends never
            // stall; a close (recv returns 0) or any other error returns.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                return;
        }
    }
} // namespace

// A nested class, so it can reach the front's private context, stop descriptor and behaviour.
// serve runs on the connection's own thread.
class TlsFront::Connection
{
public:
    static void serve (TlsFront& front, int socket)
    {
        // Declared before the Session, so it is destroyed after it: the socket closes only once
        // SSL_shutdown has run.
        Descriptor fd (socket);
        // An empty silent function counts as false. It is asked once per connection, and a silent
        // connection gets no handshake at all.
        if (front.behaviour.silent && front.behaviour.silent())
        {
            keepSilent (fd.fd, front.stop);
            return;
        }
        Session session (front.context, fd.fd, front.stop);
        std::string head;
        if (! session.handshake() || ! session.readHead (head))
            return;

        // play is asked once; each connection serves one request and then closes.
        switch (const auto play = front.behaviour.play (head))
        {
            case Play::relay: relay (session, head, front.backendPort); break;
            case Play::untilCloseWithoutNotify:
            case Play::lengthCutWithoutNotify:
            case Play::chunksCutWithoutNotify:
            case Play::headCutWithoutNotify: relayWithoutNotify (session, head, front.backendPort, play); break;
            case Play::endlessHeaderLine:
                // Writes 16384-byte runs of "a" into the same header line until a write fails,
                // which happens when the client closes or the front ends.
                if (session.write ("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nX-Endless: "))
                    while (session.write (std::string (16384, 'a')))
                        ;
                break;
            case Play::endlessHeaders:
                if (session.write ("HTTP/1.1 200 OK\r\n"))
                    for (int n = 0;; n += 256)
                    {
                        std::string lines;
                        for (int k = 0; k < 256; ++k)
                            lines += "X-Endless-" + std::to_string (n + k) + ": and more\r\n";
                        if (! session.write (lines))
                            break;
                    }
                break;
            case Play::drippingHeader:
            {
                const std::string start = "HTTP/1.1 200 OK\r\nX-Drip: ";
                // Byte i is byte i of start while i lies inside it, and "a" after that. A pause of
                // dripDelay follows each byte, and a failed write or the front ending stops the
                // loop.
                for (std::size_t i = 0;; ++i)
                    if (! session.write (i < start.size() ? &start[i] : "a", 1) ||
                        ! pauseFor (front.behaviour.dripDelay(), front.stop))
                        break;
                break;
            }
        }
    }
};

bool TlsFront::relays (Play play) noexcept
{
    // The switch has no default label, so every Play is listed by name; anything not returning
    // true reaches the false below.
    switch (play)
    {
        case Play::relay:
        case Play::untilCloseWithoutNotify:
        case Play::lengthCutWithoutNotify:
        case Play::chunksCutWithoutNotify:
        case Play::headCutWithoutNotify: return true;
        case Play::endlessHeaderLine:
        case Play::endlessHeaders:
        case Play::drippingHeader: break;
    }
    return false;
}

TlsFront::TlsFront (X509* certificate, EVP_PKEY* key, int backend, Behaviour b)
    : backendPort (backend)
    , behaviour (std::move (b))
{
    // Each step of ready runs only when the ones before it succeeded, and release closes whatever
    // was made, so a failure leaves nothing open.
    context = SSL_CTX_new (TLS_server_method());
    // The eventfd starts at 0 and so is unreadable; the destructor's write makes it readable for
    // every poll that watches it.
    stop = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
    listener = ::socket (AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port left at 0 in the zeroed address lets the system pick a free one, which getsockname
    // then reads back into address.
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (address);
    const bool ready =
        context != nullptr && stop >= 0 && listener >= 0 && SSL_CTX_use_certificate (context, certificate) == 1 &&
        SSL_CTX_use_PrivateKey (context, key) == 1 &&
        ::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0 &&
        ::listen (listener, 64) == 0 && ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) == 0;
    if (! ready)
    {
        release();
        throw std::runtime_error ("the emulated update server cannot listen");
    }
    listeningPort = ntohs (address.sin_port);
    try
    {
        // The acceptor starts last, once the port is known. If no thread can be made, everything
        // is released and the error passes on, because no destructor runs for a constructor that
        // throws.
        acceptor = std::thread ([this] { acceptLoop(); });
    }
    catch (...)
    {
        release();
        throw;
    }
}

TlsFront::~TlsFront()
{
    if (stop >= 0)
    {
        // Writing 1 makes stop readable, and it stays readable because nothing reads it, so the
        // acceptor and every session wake from their polls.
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (stop, &one, sizeof (one));
    }
    // The acceptor is joined first because it is the only other thread that changes connections;
    // after that, the list can be walked safely.
    if (acceptor.joinable())
        acceptor.join();
    for (auto& [thread, ended] : connections)
        thread.join();
    // release comes last because the sessions used the context and the stop descriptor until they
    // were joined.
    release();
}

void TlsFront::release() noexcept
{
    if (listener >= 0)
        ::close (listener);
    if (stop >= 0)
        ::close (stop);
    SSL_CTX_free (context);
    // Resetting the fields makes any later call close nothing a second time.
    listener = stop = -1;
    context = nullptr;
}

void TlsFront::acceptLoop()
{
    while (waitFor (listener, POLLIN, stop))
    {
        const int socket = ::accept4 (listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // The listener is non-blocking, so an accept that finds nothing after a wake, or fails,
        // gives -1 and the loop waits again.
        if (socket < 0)
            continue;
        // Connections that have ended are joined as new ones come.
        for (auto i = connections.begin(); i != connections.end();)
        {
            // The list is changed only on this thread, so it needs no lock. An ended thread waits
            // to be joined until the next accept or the destructor.
            if (*i->second)
            {
                i->first.join();
                i = connections.erase (i);
            }
            else
            {
                ++i;
            }
        }
        // The end mark is shared by the thread and its list entry, so it outlives whichever of
        // them goes first.
        auto ended = std::make_shared<std::atomic<bool>> (false);
        // open rises before the thread starts, so openConnections counts the connection at once.
        // The thread lowers it again before setting its end mark.
        ++open;
        try
        {
            connections.emplace_back (std::thread (
                                          [this, socket, ended]
                                          {
                                              Connection::serve (*this, socket);
                                              --open;
                                              *ended = true;
                                          }),
                                      ended);
        }
        catch (const std::system_error&)
        {
            // No thread for it (the process is at its user's limit): the connection is closed
            // unanswered, as by a server that has no room for it, and the server goes on.
            --open;
            ::close (socket);
        }
    }
}
} // namespace sorvik::update::emulated
