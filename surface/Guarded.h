#pragma once

#include <spdlog/spdlog.h>

#include <exception>
#include <utility>

namespace sorvik::component
{
/**
    Runs one callback of a timer, a thread or a first poll at the boundary where nobody
    above could handle a failure: a std::exception that leaves it is logged with what
    was being done and dropped, so the program goes on. Returns false when one did.
*/
template <typename Callback>
bool runGuarded (const char* what, Callback&& callback)
{
    try
    {
        std::forward<Callback> (callback)();
        return true;
    }
    catch (const std::exception& e)
    {
        spdlog::error ("{} failed: {}", what, e.what());
        return false;
    }
}
} // namespace sorvik::component
