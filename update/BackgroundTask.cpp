#include "BackgroundTask.h"

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <mutex>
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

void BackgroundTask::start (std::shared_ptr<HttpsClient> c, Work work)
{
    cancel();
    client = std::move (c);
    state = std::make_shared<State>();
    {
        std::lock_guard lock (workers().mutex);
        ++workers().running;
    }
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
                juce::MessageManager::callAsync (
                    [s, d = std::move (done)]
                    {
                        if (! s->live.exchange (false))
                            return;
                        if (d)
                            d();
                    });
            done = nullptr;
            auto& all = workers();
            std::lock_guard lock (all.mutex);
            --all.running;
            all.ended.notify_all();
        })
        .detach();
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
