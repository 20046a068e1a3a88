#pragma once

#include <exception>
#include <tuple>

namespace SRK
{
/**
    Starts a tick on a set of images and finishes it when the scope ends, also when a
    transfer failed half-way: the desired images then keep every unsent edit, and the
    edits the tick should have carried are refused (see StateImages::unanswered).
*/
template <typename... Images>
class TickScope
{
public:
    explicit TickScope (Images&... images)
        : all (images...)
        , exceptionsBefore (std::uncaught_exceptions())
    {
        std::apply ([] (auto&... i) { (i.startTick(), ...); }, all);
    }

    ~TickScope()
    {
        // The scope ends by an exception when a read or a write of the tick failed.
        const bool failed = std::uncaught_exceptions() > exceptionsBefore;
        std::apply ([failed] (auto&... i) { (i.finishTick (failed), ...); }, all);
    }

    TickScope (const TickScope&) = delete;
    TickScope& operator= (const TickScope&) = delete;

private:
    std::tuple<Images&...> all;
    const int exceptionsBefore;
};
} // namespace SRK
