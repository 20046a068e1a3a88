#pragma once

#include <tuple>

namespace SRK
{
/**
    Starts a tick on a set of images and finishes it when the scope ends, also when a
    transfer failed half-way: the desired images then keep every unsent edit.
*/
template <typename... Images>
class TickScope
{
public:
    explicit TickScope (Images&... images)
        : all (images...)
    {
        std::apply ([] (auto&... i) { (i.startTick(), ...); }, all);
    }

    ~TickScope()
    {
        std::apply ([] (auto&... i) { (i.finishTick(), ...); }, all);
    }

    TickScope (const TickScope&) = delete;
    TickScope& operator= (const TickScope&) = delete;

private:
    std::tuple<Images&...> all;
};
} // namespace SRK
