#pragma once

#include "helpers/MessageLoop.h"
#include "update/BackgroundTask.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <memory>

namespace sorvik::test
{
/**
    Runs the message loop until every background task's worker (a file read, a request)
    has ended and the answer it handed to the message thread has been taken; false when
    that takes longer than limit.
*/
inline bool finishBackgroundWork (std::chrono::milliseconds limit = patience)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    const auto left = [end]
    { return std::chrono::duration_cast<std::chrono::milliseconds> (end - std::chrono::steady_clock::now()); };
    if (! pumpUntil ([] { return update::BackgroundTask::workersRunning() == 0; }, left()))
        return false;
    // Each worker hands its answer over before it counts itself out: a message posted now comes after it.
    auto reached = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([reached] { *reached = true; });
    return pumpUntil ([reached] { return *reached; }, left());
}
} // namespace sorvik::test
