#pragma once

#include <atomic>
#include <cstdint>

namespace SRK
{
/**
    Counts the changes of what an image holds as current. The device thread counts a
    change whenever the current image takes bytes that differ from the ones it held;
    any thread may read the count. A reader that saw the same count twice knows that
    nothing read from the current image can have changed in between, so it may skip
    reading it again. The count says nothing about the previous or desired images.
*/
class ChangeCount
{
public:
    std::uint32_t load() const noexcept { return count.load (std::memory_order_acquire); }

    /** After the current image changed (call it once the new bytes are in place). */
    void bump() noexcept { count.fetch_add (1, std::memory_order_release); }

private:
    std::atomic<std::uint32_t> count{0};
};
} // namespace SRK
