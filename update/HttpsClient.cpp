/*
 * Carries out GET requests over TLS. get and stream fill an Exchange with handlers and deadlines,
 * exchange follows redirects by calling once for each hop, and once opens a TlsConnection, writes
 * the request and feeds what it reads into an HttpAnswer until that answer reaches a final state.
 * A redirect is caught in the head handler given to HttpAnswer, which refuses the answer and hands
 * the Location back, so its body is never read. The CancelSignal stop is shared with every
 * connection, and the TLS trust is made on the first request and kept for later ones.
 */
#include "HttpsClient.h"

#include "HttpAnswer.h"

#include <chrono>

namespace sorvik::update
{
namespace
{
    using Clock = std::chrono::steady_clock;
    // The first request is hop 0, so up to five redirects are followed and a sixth is refused.
    constexpr int maximumRedirects = 5;

    bool isRedirect (int status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    /** A Location header: an absolute https address, or a path on the same origin. */
    std::optional<HttpsAddress> resolveLocation (const HttpsAddress& from, const std::string& location)
    {
        // A path beginning with a single '/' joins the current origin; "//host/x" goes to parse as
        // it stands and, lacking the scheme, is refused.
        if (! location.empty() && location.front() == '/' && (location.size() < 2 || location[1] != '/'))
            return HttpsAddress::parse (juce::String (from.origin() + location));
        return HttpsAddress::parse (juce::String (location));
    }

    /** A header value as it may go on the wire: printable ASCII only, so that it cannot end the line. */
    std::string headerValue (const std::string& text)
    {
        std::string v;
        for (const char c : text)
            if (c >= 0x20 && c < 0x7F)
                v += c;
        return v;
    }

    std::string request (const HttpsAddress& address, const std::string& userAgent)
    {
        // Host carries the port only when it is not 443, for example "Host: example.org:8443".
        std::string r = "GET " + address.target + " HTTP/1.1\r\nHost: " + address.host +
                        (address.port == 443 ? std::string() : ":" + std::to_string (address.port)) + "\r\n";
        if (const auto agent = headerValue (userAgent); ! agent.empty())
            r += "User-Agent: " + agent + "\r\n";
        // Connection: close lets the end of the connection end the answer, and identity asks for
        // the body without content coding.
        return r + "Accept: */*\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
    }

    HttpsClient::Failure failureOf (TlsConnection::Result r)
    {
        using R = TlsConnection::Result;
        using F = HttpsClient::Failure;
        switch (r)
        {
            case R::ok: return F::none;
            case R::connection: return F::connection;
            case R::certificate: return F::certificate;
            case R::timeout: return F::timeout;
            case R::cancelled: return F::cancelled;
            // Any end of the connection during an answer counts as a read failure.
            case R::closed:
            case R::broken:
            case R::endedWithoutNotify: return F::read;
        }
        return F::read;
    }
} // namespace

// Kept across all hops of one request, so the handlers and deadlines carry over redirects.
struct HttpsClient::Exchange
{
    HeadHandler head;
    DataHandler data;
    std::optional<Clock::time_point> deadline; // for the whole exchange
    Clock::time_point headDeadline;            // for the header of the last answer
};

HttpsClient::HttpsClient (ServerConfig config)
    : settings (std::move (config))
{
}

HttpsClient::~HttpsClient() = default;

void HttpsClient::cancel() noexcept
{
    stop.raise();
}

HttpsClient::Answer HttpsClient::get (const HttpsAddress& address, const std::string& userAgent, std::size_t bodyLimit)
{
    Answer answer;
    bool overLimit = false;
    Exchange x;
    // Only get bounds the whole exchange; stream leaves deadline empty, so a download is bounded
    // only per read.
    x.deadline = Clock::now() + settings.timeouts.answer;
    x.head = [&] (int status, std::optional<std::uint64_t> length)
    {
        answer.status = status;
        // An announced length above bodyLimit refuses the answer before any body, for example a
        // length of 1500 against a limit of 1000.
        overLimit = length && *length > bodyLimit;
        return ! overLimit;
    };
    x.data = [&] (const char* data, std::size_t size)
    {
        // Counts the bytes already kept, so a body with no announced length is still stopped at
        // the limit.
        overLimit = answer.body.size() + size > bodyLimit;
        if (! overLimit)
            answer.body.append (data, size);
        return ! overLimit;
    };
    answer.failure = exchange (address, userAgent, x);
    // A refusal over the limit is reported as tooLarge rather than sink; any failure drops the
    // partial body, while the status stays.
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
    // Set once before the first hop, so all redirects share one answer time-out for reaching the
    // final head.
    x.headDeadline = Clock::now() + settings.timeouts.answer;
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
        // Each target is compared with the first address, not the last hop, so a chain of
        // redirects cannot leave the origin step by step.
        if (! next || ! next->sameOrigin (address))
            return Failure::refusedAddress;
        current = *next;
    }
}

HttpsClient::Failure HttpsClient::once (const HttpsAddress& address, const std::string& userAgent, Exchange& x,
                                        std::string& location)
{
    // Checked before each hop, so a cancel between redirects stops the chain.
    if (stop.raised())
        return Failure::cancelled;
    // On failure trust stays null, and the next request tries again to make it.
    if (trust == nullptr && (trust = TlsTrust::make (settings.caFile)) == nullptr)
        return Failure::certificate; // no authority to check the server against

    // Clamps a deadline to the whole-exchange deadline when get set one.
    const auto within = [&x] (Clock::time_point t) { return x.deadline ? std::min (t, *x.deadline) : t; };
    TlsConnection connection (stop);
    // The connect deadline is the earliest of the connect time-out, the whole-exchange deadline
    // and the head deadline.
    const auto opened = connection.open (address.host, address.port, *trust,
                                         std::min (within (Clock::now() + settings.timeouts.connect), x.headDeadline));
    // A connection that breaks or closes during the handshake is a connection failure, not a read
    // failure.
    if (opened != TlsConnection::Result::ok)
        return opened == TlsConnection::Result::broken || opened == TlsConnection::Result::closed ||
                       opened == TlsConnection::Result::endedWithoutNotify
                   ? Failure::connection
                   : failureOf (opened);
    const auto text = request (address, userAgent);
    if (const auto r = connection.write (text.data(), text.size(), within (Clock::now() + settings.timeouts.read));
        r != TlsConnection::Result::ok)
        return failureOf (r);

    bool redirected = false;
    HttpAnswer answer (
        [&] (const HttpAnswer::Head& head)
        {
            // Only a redirect with a Location is followed; one without a Location reaches the
            // caller as an ordinary answer.
            if (isRedirect (head.status) && ! head.location.empty())
            {
                redirected = true;
                location = head.location;
                return false;
            }
            return x.head (head.status, head.length);
        },
        [&] (const char* data, std::size_t size) { return x.data (data, size); });

    char buffer[16 * 1024];
    while (! answer.finished())
    {
        // Each read gets a fresh read time-out inside the whole-exchange deadline, and while the
        // head is being read also inside the head deadline.
        auto deadline = within (Clock::now() + settings.timeouts.read);
        if (answer.state() == HttpAnswer::State::head)
            deadline = std::min (deadline, x.headDeadline);
        std::size_t got = 0;
        const auto r = connection.read (buffer, sizeof (buffer), got, deadline);
        // A connection that ends without TLS's closing message may have been cut short on the
        // way: that ends only a body that runs until the close, which its reader checks as a
        // whole. Within an announced length or chunks, or in the header, it is a broken answer.
        if (r == TlsConnection::Result::closed ||
            (r == TlsConnection::Result::endedWithoutNotify && answer.runsUntilClose()))
            answer.closed();
        else if (r != TlsConnection::Result::ok)
            return failureOf (r);
        else
            answer.feed (buffer, got);
    }

    switch (answer.state())
    {
        case HttpAnswer::State::done: return Failure::none;
        // A refusal caused by the redirect is not a failure: exchange sees the location and
        // follows it.
        case HttpAnswer::State::refused: return redirected ? Failure::none : Failure::sink;
        case HttpAnswer::State::headTooLarge: return Failure::tooLarge;
        case HttpAnswer::State::malformed: return Failure::malformed;
        case HttpAnswer::State::cutShort:
        // cutShort, and any state that is not final, counts as a broken read.
        case HttpAnswer::State::head:
        case HttpAnswer::State::body: return Failure::read;
    }
    return Failure::read;
}

// Gives a fixed text for each failure; the trailing return covers a value outside the enumeration.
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
        case HttpsClient::Failure::malformed: return "not an HTTP answer";
    }
    return "unknown";
}
} // namespace sorvik::update
