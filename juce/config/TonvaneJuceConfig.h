// The framework's global header (JUCE_APP_CONFIG_HEADER): every unit that includes the
// framework, its own modules and ours alike, includes this first.
#pragma once

#include <cstddef>
#include <cstring>

namespace juce
{
/*
    Byte copies for the framework's own code, which calls memcpy, memmove, memset and
    memcmp unqualified from within its namespace and so reaches these. Each does nothing
    for an empty range, where the framework passes the null pointer of an empty block:
    copying an empty juce::MemoryBlock (and with it any juce::URL, which holds one, as in
    HyperlinkButton::setURL) handed memcpy a null pointer. The C library's functions take
    no null pointer even for no bytes, and the compiler may assume that the pointers they
    were given are not null.

    Each takes its pointers as they come and converts them as the C function would (an
    array or a HeapBlock to its pointer, any pointer to void*): an exact match, so it is
    also chosen over the C function where argument-dependent lookup finds that too, as it
    does for pointers to types of the global namespace.
*/
template <typename To, typename From>
inline void* memcpy (To&& to, From&& from, std::size_t size) noexcept
{
    void* const target = to;
    const void* const source = from;
    return size == 0 ? target : std::memcpy (target, source, size);
}

template <typename To, typename From>
inline void* memmove (To&& to, From&& from, std::size_t size) noexcept
{
    void* const target = to;
    const void* const source = from;
    return size == 0 ? target : std::memmove (target, source, size);
}

template <typename To>
inline void* memset (To&& to, int value, std::size_t size) noexcept
{
    void* const target = to;
    return size == 0 ? target : std::memset (target, value, size);
}

template <typename A, typename B>
inline int memcmp (A&& a, B&& b, std::size_t size) noexcept
{
    const void* const first = a;
    const void* const second = b;
    return size == 0 ? 0 : std::memcmp (first, second, size);
}
} // namespace juce
