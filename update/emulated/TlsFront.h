#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>

typedef struct ssl_ctx_st SSL_CTX;

namespace sorvik::update::emulated
{
/**
    The emulated update server's face on the network: listens on 127.0.0.1, shakes
    hands over TLS with the server's certificate, reads each request's head and then
    either relays the request to the plain HTTP server behind it and its answer back,
    or plays a hostile server that the HTTP server behind could never be: one that
    never speaks, or whose header never ends, or one that ends the TCP connection without
    TLS's closing message, after a body that runs until the close or in the middle of
    the answer.

    Each connection has a thread of its own; the destructor ends them all and waits.
*/
class TlsFront
{
public:
    enum class Play
    {
        relay,
        // The answer of the server behind, then the TCP connection ends without TLS's closing message:
        untilCloseWithoutNotify, // its length left out, so that the body runs until the close
        lengthCutWithoutNotify,  // its length announced, half its body sent
        chunksCutWithoutNotify,  // announced as chunked, half its body sent as one chunk, no last chunk
        headCutWithoutNotify,    // half of its header sent
        endlessHeaderLine,       // "HTTP/1.1 200 OK", then one header line that never ends
        endlessHeaders,          // "HTTP/1.1 200 OK", then header lines without end
        drippingHeader,          // a header of one byte per drip delay, without end
    };

    /** Whether a play passes the request on to the server behind (which then sees it). */
    static bool relays (Play play) noexcept;

    struct Behaviour
    {
        /** What to do with a request, given its head (request line and header fields). */
        std::function<Play (const std::string& head)> play;
        /** While true, connections are accepted and then left silent: no handshake, no answer. */
        std::function<bool()> silent;
        std::function<std::chrono::milliseconds()> dripDelay;
    };

    /** Throws std::runtime_error when it cannot listen. */
    TlsFront (X509* certificate, EVP_PKEY* key, int backendPort, Behaviour behaviour);
    ~TlsFront();

    TlsFront (const TlsFront&) = delete;
    TlsFront& operator= (const TlsFront&) = delete;

    int port() const noexcept { return listeningPort; }
    /** Connections accepted and not yet ended. */
    int openConnections() const noexcept { return open.load(); }

private:
    class Connection;
    void acceptLoop();
    void release() noexcept;

    const int backendPort;
    const Behaviour behaviour;
    SSL_CTX* context = nullptr;
    int listener = -1;
    int stop = -1; // an event descriptor, readable once the front is ending
    int listeningPort = 0;
    std::atomic<int> open{0};
    std::list<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> connections; // each with its end mark
    std::thread acceptor;
};
} // namespace sorvik::update::emulated
