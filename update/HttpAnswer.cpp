/*
 * Parses one HTTP/1.x answer as its bytes arrive. feed walks each buffer it is given: in the head
 * it gathers whole lines through takeLine into the shared line buffer and passes them to headLine,
 * and in the body it either hands bytes straight to the body handler through deliver or gathers
 * chunk size, chunk end and trailer lines. endOfHead decides how the body ends and calls the head
 * handler. Two enums hold the progress: current tells head, body or a final state, and body tells
 * which part of the body comes next. A single byte budget, headBudget, is spent by every head line
 * and trailer line, interim heads included, and closed() judges an end of the connection.
 */
#include "HttpAnswer.h"

#include <algorithm>
#include <cstring>

namespace sorvik::update
{
namespace
{
    // Lowers only A to Z before comparing, so other bytes must match exactly; strings of different
    // lengths never match.
    bool equalsIgnoringCase (std::string_view a, std::string_view b)
    {
        return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin(),
                                                   [] (char x, char y)
                                                   {
                                                       const auto lower = [] (char c) {
                                                           return c >= 'A' && c <= 'Z' ? static_cast<char> (c + 32) : c;
                                                       };
                                                       return lower (x) == lower (y);
                                                   });
    }

    bool isBlank (char c)
    {
        return c == ' ' || c == '\t';
    }

    // Strips spaces and tabs from both ends; a string of blanks becomes empty.
    std::string_view trimmed (std::string_view s)
    {
        while (! s.empty() && isBlank (s.front()))
            s.remove_prefix (1);
        while (! s.empty() && isBlank (s.back()))
            s.remove_suffix (1);
        return s;
    }

    bool isDigit (char c)
    {
        return c >= '0' && c <= '9';
    }

    /** A decimal length: digits only, and no more than fit. */
    std::optional<std::uint64_t> decimal (std::string_view s)
    {
        // Eighteen digits at most keep the value below 10^18, so the loop cannot overflow; "1234"
        // gives 1234, while "", "12a" or "-5" give nullopt.
        if (s.empty() || s.size() > 18 || ! std::all_of (s.begin(), s.end(), isDigit))
            return std::nullopt;
        std::uint64_t n = 0;
        for (const char c : s)
            n = n * 10 + static_cast<std::uint64_t> (c - '0');
        return n;
    }

