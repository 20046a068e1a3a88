#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace sorvik
{
/**
    The running instance's door for later starts: a Unix socket in the instance gate's
    private folder. A start that finds the instance lock held asks the running instance
    through it to show its window, then ends; so a second start is never a dead end, also
    while the window is hidden behind the status item.

    The running side listens on the message loop (no thread, nothing polled) and hears
    only processes of its own user; a caller that says nothing or something else is
    hung up on, and never holds up the message thread.
*/
class InstanceChannel
{
public:
    /** Listens in folder; onShow runs on the message thread when a later start asks. */
    InstanceChannel (const juce::File& folder, std::function<void()> onShow);
    ~InstanceChannel();

    InstanceChannel (const InstanceChannel&) = delete;
    InstanceChannel& operator= (const InstanceChannel&) = delete;

    bool isListening() const noexcept;

    /**
        From a later start: asks the instance listening in folder to show its window and
        waits up to timeoutMs for its answer (trying again meanwhile when it is only now
        starting to listen). Whether it answered that it did. Any thread but the listening
        instance's message thread.
    */
    static bool askToShow (const juce::File& folder, int timeoutMs = 3000);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace sorvik
