#pragma once

#include "HttpsAddress.h"
#include "ServerConfig.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace httplib
{
class ClientImpl;
}

namespace sorvik::update
{
/**
    The update service's HTTPS client. Every request verifies the server's certificate
    and host name; there is no way to switch that off. Requests go only to https
    addresses, follow at most five redirects and only within the same origin, and wait
    for the server no longer than the configured time-outs.

    Requests block: run them on a worker thread. cancel() may come from any thread and
    ends the running request at once; a cancelled client refuses further requests.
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
        tooLarge, // the answer is longer than the caller accepts
        tooManyRedirects,
        read, // the connection broke during the answer
        sink, // the caller's receiver refused the data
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

    /** A GET whose whole answer (any status) is kept, up to bodyLimit bytes, within the answer time-out. */
    Answer get (const HttpsAddress& address, const std::string& userAgent, std::size_t bodyLimit);

    /** A GET whose body goes to the handlers; the status is left to them. No limit on the total time. */
    Failure stream (const HttpsAddress& address, const std::string& userAgent, const HeadHandler& head,
                    const DataHandler& data);

    void cancel();
    bool cancelled() const noexcept { return stopped.load(); }

    const ServerConfig& config() const noexcept { return settings; }

private:
    struct Exchange;
    Failure exchange (const HttpsAddress& address, const std::string& userAgent, Exchange& x);
    Failure once (const HttpsAddress& address, const std::string& userAgent, Exchange& x, std::string& location);

    const ServerConfig settings;
    std::atomic<bool> stopped{false};
    std::mutex clientMutex;
    httplib::ClientImpl* running = nullptr; // the request in progress, for cancel()
};

/** A short English description, for the log. */
const char* describe (HttpsClient::Failure f) noexcept;
} // namespace sorvik::update
