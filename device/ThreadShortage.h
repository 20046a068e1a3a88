#pragma once

#include <exception>
#include <string>
#include <system_error>
#include <thread>

namespace SRK
{
/**
    The error std::thread throws where the system makes no more threads: the user's limit
    of processes is reached (every thread counts), or there is no memory for one more.
    Thrown as well, naming it, where a thread made otherwise (a library's, the
    framework's) could not be made. A start that meets it ends; see isThreadShortage().
*/
inline std::system_error threadShortage (const std::string& what)
{
    return std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again), what);
}

/** Whether e says that a thread could not be made. */
inline bool isThreadShortage (const std::exception& e)
{
    const auto* error = dynamic_cast<const std::system_error*> (&e);
    return error != nullptr && error->code() == std::errc::resource_unavailable_try_again;
}

/** Whether a thread can be made now: one is made, and ends at once. */
inline bool canMakeThread()
{
    try
    {
        std::thread ([] {}).join();
        return true;
    }
    catch (const std::system_error&)
    {
        return false;
    }
}
} // namespace SRK
