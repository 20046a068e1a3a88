#include "HttpsClient.h"

#include <httplib.h>

#include <chrono>

namespace sorvik::update
{
namespace
{
    using Clock = std::chrono::steady_clock;
    constexpr int maximumRedirects = 5;

    bool isRedirect (int status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    /** A Location header: an absolute https address, or a path on the same origin. */
    std::optional<HttpsAddress> resolveLocation (const HttpsAddress& from, const std::string& location)
    {
        if (! location.empty() && location.front() == '/' && (location.size() < 2 || location[1] != '/'))
            return HttpsAddress::parse (juce::String (from.origin() + location));
        return HttpsAddress::parse (juce::String (location));
    }

    std::optional<std::uint64_t> announcedLength (const httplib::Response& r)
    {
        if (! r.has_header ("Content-Length"))
            return std::nullopt;
        try
        {
            return std::stoull (r.get_header_value ("Content-Length"));
        }
        catch (const std::exception&)
        {
            return std::nullopt;
        }
    }
} // namespace

struct HttpsClient::Exchange
{
    HeadHandler head;
    DataHandler data;
    std::optional<Clock::time_point> deadline;
};

HttpsClient::HttpsClient (ServerConfig config)
    : settings (std::move (config))
{
}

HttpsClient::~HttpsClient() = default;

void HttpsClient::cancel()
{
    std::lock_guard lock (clientMutex);
    stopped = true;
    if (running != nullptr)
        running->stop();
}

HttpsClient::Answer HttpsClient::get (const HttpsAddress& address, const std::string& userAgent, std::size_t bodyLimit)
{
    Answer answer;
    bool overLimit = false;
    Exchange x;
    x.deadline = Clock::now() + settings.timeouts.answer;
    x.head = [&] (int status, std::optional<std::uint64_t> length)
    {
        answer.status = status;
        overLimit = length && *length > bodyLimit;
        return ! overLimit;
    };
    x.data = [&] (const char* data, std::size_t size)
    {
        overLimit = answer.body.size() + size > bodyLimit;
        if (! overLimit)
            answer.body.append (data, size);
        return ! overLimit;
    };
    answer.failure = exchange (address, userAgent, x);
    if (answer.failure == Failure::sink && overLimit)
        answer.failure = Failure::tooLarge;
    if (answer.failure != Failure::none)
        answer.body.clear();
    return answer;
}

HttpsClient::Failure HttpsClient::stream (const HttpsAddress& address, const std::string& userAgent,
                                          const HeadHandler& head, const DataHandler& data)
{
    Exchange x;
    x.head = head;
    x.data = data;
    return exchange (address, userAgent, x);
}

HttpsClient::Failure HttpsClient::exchange (const HttpsAddress& address, const std::string& userAgent, Exchange& x)
{
    auto current = address;
    for (int hop = 0;; ++hop)
    {
        std::string location;
        const auto f = once (current, userAgent, x, location);
        if (f != Failure::none || location.empty())
            return f;
        if (hop == maximumRedirects)
            return Failure::tooManyRedirects;
        const auto next = resolveLocation (current, location);
        if (! next || ! next->sameOrigin (address))
            return Failure::refusedAddress;
        current = *next;
    }
}

HttpsClient::Failure HttpsClient::once (const HttpsAddress& address, const std::string& userAgent, Exchange& x,
                                        std::string& location)
{
    httplib::SSLClient client (address.host, address.port);
    if (settings.caFile != juce::File())
        client.set_ca_cert_path (settings.caFile.getFullPathName().toStdString());
    client.enable_server_certificate_verification (true);
    client.set_connection_timeout (std::chrono::duration_cast<std::chrono::microseconds> (settings.timeouts.connect));
    client.set_read_timeout (std::chrono::duration_cast<std::chrono::microseconds> (settings.timeouts.read));
    client.set_write_timeout (std::chrono::duration_cast<std::chrono::microseconds> (settings.timeouts.read));
    client.set_follow_location (false);
    client.set_keep_alive (false);
    {
        std::lock_guard lock (clientMutex);
        if (stopped)
            return Failure::cancelled;
        running = &client;
    }

    httplib::Headers headers;
    if (! userAgent.empty())
        headers.emplace ("User-Agent", userAgent);

    bool redirected = false, overDeadline = false, refused = false;
    auto lastActivity = Clock::now();
    auto result = client.Get (
        address.target, headers,
        [&] (const httplib::Response& r)
        {
            lastActivity = Clock::now();
            if (isRedirect (r.status) && r.has_header ("Location"))
            {
                redirected = true;
                location = r.get_header_value ("Location");
                return false;
            }
            refused = ! x.head (r.status, announcedLength (r));
            return ! refused;
        },
        [&] (const char* data, std::size_t size)
        {
            lastActivity = Clock::now();
            if (stopped)
                return false;
            if (x.deadline && lastActivity > *x.deadline)
            {
                overDeadline = true;
                return false;
            }
            refused = ! x.data (data, size);
            return ! refused;
        });

    {
        std::lock_guard lock (clientMutex);
        running = nullptr;
    }

    if (redirected)
        return location.empty() ? Failure::read : Failure::none;
    if (stopped)
        return Failure::cancelled;
    if (result)
        return Failure::none;
    switch (result.error())
    {
        case httplib::Error::Canceled:
            return overDeadline ? Failure::timeout : refused ? Failure::sink : Failure::cancelled;
        case httplib::Error::SSLServerVerification: return Failure::certificate;
        case httplib::Error::ConnectionTimeout: return Failure::timeout;
        case httplib::Error::Read:
        case httplib::Error::Write:
            // A read that waited out the time-out is a slow server, not a broken line.
            return Clock::now() - lastActivity >= settings.timeouts.read * 9 / 10 ? Failure::timeout : Failure::read;
        default: return Failure::connection;
    }
}

const char* describe (HttpsClient::Failure f) noexcept
{
    switch (f)
    {
        case HttpsClient::Failure::none: return "no failure";
        case HttpsClient::Failure::refusedAddress: return "address refused";
        case HttpsClient::Failure::connection: return "no connection";
        case HttpsClient::Failure::certificate: return "certificate not trusted";
        case HttpsClient::Failure::timeout: return "timed out";
        case HttpsClient::Failure::cancelled: return "cancelled";
        case HttpsClient::Failure::tooLarge: return "answer too large";
        case HttpsClient::Failure::tooManyRedirects: return "too many redirects";
        case HttpsClient::Failure::read: return "connection broken";
        case HttpsClient::Failure::sink: return "refused by the receiver";
    }
    return "unknown";
}
} // namespace sorvik::update
