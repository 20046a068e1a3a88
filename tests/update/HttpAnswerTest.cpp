/*
 * Drives HttpAnswer, an incremental HTTP/1.x response reader, by feeding it raw bytes and
 * recording what its head and body callbacks receive. readAnswer hands over the input in
 * fixed-size pieces and stops once the answer reports finished. It then either signals the
 * connection close or reads the current state, so each case can compare the final state, status
 * and body. The first test runs every case whole and in pieces of 1 and 7 bytes, so a result
 * cannot depend on where the input splits. The second test checks the head's fields, and checks
 * that a callback returning false stops any further delivery.
 */
#include "update/HttpAnswer.h"

#include <gtest/gtest.h>

namespace
{
using sorvik::update::HttpAnswer;
using AnswerState = HttpAnswer::State;

// The defaults remain when no head arrives, which is why malformed cases with no status line leave
// status at 0.
struct Read
{
    AnswerState state = AnswerState::head;
    int status = 0;
    std::optional<std::uint64_t> length;
    std::string location;
    std::string body;
};

/** Feeds the bytes in pieces of the given size (0: whole), then the close when asked. */
Read readAnswer (const std::string& bytes, std::size_t piece, bool thenClosed, bool refuseHead = false,
                 bool refuseBody = false)
{
    Read r;
    HttpAnswer answer (
        [&] (const HttpAnswer::Head& h)
        {
            r.status = h.status;
            r.length = h.length;
            r.location = h.location;
            // Returning false refuses the head; the reader then delivers no body at all.
            return ! refuseHead;
        },
        [&] (const char* data, std::size_t size)
        {
            r.body.append (data, size);
            return ! refuseBody;
        });
    // A piece of 0 means the whole input in one feed; the max with 1 keeps the step above zero, so
    // at always advances.
    const auto step = piece == 0 ? std::max<std::size_t> (bytes.size(), 1) : piece;
    // Feeding stops once the answer has finished, so any bytes past its end, such as "ay" in
    // "okay" with length 2, are never fed.
    for (std::size_t at = 0; at < bytes.size() && ! answer.finished(); at += step)
        answer.feed (bytes.data() + at, std::min (step, bytes.size() - at));
    // closed() reports the state after the close, which is what ends a body without length or
    // exposes a cut-short one.
    r.state = thenClosed ? answer.closed() : answer.state();
    return r;
}

TEST (HttpAnswers, areReadWhateverPiecesTheyArriveIn)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool closed;
        AnswerState state;
        int status;
        std::string body;
    };
    // In the chunk-size case, 1000000000000000 hex is 16^15 = 2^60, just past the accepted range.
    // Lengths are compared after the close only where closed is true.
    const Case cases[] = {
        {"an announced length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, AnswerState::done, 200,
         "hello"},
        {"bytes past the announced length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokay", false,
         AnswerState::done, 200, "ok"},
        {"chunks with an extension and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;name=x\r\n world\r\n0\r\nX-After: "
         "1\r\n\r\n",
         false, AnswerState::done, 200, "hello world"},
        {"chunks outweigh an announced length",
         "HTTP/1.1 200 OK\r\nContent-Length: 99\r\ntransfer-encoding: Chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", false,
         AnswerState::done, 200, "ok"},
        {"a body until the connection closes", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nabc", true, AnswerState::done, 200,
         "abc"},
        {"lines ended by LF alone", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", false, AnswerState::done, 200, "ok"},
        {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n",
         false, AnswerState::done, 404, ""},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, AnswerState::done, 204, ""},
        {"a status without a reason", "HTTP/1.1 500\r\nContent-Length: 1\r\n\r\nx", false, AnswerState::done, 500, "x"},
        {"a body cut short of its length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcd", true,
         AnswerState::cutShort, 200, "abcd"},
        {"chunks cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", true,
         AnswerState::cutShort, 200, "hel"},
        {"a header cut short", "HTTP/1.1 200 OK\r\nContent-Le", true, AnswerState::cutShort, 0, ""},
        {"nothing at all", "", true, AnswerState::cutShort, 0, ""},
        {"a header line that never ends", "HTTP/1.1 200 OK\r\nX-Endless: " + std::string (40000, 'a'), false,
         AnswerState::headTooLarge, 0, ""},
        {"header lines without end",
         []
         {
             std::string s = "HTTP/1.1 200 OK\r\n";
             // Every line is complete, yet together they grow past 40000 bytes and the head is
             // refused as too large.
             while (s.size() < 40000)
                 s += "X-More: and more\r\n";
             return s;
         }(),
         false, AnswerState::headTooLarge, 0, ""},
        {"interim answers without end",
         []
         {
             std::string s;
             // Interim 100 answers, each complete, count toward the same head limit as a real
             // head.
             while (s.size() < 40000)
                 s += "HTTP/1.1 100 Continue\r\n\r\n";
             return s;
         }(),
         false, AnswerState::headTooLarge, 0, ""},
        {"a trailer without end",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX-Trailer: " + std::string (40000, 'a'), false,
         AnswerState::headTooLarge, 200, ""},
        {"a chunk size line without end",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;" + std::string (2000, 'a'), false,
         AnswerState::malformed, 200, ""},
        {"another protocol", "HTTP/2 200\r\n\r\n", false, AnswerState::malformed, 0, ""},
        {"no status line", "hello\r\n\r\n", false, AnswerState::malformed, 0, ""},
        {"a status of four digits", "HTTP/1.1 2000 OK\r\n\r\n", false, AnswerState::malformed, 0, ""},
        {"a status below 100", "HTTP/1.1 099 Odd\r\n\r\n", false, AnswerState::malformed, 0, ""},
        {"a field without a colon", "HTTP/1.1 200 OK\r\nNo colon here\r\n\r\n", false, AnswerState::malformed, 200, ""},
        {"a folded field", "HTTP/1.1 200 OK\r\nX-A: 1\r\n 2\r\n\r\n", false, AnswerState::malformed, 200, ""},
        {"a blank before the colon", "HTTP/1.1 200 OK\r\nContent-Length : 1\r\n\r\nx", false, AnswerState::malformed,
         200, ""},
        {"a negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, AnswerState::malformed, 200, ""},
        {"a length past 64 bits", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", false,
         AnswerState::malformed, 200, ""},
        {"two different lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nxx", false,
         AnswerState::malformed, 200, ""},
        {"an encoding not asked for", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", false,
         AnswerState::malformed, 200, ""},
        {"a chunk size that is no number", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false,
         AnswerState::malformed, 200, ""},
        {"a chunk size past 60 bits", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000000000000000\r\n",
         false, AnswerState::malformed, 200, ""},
        {"a chunk longer than it said", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokay\r\n", false,
         AnswerState::malformed, 200, "ok"},
        {"a switch of protocols", "HTTP/1.1 101 Switching Protocols\r\n\r\n", false, AnswerState::malformed, 0, ""},
    };
    for (const auto& c : cases)
        for (const std::size_t piece : {std::size_t (0), std::size_t (1), std::size_t (7)})
        {
            const auto r = readAnswer (c.bytes, piece, c.closed);
            EXPECT_EQ (r.state, c.state) << c.name << " in pieces of " << piece << ": " << describe (r.state);
            // Other states leave status and body unspecified, so those are not compared.
            if (c.state == AnswerState::done || c.state == AnswerState::cutShort)
            {
                EXPECT_EQ (r.status, c.status) << c.name;
                EXPECT_EQ (r.body, c.body) << c.name << " in pieces of " << piece;
            }
        }
}

