#include "helpers/ThreadsRefused.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TONVANE_SANITIZED_THREADS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TONVANE_SANITIZED_THREADS 1
#endif

namespace
{
std::atomic<int> refusers{0}; // the ThreadsRefused that refuse now
std::atomic<int> refused{0};  // threads refused in the process's life
} // namespace

#ifndef TONVANE_SANITIZED_THREADS
// Every thread of the process is made here first: the framework's (linked in) directly,
// the standard library's through its own call, which the program's definition takes.
extern "C" int pthread_create (pthread_t* thread, const pthread_attr_t* attributes, void* (*start) (void*),
                               void* argument)
{
    using Create = int (*) (pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto system = reinterpret_cast<Create> (::dlsym (RTLD_NEXT, "pthread_create"));
    if (refusers.load() > 0)
    {
        ++refused;
        return EAGAIN;
    }
    if (system == nullptr)
        return EAGAIN;
    return system (thread, attributes, start, argument);
}
#endif

namespace sorvik::test
{
bool ThreadsRefused::available() noexcept
{
#ifdef TONVANE_SANITIZED_THREADS
    return false;
#else
    return true;
#endif
}

ThreadsRefused::ThreadsRefused()
    : refusedBefore (refused.load())
{
    ++refusers;
}

ThreadsRefused::~ThreadsRefused()
{
    --refusers;
}

int ThreadsRefused::refusals() const noexcept
{
    return refused.load() - refusedBefore;
}
} // namespace sorvik::test
