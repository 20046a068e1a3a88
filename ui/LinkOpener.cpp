#include "ui/LinkOpener.h"

#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace sorvik::component
{
namespace
{
    /** Tried in this order: the desktop's own opener, then the system's browser, then two common ones. */
    const char* const openers[] = {"xdg-open", "x-www-browser", "firefox", "chromium"};

    /** One link on its way: the openers left to try, and whom to tell when none opens it. */
    struct Attempt
    {
        std::string address;
        std::vector<std::string> programs; // absolute paths, the next one first
        std::function<void()> noBrowser;
    };

    void tryNext (std::shared_ptr<Attempt> attempt);

    /** Whether the program ended well; reaps it. Call only once it has ended, or to wait for its end. */
    bool reap (pid_t pid)
    {
        int status = 0;
        while (::waitpid (pid, &status, 0) < 0)
            if (errno != EINTR)
                return false;
        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }

    /** What follows the end of an opener, on the message thread. */
    void ended (std::shared_ptr<Attempt> attempt, bool opened)
    {
        if (! opened)
            tryNext (std::move (attempt));
    }

    /**
        Hears of the program's end from the message loop, through a descriptor that becomes
        readable when it ends (Linux 5.3 and later); elsewhere a thread of its own waits.
    */
    void watch (pid_t pid, std::shared_ptr<Attempt> attempt)
    {
#if defined(SYS_pidfd_open) && (JUCE_LINUX || JUCE_BSD)
        const int fd = static_cast<int> (::syscall (SYS_pidfd_open, pid, 0));
        if (fd >= 0)
        {
            juce::LinuxEventLoop::registerFdCallback (fd,
                                                      [fd, pid, attempt] (int) mutable
                                                      {
                                                          juce::LinuxEventLoop::unregisterFdCallback (fd);
                                                          ::close (fd);
                                                          ended (std::move (attempt), reap (pid));
                                                      });
            return;
        }
#endif
        std::thread (
            [pid, attempt]() mutable
            {
                const bool opened = reap (pid);
                juce::MessageManager::callAsync ([attempt = std::move (attempt), opened]() mutable
                                                 { ended (std::move (attempt), opened); });
            })
            .detach();
    }

    /** Starts the program with the address; its process id, or -1. */
    pid_t start (const std::string& program, const std::string& address)
    {
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        if (::posix_spawn_file_actions_init (&actions) != 0)
            return -1;
        if (::posix_spawnattr_init (&attributes) != 0)
        {
            ::posix_spawn_file_actions_destroy (&actions);
            return -1;
        }
        for (int fd = 0; fd <= 2; ++fd)
            ::posix_spawn_file_actions_addopen (&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
        // Nothing of ours goes along: no lock, socket or pipe of this instance.
        ::posix_spawn_file_actions_addclosefrom_np (&actions, 3);
        ::posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID);

        std::vector<char*> argv{const_cast<char*> (program.c_str()), const_cast<char*> (address.c_str()), nullptr};
        pid_t pid = -1;
        if (::posix_spawn (&pid, program.c_str(), &actions, &attributes, argv.data(), environ) != 0)
            pid = -1;
        ::posix_spawnattr_destroy (&attributes);
        ::posix_spawn_file_actions_destroy (&actions);
        return pid;
    }

    void tryNext (std::shared_ptr<Attempt> attempt)
    {
        while (! attempt->programs.empty())
        {
            const auto program = attempt->programs.front();
            attempt->programs.erase (attempt->programs.begin());
            if (const auto pid = start (program, attempt->address); pid > 0)
            {
                watch (pid, std::move (attempt));
                return;
            }
        }
        if (attempt->noBrowser)
            attempt->noBrowser();
    }
} // namespace

juce::StringArray systemSearchPath()
{
    juce::StringArray folders;
    if (const char* path = std::getenv ("PATH"))
        folders.addTokens (juce::String::fromUTF8 (path), ":", {});
    folders.removeEmptyStrings();
    return folders;
}

void openLink (const juce::String& address, std::function<void()> noBrowser)
{
    openLink (address, std::move (noBrowser), systemSearchPath());
}

void openLink (const juce::String& address, std::function<void()> noBrowser, const juce::StringArray& searchPath)
{
    auto attempt = std::make_shared<Attempt>();
    attempt->address = address.toStdString();
    attempt->noBrowser = std::move (noBrowser);
    for (const char* name : openers)
        for (const auto& folder : searchPath)
            if (juce::File::isAbsolutePath (folder))
                if (const auto program = juce::File (folder).getChildFile (name);
                    program.existsAsFile() && ::access (program.getFullPathName().toRawUTF8(), X_OK) == 0)
                {
                    attempt->programs.push_back (program.getFullPathName().toStdString());
                    break;
                }

    // Always from the message loop, also when there is nothing to start.
    juce::MessageManager::callAsync ([attempt]() mutable { tryNext (std::move (attempt)); });
}
} // namespace sorvik::component
