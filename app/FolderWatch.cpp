#include "app/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace sorvik
{
FolderWatch::FolderWatch (const juce::File& f, std::function<void()> change)
    : folder (f)
    , onChange (std::move (change))
    , notifications (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
{
    if (notifications < 0)
        return;
    watchAgain();
    juce::LinuxEventLoop::registerFdCallback (notifications, [this] (int) { changed (true); });
    if (watch < 0)
        later.startTimer (retryMs); // not there yet: tried again later, as when it goes
}

FolderWatch::~FolderWatch()
{
    later.stopTimer();
    if (notifications < 0)
        return;
    juce::LinuxEventLoop::unregisterFdCallback (notifications);
    ::close (notifications);
}

void FolderWatch::changed (bool notified)
{
    // What happened is read only to empty the queue: onChange looks at the folder itself.
    alignas (inotify_event) char events[4096];
    for (;;)
    {
        const auto n = ::read (notifications, events, sizeof (events));
        if (n <= 0 && ! (n < 0 && errno == EINTR))
            break;
    }
    if (onChange)
        onChange();
    watchAgain();

    if (watch < 0)
    {
        // Gone again while it was put back, or not to be made now: tried again later, less often each time.
        later.startTimer (retryMs);
        retryMs = std::min (2 * retryMs, longestRetryMs);
        return;
    }
    retryMs = settleMs;
    if (notified)
        later.startTimer (settleMs); // once more, for what changed while onChange ran
}

void FolderWatch::watchAgain()
{
    // The same folder keeps its watch; a new one at the path gets one of its own, the old one's went with it.
    const int old = watch;
    watch = ::inotify_add_watch (notifications, folder.getFullPathName().toRawUTF8(),
                                 IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                     IN_CLOSE_NOWRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW);
    if (old >= 0 && old != watch)
        ::inotify_rm_watch (notifications, old); // a folder moved away is no longer this one
}
} // namespace sorvik