    // Both 'b' and 'B' give 11; -1 lets the caller refuse the line.
    int hexValue (char c)
    {
        if (isDigit (c))
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
} // namespace

HttpAnswer::HttpAnswer (HeadHandler head, BodyHandler bodyHandler)
    : onHead (std::move (head))
    , onBody (std::move (bodyHandler))
{
}

bool HttpAnswer::takeLine (const char*& p, const char* end, std::size_t limit, State tooLong)
{
    // Searches only the bytes at hand; a line split over several feeds builds up in line across
    // calls.
    const auto* newline = static_cast<const char*> (std::memchr (p, '\n', static_cast<std::size_t> (end - p)));
    const auto take = static_cast<std::size_t> ((newline != nullptr ? newline + 1 : end) - p);
    // The limit counts what earlier feeds already added, so a line that never ends stops at the
    // limit instead of growing line.
    if (line.size() + take > limit)
    {
        current = tooLong;
        return false;
    }
    line.append (p, take);
    p += take;
    // Every byte at hand has been consumed, and the line waits for the next feed.
    if (newline == nullptr)
        return false;
    // lineBytes is taken before CR LF is stripped, so the budget is charged for the bytes that
    // arrived; a bare LF also ends a line.
    lineBytes = line.size();
    line.pop_back();
    if (! line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

HttpAnswer::State HttpAnswer::feed (const char* data, std::size_t size)
{
    const char* p = data;
    const char* const end = data + size;
    // Stops at a final state, which leaves any bytes after the answer unread.
    while (p != end && ! finished())
    {
        if (current == State::head)
        {
            begunAnswer = true;
            // False means either that the bytes ran out mid-line or that the state became
            // headTooLarge; both end this feed.
            if (! takeLine (p, end, headBudget, State::headTooLarge))
                break;
            // With 32768 bytes left, a 20-byte status line including CR LF leaves 32748 for the
            // rest of the head and any trailer.
            headBudget -= lineBytes;
            headLine();
            line.clear();
            continue;
        }
        switch (body)
        {
            case Body::length:
            case Body::untilClose:
                if (! deliver (p, end))
                    return current;
                // A body that runs until close keeps no count, so only closed() ends it.
                if (body == Body::length && remaining == 0)
                    current = State::done;
                break;
            case Body::chunkData:
                if (! deliver (p, end))
                    return current;
                // The chunk's data must be followed by its CR LF before the next size line.
                if (remaining == 0)
                    body = Body::chunkEnd;
                break;
            case Body::chunkSize:
            case Body::chunkEnd:
                if (! takeLine (p, end, chunkLineLimit, State::malformed))
                    break;
                // A size line sets the next chunk; a chunk end line must be empty, and anything
                // else is malformed.
                if (body == Body::chunkSize)
                    chunkSizeLine();
                else if (line.empty())
                    body = Body::chunkSize;
                else
                    current = State::malformed;
                line.clear();
                break;
            case Body::trailer:
                // Trailer lines are charged to what is left of the header budget and then skipped;
                // the empty line ends the answer.
                if (! takeLine (p, end, headBudget, State::headTooLarge))
                    break;
                headBudget -= lineBytes;
                if (line.empty())
                    current = State::done;
                line.clear();
                break;
            case Body::none: current = State::done; break;
        }
    }
    return current;
}

bool HttpAnswer::deliver (const char*& p, const char* end)
{
    // Only the bytes still owed go out: with 100 bytes at hand and 30 remaining, 30 are delivered
    // and p stops at the 31st byte.
    auto n = static_cast<std::size_t> (end - p);
    if (body != Body::untilClose)
        n = static_cast<std::size_t> (std::min<std::uint64_t> (n, remaining));
    if (n > 0 && ! onBody (p, n))
    {
        current = State::refused;
        return false;
    }
    p += n;
    if (body != Body::untilClose)
        remaining -= n;
    return true;
}

void HttpAnswer::headLine()
{
    const std::string_view l = line;
    // The first line of every answer, interim ones included, must be the status line.
    if (! sawStatus)
    {
        // HTTP/1.x SP three digits, then a reason phrase or nothing.
        if (l.size() < 12 || l.substr (0, 7) != "HTTP/1." || ! isDigit (l[7]) || l[8] != ' ' || ! isDigit (l[9]) ||
            ! isDigit (l[10]) || ! isDigit (l[11]) || (l.size() > 12 && l[12] != ' '))
        {
            current = State::malformed;
            return;
        }
        // A fresh Head for each status line keeps an interim answer's fields out of the final one.
        answer = Head{};
        // "HTTP/1.1 404 Not Found" gives 404; a bare "HTTP/1.1 404" is accepted, and "HTTP/1.1
        // 4040" was refused above.
        answer.status = (l[9] - '0') * 100 + (l[10] - '0') * 10 + (l[11] - '0');
        // Codes such as 099 pass the digit checks but are refused here.
        if (answer.status < 100)
        {
            current = State::malformed;
            return;
        }
        sawStatus = true;
        sawLength = false;
        sawTransferEncoding = false;
        return;
    }
    if (l.empty())
    {
        endOfHead();
        return;
    }

    const auto colon = l.find (':');
    // A line that continues the one before (obsolete folding), a name with blanks or none at all.
    if (isBlank (l.front()) || colon == std::string_view::npos || colon == 0 ||
        std::any_of (l.begin(), l.begin() + static_cast<std::ptrdiff_t> (colon), isBlank))
    {
        current = State::malformed;
        return;
    }
    const auto name = l.substr (0, colon);
    const auto value = trimmed (l.substr (colon + 1));
    if (equalsIgnoringCase (name, "Content-Length"))
    {
        const auto n = decimal (value);
        // A repeated Content-Length passes only with the same value: "10" then "10" is accepted,
        // while "10" then "11" is malformed.
        if (! n || (sawLength && answer.length != n))
        {
            current = State::malformed;
            return;
        }
        sawLength = true;
        answer.length = n;
    }
    else if (equalsIgnoringCase (name, "Transfer-Encoding"))
    {
        // Nothing is asked for but the plain body: chunks are all a server may send.
        if (sawTransferEncoding || ! equalsIgnoringCase (value, "chunked"))
        {
            current = State::malformed;
            return;
        }
        // A second Transfer-Encoding is refused even when it also says chunked.
        sawTransferEncoding = true;
        answer.chunked = true;
    }
    else if (equalsIgnoringCase (name, "Location"))
    {
        // A later Location replaces an earlier one.
        answer.location = std::string (value);
    }
}

void HttpAnswer::endOfHead()
{
    // Clearing sawStatus makes the next line be read as a new status line.
    if (answer.status < 200)
    {
        // An interim answer: the real one follows. A switch of protocols is nothing we asked for.
        sawStatus = false;
        if (answer.status == 101)
            current = State::malformed;
        return;
    }
    if (answer.chunked)
        answer.length.reset(); // chunks carry their own lengths
    if (! onHead (answer))
    {
        current = State::refused;
        return;
    }
    current = State::body;
    // answer.length == 0u holds only for an announced zero, not for a missing length.
    if (answer.status == 204 || answer.status == 304 || (! answer.chunked && answer.length == 0u))
        current = State::done;
    else if (answer.chunked)
        body = Body::chunkSize;
    else if (answer.length)
        body = Body::length, remaining = *answer.length;
    else
        body = Body::untilClose;
}

void HttpAnswer::chunkSizeLine()
{
    std::string_view l = line;
    // "1a;name=v" is read as "1a", which gives 26 data bytes.
    l = l.substr (0, l.find (';')); // extensions are passed over
    l = trimmed (l);
    // Fifteen hex digits at most keep the size below 2^60.
    if (l.empty() || l.size() > 15)
    {
        current = State::malformed;
        return;
    }
    std::uint64_t n = 0;
    for (const char c : l)
    {
        const auto v = hexValue (c);
        if (v < 0)
        {
            current = State::malformed;
            return;
        }
        n = n * 16 + static_cast<std::uint64_t> (v);
    }
    // The zero-size chunk ends the data; trailer lines follow up to an empty one.
    if (n == 0)
        body = Body::trailer;
    else
        body = Body::chunkData, remaining = n;
}

HttpAnswer::State HttpAnswer::closed()
{
    // Only a body that runs until close ends well on a close; a final state already reached is
    // kept.
    if (current == State::body && body == Body::untilClose)
        current = State::done;
    else if (! finished())
        current = State::cutShort;
    return current;
}

const char* describe (HttpAnswer::State s) noexcept
{
    switch (s)
    {
        case HttpAnswer::State::head: return "the header has not ended";
        case HttpAnswer::State::body: return "the body has not ended";
        case HttpAnswer::State::done: return "complete";
        case HttpAnswer::State::headTooLarge: return "header too large";
        case HttpAnswer::State::malformed: return "not an HTTP answer";
        case HttpAnswer::State::cutShort: return "cut short";
        case HttpAnswer::State::refused: return "refused by the receiver";
    }
    return "unknown";
}
} // namespace sorvik::update
