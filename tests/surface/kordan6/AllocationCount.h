#pragma once

#include <atomic>
#include <cstddef>

namespace sorvik::test
{
/** Counts the allocations made through operator new while an object of this class lives on this thread. */
class AllocationCount
{
public:
    AllocationCount();
    ~AllocationCount();

    std::size_t count() const noexcept;
};
} // namespace sorvik::test
