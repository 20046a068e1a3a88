#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace SRK::Utils
{
/** The standard CRC-32 table of the reflected polynomial 0xEDB88320. */
constexpr std::array<std::uint32_t, 256> makeCrc32Table() noexcept
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

inline constexpr std::array<std::uint32_t, 256> crc32_table = makeCrc32Table();

/**
    The CRC of a USB DFU 1.1 file suffix: the register starts at 0xFFFFFFFF and is not
    inverted at the end (unlike the CRC-32 of zip files).
*/
constexpr std::uint32_t dfuCrc (const std::uint8_t* data, std::size_t size) noexcept
{
    std::uint32_t reg = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        reg = crc32_table[(reg ^ data[i]) & 0xFFu] ^ (reg >> 8);
    return reg;
}
} // namespace SRK::Utils
