#include "BackgroundTask.h"

#include <juce_events/juce_events.h>
#include <spdlog/spdlog.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace sorvik::update
{
namespace
{
    /** Every worker of the process, counted so that the program can wait for the last as it ends. */
    struct Workers
    {
        std::mutex mutex;
        std::condition_variable ended;
        int running = 0;
    };

    Workers& workers()
    {
        static Workers w;
        return w;
    }
} // namespace

BackgroundTask::~BackgroundTask()
{
    cancel();
}

namespace
{
    /** Runs done on the message thread, later, unless the task was cancelled or has gone by then. */
    void completeLater (const std::shared_ptr<std::atomic<bool>>& live, BackgroundTask::Completion done)
    {
        juce::MessageManager::callAsync (
            [live, d = std::move (done)]
            {
                if (! live->exchange (false))
                    return;
                if (d)
                    d();
            });
    }

    void workerEnded()
    {
        auto& all = workers();
        std::lock_guard lock (all.mutex);
        --all.running;
        all.ended.notify_all();
    }
} // namespace

void BackgroundTask::start (std::shared_ptr<HttpsClient> c, Work work, Completion refused)
{
    cancel();
    client = std::move (c);
    state = std::make_shared<State>();
    {
        std::lock_guard lock (workers().mutex);
        ++workers().running;
    }
    try
    {
        std::thread (
            [s = state, w = std::move (work)]() mutable
            {
                Completion done;
                try
                {
                    done = w();
                }
                catch (...)
                {
                }
                // What the work holds goes here, on the worker, not later on the message thread.
                w = nullptr;
                if (s->live)
                    completeLater (std::shared_ptr<std::atomic<bool>> (s, &s->live), std::move (done));
                done = nullptr;
                workerEnded();
            })
            .detach();
    }
    catch (const std::system_error& e)
    {
        // No worker was made: none is waited for as the program ends, and the caller hears
        // of it as of a failure, never from inside this call.
        workerEnded();
        spdlog::error ("A background task could not start: no thread could be made for it ({}).", e.what());
        completeLater (std::shared_ptr<std::atomic<bool>> (state, &state->live), std::move (refused));
    }
}

void BackgroundTask::cancel()
{
    if (state != nullptr)
        state->live = false;
    if (client != nullptr)
        client->cancel();
}

int BackgroundTask::workersRunning()
{
    std::lock_guard lock (workers().mutex);
    return workers().running;
}

bool BackgroundTask::waitForAll (std::chrono::milliseconds limit)
{
    auto& all = workers();
    std::unique_lock lock (all.mutex);
    return all.ended.wait_for (lock, limit, [&] { return all.running == 0; });
}
} // namespace sorvik::update