TEST (HttpAnswers, handTheirHeadOverBeforeTheBodyAndStopWhenTheReceiverRefuses)
{
    // A lowercase field name with two blanks before the value and one after; the location is read
    // without them.
    const std::string redirect = "HTTP/1.1 302 Found\r\nlocation:  /elsewhere?a=1 \r\nContent-Length: 3\r\n\r\nabc";
    auto r = readAnswer (redirect, 0, false);
    EXPECT_EQ (r.location, "/elsewhere?a=1");
    EXPECT_EQ (r.length, 3u);

    // Refusing the head, even fed a byte at a time, must keep every body byte away from the
    // receiver.
    r = readAnswer (redirect, 1, false, true);
    EXPECT_EQ (r.state, AnswerState::refused);
    EXPECT_EQ (r.body, "") << "nothing of the body after the head was refused";

    // The body callback refuses after the first chunk "ab", so "cd" is never handed over.
    r = readAnswer ("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n2\r\ncd\r\n0\r\n\r\n", 0, false,
                    false, true);
    EXPECT_EQ (r.state, AnswerState::refused);
    EXPECT_EQ (r.body, "ab") << "nothing more after the receiver refused";

    // Transfer-Encoding chunked overrides the Content-Length of 6, so no length is reported.
    r = readAnswer ("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 6\r\n\r\n0\r\n\r\n", 0, false);
    EXPECT_EQ (r.length, std::nullopt) << "chunks announce no length";
}
} // namespace
