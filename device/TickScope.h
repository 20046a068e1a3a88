#pragma once

#include <exception>
#include <tuple>

namespace SRK
{
/**
    Starts a tick on a set of images and finishes it when the scope ends, also when a
    transfer failed half-way: the edits the tick should have carried then end unsent, and
    those made after its merge stay pending (see StateImages::finishTick).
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

/**
    A period of the device thread that failed before its tick began (its levels read): it
    counts as a tick that failed before any of its writes.
*/
template <typename... Images>
void tickFailedBeforeItsStart (Images&... images)
{
    (images.startTick(), ...);
    (images.finishTick (true), ...);
}
} // namespace SRK
