#pragma once

#include "HttpsClient.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace sorvik::update
{
/**
    One piece of blocking work (requests, file reads and writes) on a thread of its own,
    whose outcome is handed to the message thread, so that the windows stay responsive.

    The work returns the completion to run on the message thread. A completion is never
    run after cancel() or after the task is gone. Cancelling also cancels the task's
    client, which ends a running request at once. Neither cancelling nor destroying the
    task ever waits for its worker: a cancelled worker ends on its own, soon after, and
    so the work must own (or share) everything it touches; it may capture the task's
    owner only for its completion.

    All members but waitForAll are called on the message thread.
*/
class BackgroundTask
{
public:
    using Completion = std::function<void()>;
    using Work = std::function<Completion()>;

    BackgroundTask() = default;
    ~BackgroundTask();

    BackgroundTask (const BackgroundTask&) = delete;
    BackgroundTask& operator= (const BackgroundTask&) = delete;

    /**
        Cancels a task still running, then starts this one; client (may be null) is cancelled
        with it. Where the system makes no thread for the work (the user's limit of
        processes is reached), the work never runs and refused takes the place of its
        completion: it runs on the message thread afterwards, under the same rules.
    */
    void start (std::shared_ptr<HttpsClient> client, Work work, Completion refused);

    void cancel();

    /** Started, and its completion neither run nor cancelled. */
    bool isRunning() const noexcept { return state != nullptr && state->live.load(); }

    /** The workers of all tasks that have not ended yet, cancelled ones included. */
    static int workersRunning();

    /**
        Waits until every worker has ended, or limit has passed (false then). The program
        calls it as it ends, after its windows have gone and before the message loop does.
    */
    static bool waitForAll (std::chrono::milliseconds limit);

private:
    struct State
    {
        std::atomic<bool> live{true};
    };

    std::shared_ptr<HttpsClient> client;
    std::shared_ptr<State> state;
};
} // namespace sorvik::update
