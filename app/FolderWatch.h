#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace sorvik
{
/**
    Follows a folder through the kernel's notifications (inotify) on the message loop: no
    thread, nothing polled. onChange runs on the message thread when the folder goes
    (removed or moved away), when its mode or owner changes, and when an entry in it is
    made, removed, moved or closed; afterwards the folder is watched again at its path,
    so that a folder onChange has made anew is followed as the old one was.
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
    void changed();
    void watchAgain();

    juce::File folder;
    std::function<void()> onChange;
    int notifications = -1, watch = -1;
};
} // namespace sorvik
