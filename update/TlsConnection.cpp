/*
 * Implements a cancellable TLS client over a non-blocking socket with OpenSSL, where every wait is
 * bounded by a deadline. TlsTrust owns the SSL_CTX, which sets the minimum version, peer
 * verification and the authority store. TlsConnection resolves and connects the socket, wraps it
 * in a custom BIO that sends with MSG_NOSIGNAL, then runs the handshake, writes and reads. Waits
 * go through retry and wait, which poll the socket together with the CancelSignal's eventfd, so
 * raise() from another thread wakes a pending poll at once. open must succeed before write or
 * read, and each call maps OpenSSL's errors onto Result values.
 */
#include "TlsConnection.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>

namespace sorvik::update
{
// Non-blocking eventfd; if it cannot be made, fd is negative and cancellation rests on the
// isRaised flag alone, which is checked between waits.
CancelSignal::CancelSignal()
    : fd (::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CancelSignal::~CancelSignal()
{
    if (fd >= 0)
        ::close (fd);
}

void CancelSignal::raise() noexcept
{
    // Set before the write, so a waiter woken by the eventfd already sees raised(). The counter is
    // never drained here, so once raised every later poll returns at once.
    isRaised = true;
    if (fd >= 0)
    {
        const std::uint64_t one = 1;
        // A failed write is ignored: the flag still stops each loop at its next check.
        [[maybe_unused]] const auto written = ::write (fd, &one, sizeof (one));
    }
}

std::unique_ptr<TlsTrust> TlsTrust::make (const juce::File& authorityFile)
{
    auto* ctx = SSL_CTX_new (TLS_client_method());
    if (ctx == nullptr)
        return nullptr;
    std::unique_ptr<TlsTrust> trust (new TlsTrust (ctx));
    // TLS 1.2 is the lowest version accepted, and the handshake fails when the server certificate
    // does not verify.
    SSL_CTX_set_min_proto_version (ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify (ctx, SSL_VERIFY_PEER, nullptr);
    // A connection that ends without the peer's closing message is not taken as a close
    // here: read() says so apart (endedWithoutNotify), and the caller decides.
    const bool loaded =
        authorityFile == juce::File()
            ? SSL_CTX_set_default_verify_paths (ctx) == 1
            : SSL_CTX_load_verify_locations (ctx, authorityFile.getFullPathName().toRawUTF8(), nullptr) == 1;
    // On a load failure the unique_ptr frees the context through the destructor, and the caller
    // gets null.
    return loaded ? std::move (trust) : nullptr;
}

TlsTrust::~TlsTrust()
{
    SSL_CTX_free (ctx);
}

namespace
{
    int descriptorOf (BIO* b)
    {
        // The descriptor is stored directly in the BIO's data pointer, so no allocation is tied to
        // the BIO.
        return static_cast<int> (reinterpret_cast<std::intptr_t> (BIO_get_data (b)));
    }

    bool wouldBlock (int error)
    {
        // EINTR counts as a retry too, so an interrupted send or recv makes OpenSSL ask to wait
        // and try again.
        return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
    }

    BIO_METHOD* socketMethod()
    {
        static BIO_METHOD* const method = []
        {
            // Built once on first use and never freed; every connection's BIO shares it.
            auto* m = BIO_meth_new (BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "socket without SIGPIPE");
            BIO_meth_set_write (m,
                                [] (BIO* b, const char* data, int size)
                                {
                                    BIO_clear_retry_flags (b);
                                    const auto n =
                                        ::send (descriptorOf (b), data, static_cast<std::size_t> (size), MSG_NOSIGNAL);
                                    if (n < 0 && wouldBlock (errno))
                                        BIO_set_retry_write (b);
                                    return n < 0 ? -1 : static_cast<int> (n);
                                });
            BIO_meth_set_read (m,
                               [] (BIO* b, char* data, int size)
                               {
                                   BIO_clear_retry_flags (b);
                                   const auto n = ::recv (descriptorOf (b), data, static_cast<std::size_t> (size), 0);
                                   if (n < 0 && wouldBlock (errno))
                                       BIO_set_retry_read (b);
                                   // The size check keeps a zero-length read from being taken as
                                   // the end of the stream.
                                   if (n == 0 && size > 0)
                                       BIO_set_flags (b, BIO_FLAGS_IN_EOF); // the peer ended the TCP connection
                                   return n < 0 ? -1 : static_cast<int> (n);
                               });
            // OpenSSL asks for the end of the stream to tell an end without the closing message
            // from a broken connection.
            BIO_meth_set_ctrl (m,
                               [] (BIO* b, int command, long, void*) -> long
                               {
                                   switch (command)
                                   {
                                       // Flush succeeds because send writes straight to the
                                       // socket; any other control answers 0.
                                       case BIO_CTRL_FLUSH: return 1;
                                       case BIO_CTRL_EOF: return BIO_test_flags (b, BIO_FLAGS_IN_EOF) != 0 ? 1 : 0;
                                       default: return 0;
                                   }
                               });
            BIO_meth_set_create (m,
                                 [] (BIO* b)
                                 {
                                     // Marked initialised at once; the descriptor is attached
                                     // right after creation in makeSocketBio.
                                     BIO_set_init (b, 1);
                                     return 1;
                                 });
            return m;
        }();
        return method;
    }

} // namespace

BIO* makeSocketBio (int socket)
{
    auto* bio = BIO_new (socketMethod());
    if (bio != nullptr)
        BIO_set_data (bio, reinterpret_cast<void*> (static_cast<std::intptr_t> (socket)));
    return bio;
}

namespace
{
    /** An IPv4 or IPv6 address, which the certificate must name as such. */
    bool isAddress (const std::string& host)
    {
        // Large enough for either family; the parsed bytes are discarded and only success matters.
        unsigned char buffer[sizeof (in6_addr)];
        return ::inet_pton (AF_INET, host.c_str(), buffer) == 1 || ::inet_pton (AF_INET6, host.c_str(), buffer) == 1;
    }

    struct AddressList
    {
        // Frees the resolver's list on every return path of connectSocket.
        ~AddressList()
        {
            if (first != nullptr)
                ::freeaddrinfo (first);
        }
        addrinfo* first = nullptr;
    };
} // namespace

TlsConnection::TlsConnection (const CancelSignal& c)
    : cancel (c)
{
}

TlsConnection::~TlsConnection()
{
    // SSL_free also frees the BIO attached by SSL_set_bio; the socket is closed separately.
    if (ssl != nullptr)
        SSL_free (ssl);
    if (socket >= 0)
        ::close (socket);
}

TlsConnection::Result TlsConnection::wait (short events, Clock::time_point deadline)
{
    for (;;)
    {
        // Checked before each poll, so a raise is seen even when no eventfd exists.
        if (cancel.raised())
            return Result::cancelled;
        // Rounded up, so a deadline 0.3 ms away gives 1 and polls once instead of returning or
        // spinning with a zero timeout.
        const auto left = std::chrono::ceil<std::chrono::milliseconds> (deadline - Clock::now()).count();
        if (left <= 0)
            return Result::timeout;
        pollfd fds[2] = {{socket, events, 0}, {cancel.descriptor(), POLLIN, 0}};
        // The eventfd is left out when it could not be made, and the timeout is capped at INT_MAX.
        const auto n =
            ::poll (fds, cancel.descriptor() >= 0 ? 2 : 1, static_cast<int> (std::min<long> (left, INT_MAX)));
        // EINTR and a zero return loop back, where the flag and the deadline are checked again.
        if (n < 0 && errno != EINTR)
            return Result::broken;
        // Cancellation wins when the eventfd and the socket fire together.
        if (n > 0 && fds[1].revents != 0)
            return Result::cancelled;
        if (n > 0 && fds[0].revents != 0)
            return Result::ok; // ready, or failed: the next call on the socket tells which
    }
}

TlsConnection::Result TlsConnection::connectSocket (const std::string& host, int port, Clock::time_point deadline)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is numeric, so no service lookup happens.
    hints.ai_flags = AI_NUMERICSERV;
    AddressList addresses;
    // The one wait that cannot be cut short; the caller's cancel is seen right after it.
    if (::getaddrinfo (host.c_str(), std::to_string (port).c_str(), &hints, &addresses.first) != 0)
        return cancel.raised() ? Result::cancelled : Result::connection;

    auto result = Result::connection;
    // Addresses are tried in turn; a refused connect moves on, while a timeout or cancel ends the
    // attempt because the deadline is shared.
    for (auto* a = addresses.first; a != nullptr; a = a->ai_next)
    {
        socket = ::socket (a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (socket < 0)
            continue;
        // A non-blocking connect can complete at once, for instance to a local address.
        if (::connect (socket, a->ai_addr, a->ai_addrlen) == 0)
            return Result::ok;
        if (errno == EINPROGRESS)
        {
            result = wait (POLLOUT, deadline);
            int error = 0;
            socklen_t length = sizeof (error);
            // SO_ERROR holds the outcome of the pending connect; zero means the connection is up.
            if (result == Result::ok && ::getsockopt (socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                return Result::ok;
            // A failed poll, or a socket that polled ready with an error, counts as refused, so
            // the next address is tried.
            if (result == Result::ok || result == Result::broken)
                result = Result::connection;
        }
        ::close (socket);
        socket = -1;
        if (result == Result::timeout || result == Result::cancelled)
            return result;
    }
    // With no address left, the last result stands: connection when every try failed or no socket
    // could be made.
    return cancel.raised() ? Result::cancelled : result;
}

TlsConnection::Result TlsConnection::retry (int sslResult, Clock::time_point deadline, Result otherwise)
{
    // Turns an OpenSSL failure into a wait for the socket state it asked for, or into a final
    // Result.
    switch (SSL_get_error (ssl, sslResult))
    {
        case SSL_ERROR_WANT_READ: return wait (POLLIN, deadline);
        case SSL_ERROR_WANT_WRITE: return wait (POLLOUT, deadline);
        // The peer sent its closing message.
        case SSL_ERROR_ZERO_RETURN: return Result::closed;
        case SSL_ERROR_SSL:
            // An end without the closing message is told apart only through the error queue, which
            // is why every caller clears it before each call.
            if (const auto e = ERR_peek_error();
                ERR_GET_LIB (e) == ERR_LIB_SSL && ERR_GET_REASON (e) == SSL_R_UNEXPECTED_EOF_WHILE_READING)
                return Result::endedWithoutNotify;
            break;
        default: break;
    }
    // Any other error becomes otherwise, unless a cancel was raised meanwhile.
    return cancel.raised() ? Result::cancelled : otherwise;
}

TlsConnection::Result TlsConnection::open (const std::string& host, int port, const TlsTrust& trust,
                                           Clock::time_point deadline)
{
    // Strips the brackets of an IPv6 literal, so "[::1]" is resolved and checked as "::1".
    const auto name = host.size() > 2 && host.front() == '[' ? host.substr (1, host.size() - 2) : host;
    if (const auto r = connectSocket (name, port, deadline); r != Result::ok)
        return r;

    ssl = SSL_new (trust.context());
    auto* bio = ssl != nullptr ? makeSocketBio (socket) : nullptr;
    if (bio == nullptr)
        return Result::connection;
    SSL_set_bio (ssl, bio, bio);
    // IP literals are matched against the certificate's address entries and get no SNI; names are
    // sent as SNI and matched as host names, with partial wildcards such as "a*" in a label
    // refused.
    if (isAddress (name))
    {
        if (X509_VERIFY_PARAM_set1_ip_asc (SSL_get0_param (ssl), name.c_str()) != 1)
            return Result::connection;
    }
    else
    {
        SSL_set_hostflags (ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        if (SSL_set_tlsext_host_name (ssl, name.c_str()) != 1 || SSL_set1_host (ssl, name.c_str()) != 1)
            return Result::connection;
    }

    for (;;)
    {
        ERR_clear_error();
        const auto r = SSL_connect (ssl);
        if (r == 1)
            return Result::ok;
        auto waited = retry (r, deadline, Result::connection);
        // A handshake that failed with a bad verification result is reported as a certificate
        // failure, not a plain connection failure.
        if (waited == Result::connection && SSL_get_verify_result (ssl) != X509_V_OK)
            waited = Result::certificate;
        // The peer closing during the handshake is a failed connection.
        if (waited == Result::closed || waited == Result::endedWithoutNotify)
            waited = Result::connection;
        // ok means the socket is ready again, and the handshake step is retried.
        if (waited != Result::ok)
            return waited;
    }
}

TlsConnection::Result TlsConnection::write (const char* data, std::size_t size, Clock::time_point deadline)
{
    while (size > 0)
    {
        if (cancel.raised())
            return Result::cancelled;
        // The deadline bounds the whole write, not each piece.
        if (Clock::now() >= deadline)
            return Result::timeout;
        ERR_clear_error();
        std::size_t written = 0;
        // SSL_write_ex may take only part of the buffer; the loop moves past what was written.
        const auto r = SSL_write_ex (ssl, data, size, &written);
        if (r == 1)
        {
            data += written;
            size -= written;
            continue;
        }
        if (const auto waited = retry (r, deadline, Result::broken); waited != Result::ok)
            return waited == Result::closed || waited == Result::endedWithoutNotify ? Result::broken : waited;
    }
    return Result::ok;
}

TlsConnection::Result TlsConnection::read (char* buffer, std::size_t capacity, std::size_t& got,
                                           Clock::time_point deadline)
{
    got = 0;
    for (;;)
    {
        if (cancel.raised())
            return Result::cancelled;
        if (Clock::now() >= deadline)
            return Result::timeout;
        ERR_clear_error();
        const auto r = SSL_read_ex (ssl, buffer, capacity, &got);
        // Returns after the first successful read, with got at most capacity; the buffer need not
        // be full.
        if (r == 1)
            return Result::ok;
        // closed and endedWithoutNotify pass up unchanged, so the caller decides whether the body
        // is complete.
        if (const auto waited = retry (r, deadline, Result::broken); waited != Result::ok)
            return waited;
    }
}
} // namespace sorvik::update
