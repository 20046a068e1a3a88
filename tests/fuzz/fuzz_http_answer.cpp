// HTTP answers as an update server may send them, in pieces as they arrive: the first
// byte chooses the size of the pieces, the rest is the answer.
#include "update/HttpAnswer.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using sorvik::update::HttpAnswer;
    if (size == 0)
        return 0;
    const std::size_t piece = data[0] % 64 + 1;
    std::optional<HttpAnswer::Head> head;
    std::uint64_t body = 0;
    HttpAnswer answer (
        [&] (const HttpAnswer::Head& h)
        {
            head = h;
            return h.status != 299; // a receiver that refuses some answers
        },
        [&] (const char*, std::size_t n)
        {
            body += n;
            return true;
        });
    for (std::size_t at = 1; at < size && ! answer.finished(); at += piece)
        answer.feed (reinterpret_cast<const char*> (data) + at, std::min (piece, size - at));
    const auto end = answer.closed();

    // A body never runs past the length its answer announced, and a complete one has it all.
    if (head && head->length && ! head->chunked &&
        (body > *head->length ||
         (end == HttpAnswer::State::done && body != *head->length && head->status != 204 && head->status != 304)))
        std::abort();
    if (end == HttpAnswer::State::done && ! head)
        std::abort();
    return 0;
}
