#pragma once

#include "device/ThreadShortage.h"

#include <spdlog/spdlog.h>

#include <exception>
#include <utility>

namespace sorvik::component
{
/** What a guard does with a thread that could not be made (see SRK::isThreadShortage()). */
enum class ThreadShortage
{
    taken,    // as any failure: logged and dropped
    passedOn, // it leaves the guard: a start that lacks a thread it needs ends
};

/**
    Runs one callback of a timer, a thread or a first poll at the boundary where nobody
    above could handle a failure: a std::exception that leaves it is logged with what
    was being done and dropped, so the program goes on. Returns false when one did.
*/
template <typename Callback>
bool runGuarded (const char* what, Callback&& callback, ThreadShortage shortage = ThreadShortage::taken)
{
    try
    {
        std::forward<Callback> (callback)();
        return true;
    }
    catch (const std::exception& e)
    {
        if (shortage == ThreadShortage::passedOn && SRK::isThreadShortage (e))
            throw;
        spdlog::error ("{} failed: {}", what, e.what());
        return false;
    }
}
} // namespace sorvik::component
