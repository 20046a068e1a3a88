#pragma once

#include <chrono>

namespace sorvik::test
{
/**
    How long a test waits for what it expects before it gives up. Generous on purpose:
    the suite runs on busy machines, where what takes milliseconds alone can take
    seconds, and a wait ends as soon as its condition holds, so only a failing test ever
    waits this long.
*/
inline constexpr std::chrono::milliseconds patience{30000};
} // namespace sorvik::test
