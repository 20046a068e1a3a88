#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;
typedef struct bio_st BIO;

namespace sorvik::update
{
/**
    Once raised, ends every wait of the connections that watch it, at once. Raising it
    never blocks and may come from any thread; it stays raised.
*/
class CancelSignal
{
public:
    CancelSignal();
    ~CancelSignal();

    CancelSignal (const CancelSignal&) = delete;
    CancelSignal& operator= (const CancelSignal&) = delete;

    void raise() noexcept;
    bool raised() const noexcept { return isRaised.load(); }
    /** Readable once raised (-1 when the system gave no descriptor: then only the flag tells). */
    int descriptor() const noexcept { return fd; }

private:
    int fd = -1;
    std::atomic<bool> isRaised{false};
};

/**
    Whom a TLS connection trusts: the system's authorities, or for tests and the emulated
    server the one authority in a file. Peers must offer TLS 1.2 or later.
*/
class TlsTrust
{
public:
    /** Null when the authorities cannot be loaded. */
    static std::unique_ptr<TlsTrust> make (const juce::File& authorityFile);
    ~TlsTrust();

    SSL_CTX* context() const noexcept { return ctx; }

private:
    explicit TlsTrust (SSL_CTX* c)
        : ctx (c)
    {
    }
    SSL_CTX* ctx;
};

/**
    A TLS transport over a connected, non-blocking socket (which it does not own) whose
    writes never raise SIGPIPE, as OpenSSL's own socket transport does when the peer has
    gone: hand it to SSL_set_bio.
*/
BIO* makeSocketBio (int socket);

/**
    One TLS connection over TCP, with the peer's certificate checked for its host name or
    address. Every wait ends at its deadline or, at once, when the cancel signal is
    raised; the one wait that cannot be cut short is the host name lookup. Writes to a
    connection the peer has closed fail instead of raising SIGPIPE.

    One thread at a time.
*/
class TlsConnection
{
public:
    using Clock = std::chrono::steady_clock;

    enum class Result
    {
        ok,
        closed,      // the peer ended the connection
        connection,  // no connection: unknown host, refused, unreachable, handshake failed
        certificate, // the peer's certificate is not trusted or not for this host
        timeout,
        cancelled,
        broken, // the connection failed after it was made
        // The peer ended the TCP connection without TLS's closing message: what came may be
        // all there was, or the rest was cut off on the way; only the caller can tell.
        endedWithoutNotify,
    };

    explicit TlsConnection (const CancelSignal& cancel);
    ~TlsConnection();

    TlsConnection (const TlsConnection&) = delete;
    TlsConnection& operator= (const TlsConnection&) = delete;

    /** Connects to host (a name, an IPv4 address or a bracketed IPv6 one) and shakes hands, all before deadline. */
    Result open (const std::string& host, int port, const TlsTrust& trust, Clock::time_point deadline);

    Result write (const char* data, std::size_t size, Clock::time_point deadline);

    /**
        Waits for some bytes (got > 0 with ok), or for the peer's end: closed with TLS's
        closing message, endedWithoutNotify without it.
    */
    Result read (char* buffer, std::size_t capacity, std::size_t& got, Clock::time_point deadline);

private:
    Result wait (short events, Clock::time_point deadline);
    Result connectSocket (const std::string& host, int port, Clock::time_point deadline);
    /** After an SSL call that did not succeed: waits as it asks, or says what went wrong. */
    Result retry (int sslResult, Clock::time_point deadline, Result otherwise);

    const CancelSignal& cancel;
    int socket = -1;
    SSL* ssl = nullptr;
};
} // namespace sorvik::update
