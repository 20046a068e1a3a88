#include "BackgroundTask.h"

#include <juce_events/juce_events.h>

namespace sorvik::update
{
BackgroundTask::~BackgroundTask()
{
    cancel();
    join();
}

void BackgroundTask::start (std::shared_ptr<HttpsClient> c, Work work)
{
    cancel();
    join();
    client = std::move (c);
    state = std::make_shared<State>();
    thread = std::thread (
        [s = state, w = std::move (work)]
        {
            Completion done;
            try
            {
                done = w();
            }
            catch (...)
            {
            }
            juce::MessageManager::callAsync (
                [s, d = std::move (done)]
                {
                    if (! std::exchange (s->live, false))
                        return;
                    if (d)
                        d();
                });
        });
}

void BackgroundTask::cancel()
{
    if (state != nullptr)
        state->live = false;
    if (client != nullptr)
        client->cancel();
}

void BackgroundTask::join()
{
    if (thread.joinable())
        thread.join();
}
} // namespace sorvik::update
