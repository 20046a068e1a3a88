#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace sorvik
{
/**
    Follows a folder through the kernel's notifications (inotify) on the message loop: no
    thread, nothing polled. onChange runs on the message thread when the folder goes
    (removed or moved away), when its mode or owner changes, and when an entry in it is
    made, removed, moved or closed; afterwards the folder is watched again at its path,
    so that a folder onChange has made anew is followed as the old one was.

    What goes on changing while onChange puts things back (a cleaner still at work) is
    caught too: onChange runs once more a moment after each change, and while the folder
    is not there to be watched it runs again, at growing intervals, until it is.
*/
class FolderWatch
{
public:
    FolderWatch (const juce::File& folder, std::function<void()> onChange);
    ~FolderWatch();

    FolderWatch (const FolderWatch&) = delete;
    FolderWatch& operator= (const FolderWatch&) = delete;

    bool isWatching() const noexcept { return watch >= 0; }

private:
    void changed (bool notified);
    void watchAgain();

    struct Later : juce::Timer
    {
        explicit Later (FolderWatch& w)
            : owner (w)
        {
        }
        void timerCallback() override
        {
            stopTimer();
            owner.changed (false);
        }
        FolderWatch& owner;
    };

    static constexpr int settleMs = 250, longestRetryMs = 8000;

    juce::File folder;
    std::function<void()> onChange;
    int notifications = -1, watch = -1;
    int retryMs = settleMs;
    Later later{*this};
};
} // namespace sorvik
