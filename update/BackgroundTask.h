#pragma once

#include "HttpsClient.h"

#include <functional>
#include <memory>
#include <thread>

namespace sorvik::update
{
/**
    One piece of blocking work (requests, file writes) on a thread of its own, whose
    outcome is handed to the message thread, so that the windows stay responsive.

    The work returns the completion to run on the message thread. A completion is never
    run after cancel() or after the task is gone. Cancelling also cancels the task's
    client, which ends a running request at once; destroying the task cancels it and
    joins the thread, which therefore ends within the client's time-outs.

    All members are called on the message thread.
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

    /** Cancels and joins a task still running, then starts this one. */
    void start (std::shared_ptr<HttpsClient> client, Work work);

    void cancel();

    /** Started, and its completion neither run nor cancelled. */
    bool isRunning() const noexcept { return state != nullptr && state->live; }

private:
    struct State
    {
        bool live = true; // touched on the message thread only
    };

    void join();

    std::shared_ptr<HttpsClient> client;
    std::shared_ptr<State> state;
    std::thread thread;
};
} // namespace sorvik::update
