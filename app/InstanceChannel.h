#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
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
    only processes of its own user; a caller that says something else is hung up on at
    once, one that says nothing within its time when that time is up, and the oldest
    caller still silent makes room for a new one. None of them holds up the message
    thread or keeps a later start from being heard.

    A later start never waits longer than its deadline, whatever the running instance
    does (stopped, hung, or only listening): the connection waits for room in the
    running instance's queue and for the answer within that time.

    Where the folder's path is too long for a socket's address, the socket stays in
    the folder and is reached through the process's open descriptor of the folder
    (/proc/self/fd/N/...); the running instance says so in the log.
*/
class InstanceChannel
{
public:
    /** How long a later start waits for the running instance, from its first try to the answer. */
    static constexpr std::chrono::milliseconds answerDeadline{2000};
    /** How long the running instance waits for a caller to say what it wants. */
    static constexpr std::chrono::milliseconds callerDeadline{1000};

    /** Listens in folder; onShow runs on the message thread when a later start asks. */
    InstanceChannel (const juce::File& folder, std::function<void()> onShow,
                     std::chrono::milliseconds callersTime = callerDeadline);
    ~InstanceChannel();

    InstanceChannel (const InstanceChannel&) = delete;
    InstanceChannel& operator= (const InstanceChannel&) = delete;

    bool isListening() const noexcept;

    enum class Answer
    {
        shown,       // the running instance has shown its window
        noAnswer,    // somebody holds the channel but did not answer within the deadline
        unreachable, // there is no channel to ask (no folder, no socket, another user's)
    };

    /**
        From a later start: asks the instance listening in folder to show its window and
        waits up to deadline for its answer (trying again meanwhile when it is only now
        starting to listen). Any thread but the listening instance's message thread.
    */
    static Answer askToShow (const juce::File& folder, std::chrono::milliseconds deadline = answerDeadline);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace sorvik
