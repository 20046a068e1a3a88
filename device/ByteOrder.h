#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace SRK
{
static_assert (std::endian::native == std::endian::little,
               "device records are little-endian and mapped straight onto memory");

/** Reads a little-endian value from a possibly unaligned place. */
template <typename T>
T loadLE (const std::uint8_t* p) noexcept
{
    static_assert (std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy (&value, p, sizeof (T));
    return value;
}

/** Writes a little-endian value to a possibly unaligned place. */
template <typename T>
void storeLE (std::uint8_t* p, T value) noexcept
{
    static_assert (std::is_trivially_copyable_v<T>);
    std::memcpy (p, &value, sizeof (T));
}
} // namespace SRK
