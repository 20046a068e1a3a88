#pragma once

#include "helpers/Patience.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>

namespace juce
{
// Defined by the framework's Linux message loop; declared here so tests can run the loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace sorvik::test
{
/** Runs the message loop until the condition holds or the time is up; the condition's last answer. */
inline bool pumpUntil (const std::function<bool()>& condition, std::chrono::milliseconds limit = patience)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    return pumpUntil (condition, std::chrono::milliseconds (timeoutMs));
}

/**
    Runs what the message loop holds now (deferred deletions, clicks), and what that posts
    in turn, until it holds nothing, without waiting for more: a click just triggered has
    arrived when this returns, however busy the machine. Gives up after the test's patience, should something post without end.
*/
inline void pumpMessages()
{
    const auto end = std::chrono::steady_clock::now() + patience;
    while (juce::dispatchNextMessageOnSystemQueue (true) && std::chrono::steady_clock::now() < end)
    {
    }
}

/** Runs what the message loop holds now (see pumpMessages()), then the loop for a while, whatever happens. */
inline void pumpFor (std::chrono::milliseconds duration)
{
    pumpMessages();
    pumpUntil ([] { return false; }, duration);
}

inline void pumpFor (int ms)
{
    pumpFor (std::chrono::milliseconds (ms));
}
} // namespace sorvik::test
