#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>
#include <memory>

namespace sorvik
{
/**
    The running instance's door for later starts. A start that finds the instance lock
    held asks the running instance through it to show its window, then ends; so a second
    start is never a dead end, also while the window is hidden behind the status item.

    The running instance takes callers in at two addresses: a Unix socket file in the
    gate's private folder, which only the user can reach and where later starts ask first,
    and the name that marks it in the abstract socket namespace (the instance gate's
    listening socket, which nothing on disk backs), for a start that finds no socket in the
    folder (none could be made, or it went a moment ago). It listens on a thread of
    its own that sleeps until a caller comes (nothing polled), so a caller is answered
    however busy the message thread is, and hears only processes of its own user: a
    caller of another user (anybody can connect to a name in the abstract namespace) is
    hung up on as soon as it is taken in, before anything is read from it, and the
    socket it called at is left alone for a moment afterwards, so that a flood of them
    costs the thread little and never keeps it from the socket in the folder.
    Whatever a caller has said by the time it is taken in is heard at once, so every
    caller that has asked is answered, however many come at once. The window is shown on
    the message thread, once for all who asked while it was on its way there. A caller
    that says something else is hung up on at once, one that says nothing within its time
    when that time is up, and when too many wait in silence, the oldest of them makes room
    for a new one.

    A later start never waits longer than its deadline, whatever the running instance
    does (stopped, hung, or only listening): the connection waits for room in the
    running instance's queue and for the answer within that time, and a start that is
    hung up on before its answer asks again while time is left.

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

    /**
        Listens in folder, and takes callers in from presence too (the instance gate's
        listening socket on the instance's name; -1 for none, not owned). onShow runs on the
        message thread when later starts have asked (once for all who asked while it was on
        its way there). Throws std::system_error where its thread cannot be made.
    */
    InstanceChannel (const juce::File& folder, std::function<void()> onShow, int presence = -1,
                     std::chrono::milliseconds callersTime = callerDeadline);
    ~InstanceChannel();

    InstanceChannel (const InstanceChannel&) = delete;
    InstanceChannel& operator= (const InstanceChannel&) = delete;

    bool isListening() const noexcept;

    /**
        Listens at the socket file in the folder again when it went (the folder removed
        meanwhile), soon, on the channel's thread; says so in the log.
    */
    void restore();

    enum class Answer
    {
        shown,       // the running instance took the request; its message thread shows the window when it can
        noAnswer,    // somebody holds the channel but did not answer within the deadline
        unreachable, // there is no channel to ask (no way to the socket, or another user's)
    };

    /**
        From a later start: asks the instance of folder to show its window, at the socket
        in folder first (which only the user can reach) and else at its name (made from the
        user alone without a folder), and waits up to deadline for its answer (trying again
        meanwhile when it is only now starting to listen, or hung up before it answered).
        Any thread but the listening instance's message thread.
    */
    static Answer askToShow (const juce::File& folder, std::chrono::milliseconds deadline = answerDeadline);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace sorvik
