#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sorvik::update
{
/**
    Reads one HTTP/1.1 answer from the bytes a server sends, piece by piece as they
    arrive: the status line and the header, then the body, whether its length is
    announced, sent in chunks or ends with the connection. Nothing it keeps grows with
    what the server sends: the header, each of its lines and each chunk's size line are
    bounded, and a server that goes past a bound ends the answer as malformed or too
    large. Interim answers (1xx) are read and passed over.

    It owns no connection and reads no clock: the caller feeds it and keeps the time.
*/
class HttpAnswer
{
public:
    /** The whole header, interim answers and chunk trailers included. */
    static constexpr std::size_t headerLimit = 32 * 1024;
    /** A chunk's size line, extensions included. */
    static constexpr std::size_t chunkLineLimit = 1024;

    struct Head
    {
        int status = 0;
        std::optional<std::uint64_t> length; // Content-Length, when announced
        bool chunked = false;
        std::string location; // the Location header, when there is one
    };

    enum class State
    {
        head,
        body,
        done,
        headTooLarge,
        malformed,
        cutShort, // the connection closed before the answer's end
        refused,  // a handler said no
    };

    /** Sees the head before any of the body; false ends the answer (State::refused). */
    using HeadHandler = std::function<bool (const Head&)>;
    /** Takes the body piece by piece; false ends the answer (State::refused). */
    using BodyHandler = std::function<bool (const char* data, std::size_t size)>;

    HttpAnswer (HeadHandler head, BodyHandler body);

    /** Takes bytes as they arrive; returns the state after them. Bytes after the end are ignored. */
    State feed (const char* data, std::size_t size);

    /** The server closed the connection: the end of a body that runs until then, otherwise too early. */
    State closed();

    State state() const noexcept { return current; }
    /** Whether the body is under way and runs until the server closes the connection (no length, no chunks). */
    bool runsUntilClose() const noexcept { return current == State::body && body == Body::untilClose; }
    bool finished() const noexcept { return current != State::head && current != State::body; }
    /** Whether the server has begun its answer (bytes of the head arrived). */
    bool begun() const noexcept { return begunAnswer; }

private:
    enum class Body
    {
        none,
        length,
        chunkSize,
        chunkData,
        chunkEnd,
        trailer,
        untilClose,
    };

    /**
        Takes bytes up to the end of a line into line (without its CR LF); false while the
        line is incomplete, and with the state set to tooLong when it would pass limit.
    */
    bool takeLine (const char*& p, const char* end, std::size_t limit, State tooLong);
    void headLine();
    void endOfHead();
    void chunkSizeLine();
    bool deliver (const char*& p, const char* end);

    HeadHandler onHead;
    BodyHandler onBody;
    State current = State::head;
    Body body = Body::none;
    Head answer;
    bool begunAnswer = false;
    bool sawStatus = false;
    bool sawLength = false;
    bool sawTransferEncoding = false;
    std::string line;
    std::size_t lineBytes = 0; // of the last line taken, with its CR LF
    std::size_t headBudget = headerLimit;
    std::uint64_t remaining = 0;
};

/** A short English description of an answer that failed, for the log. */
const char* describe (HttpAnswer::State s) noexcept;
} // namespace sorvik::update
