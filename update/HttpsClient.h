#pragma once

#include "HttpsAddress.h"
#include "ServerConfig.h"
#include "TlsConnection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sorvik::update
{
/**
    The update service's HTTPS client. Every request verifies the server's certificate
    and host name; there is no way to switch that off. Requests go only to https
    addresses, follow at most five redirects and only within the same origin, and wait
    for the server no longer than the configured time-outs: the connection and its
    handshake within the connect time-out, each piece of the answer within the read
    time-out, and the header of the answer (after any redirects) within the answer
    time-out from the start of the request. The header may not pass
    HttpAnswer::headerLimit.

    A server may end a body that announces neither a length nor chunks by closing the TCP
    connection without TLS's closing message, as many do. Such a body is taken, although
    whoever can cut the connection on the way could have cut it short: every body of the
    update service that runs until the close is checked as a whole by its reader (the
    version answer is one JSON object, the download page's file address stands between
    two quotes, and a file must have the MD5 that the version answer gave).
    Everywhere else (the header, an announced length, chunks) such an end is a broken
    answer (Failure::read).

    Requests block: run them on a worker thread, one at a time. cancel() may come from any
    thread, never waits and ends the running request at once (unless it is still looking
    up the server's name); a cancelled client refuses further requests.
*/
class HttpsClient
{
public:
    enum class Failure
    {
        none,
        refusedAddress, // not https, or a redirect out of the origin
        connection,     // refused, unreachable, or the TLS handshake failed
        certificate,    // the server's certificate is not trusted or not for this host
        timeout,
        cancelled,
        tooLarge, // the answer (or its header) is longer than accepted
        tooManyRedirects,
        read,      // the connection broke during the answer
        sink,      // the caller's receiver refused the data
        malformed, // not an HTTP answer
    };

    struct Answer
    {
        Failure failure = Failure::none;
        int status = 0;
        std::string body;
    };

    /** Sees the status and the announced length (nullopt: unknown) before any of the body; false ends the request. */
    using HeadHandler = std::function<bool (int status, std::optional<std::uint64_t> length)>;
    /** Takes the body piece by piece; false ends the request with Failure::sink. */
    using DataHandler = std::function<bool (const char* data, std::size_t size)>;

    explicit HttpsClient (ServerConfig config);
    ~HttpsClient();

    HttpsClient (const HttpsClient&) = delete;
    HttpsClient& operator= (const HttpsClient&) = delete;

    /** A GET whose whole answer (any status) is kept, up to bodyLimit bytes, all within the answer time-out. */
    Answer get (const HttpsAddress& address, const std::string& userAgent, std::size_t bodyLimit);

    /** A GET whose body goes to the handlers; the status is left to them. The body has no limit on its total time. */
    Failure stream (const HttpsAddress& address, const std::string& userAgent, const HeadHandler& head,
                    const DataHandler& data);

    void cancel() noexcept;
    bool cancelled() const noexcept { return stop.raised(); }

    const ServerConfig& config() const noexcept { return settings; }

private:
    struct Exchange;
    Failure exchange (const HttpsAddress& address, const std::string& userAgent, Exchange& x);
    Failure once (const HttpsAddress& address, const std::string& userAgent, Exchange& x, std::string& location);

    const ServerConfig settings;
    CancelSignal stop;
    std::unique_ptr<TlsTrust> trust; // made with the first request, on the worker
};

/** A short English description, for the log. */
const char* describe (HttpsClient::Failure f) noexcept;
} // namespace sorvik::update
