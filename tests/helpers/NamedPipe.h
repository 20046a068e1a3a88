#pragma once

#include "helpers/Patience.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvik::test
{
/**
    A named pipe where the user might have put a file. Opening it to read waits for a
    writer, so code that does so hangs; to let such a test fail instead of hang, a reader
    still waiting when the deadline passes is let go (a write end is opened and closed,
    and the reader reads nothing), and releasedAReader() says so afterwards.
*/
class NamedPipe
{
public:
    explicit NamedPipe (juce::File where, std::chrono::milliseconds deadline = patience)
        : file (std::move (where))
    {
        file.getParentDirectory().createDirectory();
        made = ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
        watch = std::thread (
            [this, deadline]
            {
                std::unique_lock lock (mutex);
                if (wake.wait_for (lock, deadline, [this] { return ending; }))
                    return;
                // Succeeds only when someone has it open to read.
                const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                {
                    released = true;
                    ::close (fd);
                }
            });
    }

    ~NamedPipe()
    {
        {
            std::lock_guard lock (mutex);
            ending = true;
        }
        wake.notify_all();
        watch.join();
        ::unlink (file.getFullPathName().toRawUTF8());
    }

    NamedPipe (const NamedPipe&) = delete;
    NamedPipe& operator= (const NamedPipe&) = delete;

    bool exists() const noexcept { return made; }
    const juce::File& path() const noexcept { return file; }
    bool releasedAReader() const noexcept { return released; }

private:
    const juce::File file;
    bool made = false;
    std::atomic<bool> released{false};
    std::mutex mutex;
    std::condition_variable wake;
    bool ending = false;
    std::thread watch;
};
} // namespace sorvik::test
