#include "ui/LinkOpener.h"

#include <juce_events/juce_events.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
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

    /** One link on its way: the openers left to try, what became of those tried, and whom to tell when none opens it.
     */
    struct Attempt
    {
        juce::String asked; // as it was asked for, for the log
        CheckedLink link;
        std::vector<std::string> programs; // absolute paths, the next one first
        std::vector<std::string> tried;    // each opener tried, and what became of it
        bool tooLongForSystem = false;     // the system started no opener with an argument this long
        std::function<void (LinkFailure)> failed;
    };

    void tryNext (std::shared_ptr<Attempt> attempt);

    /** The openers named as a sentence names them: "a, b, c and d". */
    std::string openerNames()
    {
        std::string names;
        const auto count = std::size (openers);
        for (std::size_t i = 0; i < count; ++i)
            names += (i == 0 ? "" : i + 1 == count ? " and " : ", ") + std::string (openers[i]);
        return names;
    }

    /** Says why the link was not opened: one line in the log, and to whom asked for it. */
    void fail (Attempt& attempt, LinkFailure why)
    {
        const char* reason = "";
        switch (why)
        {
            case LinkFailure::notWebOrMail: reason = "it is not an absolute http, https or mailto address"; break;
            case LinkFailure::unfitCharacter:
                reason = "it holds a space, a control character or another character no address holds";
                break;
            case LinkFailure::tooLong: reason = "it is too long to be handed to a program"; break;
            case LinkFailure::noBrowser: reason = "no web browser took it"; break;
            case LinkFailure::noMailProgram: reason = "no mail program took it"; break;
        }
        std::string tried;
        for (const auto& outcome : attempt.tried)
            tried += (tried.empty() ? " (" : ", ") + outcome;
        if (! tried.empty())
            tried += ")";
        else if (why == LinkFailure::noBrowser || why == LinkFailure::noMailProgram)
            tried = " (none of " + openerNames() + " is on the search path)";
        spdlog::warn ("The link {} was not opened: {}{}.", addressForLog (attempt.asked), reason, tried);
        if (attempt.failed)
            attempt.failed (why);
    }

    /** Waits for the program's end and reaps it: its status, or nothing where there is none to reap. */
    std::optional<int> reap (pid_t pid)
    {
        int status = 0;
        while (::waitpid (pid, &status, 0) < 0)
            if (errno != EINTR)
                return std::nullopt;
        return status;
    }

    /** What follows the end of an opener, on the message thread. */
    void ended (std::shared_ptr<Attempt> attempt, const std::string& name, std::optional<int> status)
    {
        if (! status.has_value())
            attempt->tried.push_back (name + " could not be waited for");
        else if (WIFEXITED (*status) && WEXITSTATUS (*status) == 0)
            return;
        else if (WIFEXITED (*status))
            attempt->tried.push_back (name + " ended with " + std::to_string (WEXITSTATUS (*status)));
        else
            attempt->tried.push_back (name + " ended by signal " + std::to_string (WTERMSIG (*status)));
        tryNext (std::move (attempt));
    }

    /**
        Hears of the program's end from the message loop, through a descriptor that becomes
        readable when it ends (Linux 5.3 and later); elsewhere a thread of its own waits.
    */
    void watch (pid_t pid, std::shared_ptr<Attempt> attempt, std::string name)
    {
#if defined(SYS_pidfd_open) && (JUCE_LINUX || JUCE_BSD)
        const int fd = static_cast<int> (::syscall (SYS_pidfd_open, pid, 0));
        if (fd >= 0)
        {
            juce::LinuxEventLoop::registerFdCallback (fd,
                                                      [fd, pid, attempt, name] (int) mutable
                                                      {
                                                          juce::LinuxEventLoop::unregisterFdCallback (fd);
                                                          ::close (fd);
                                                          ended (std::move (attempt), name, reap (pid));
                                                      });
            return;
        }
#endif
        std::thread (
            [pid, attempt, name]() mutable
            {
                const auto status = reap (pid);
                juce::MessageManager::callAsync ([attempt = std::move (attempt), name, status]() mutable
                                                 { ended (std::move (attempt), name, status); });
            })
            .detach();
    }

    /** A program started, or the error that kept it from starting. */
    struct Started
    {
        pid_t pid = -1;
        int error = 0;
    };

    /** Starts the program with the address. */
    Started start (const std::string& program, const std::string& address)
    {
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        if (const int error = ::posix_spawn_file_actions_init (&actions); error != 0)
            return {-1, error};
        if (const int error = ::posix_spawnattr_init (&attributes); error != 0)
        {
            ::posix_spawn_file_actions_destroy (&actions);
            return {-1, error};
        }
        for (int fd = 0; fd <= 2; ++fd)
            ::posix_spawn_file_actions_addopen (&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
        // Nothing of ours goes along: no lock, socket or pipe of this instance.
        ::posix_spawn_file_actions_addclosefrom_np (&actions, 3);
        ::posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID);

        std::vector<char*> argv{const_cast<char*> (program.c_str()), const_cast<char*> (address.c_str()), nullptr};
        pid_t pid = -1;
        const int error = ::posix_spawn (&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
        ::posix_spawnattr_destroy (&attributes);
        ::posix_spawn_file_actions_destroy (&actions);
        return error != 0 ? Started{-1, error} : Started{pid, 0};
    }

    void tryNext (std::shared_ptr<Attempt> attempt)
    {
        while (! attempt->programs.empty())
        {
            const auto program = attempt->programs.front();
            attempt->programs.erase (attempt->programs.begin());
            const auto name = juce::File (program).getFileName().toStdString();
            const auto started = start (program, attempt->link.address.toStdString());
            if (started.pid > 0)
            {
                watch (started.pid, std::move (attempt), name);
                return;
            }
            // The environment counts against the same limits as the address: a large one leaves less room.
            attempt->tooLongForSystem = attempt->tooLongForSystem || started.error == E2BIG;
            attempt->tried.push_back (name + " did not start (" + std::strerror (started.error) + ")");
        }
        fail (*attempt, attempt->tooLongForSystem ? LinkFailure::tooLong
                        : attempt->link.isMail    ? LinkFailure::noMailProgram
                                                  : LinkFailure::noBrowser);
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

void openLink (const juce::String& address, std::function<void (LinkFailure)> failed)
{
    openLink (address, std::move (failed), systemSearchPath());
}

void openLink (const juce::String& address, std::function<void (LinkFailure)> failed,
               const juce::StringArray& searchPath)
{
    auto attempt = std::make_shared<Attempt>();
    attempt->asked = address;
    attempt->link = checkLink (address);
    attempt->failed = std::move (failed);
    if (attempt->link.refusal.has_value())
    {
        // Refused before any program is looked for, and told from the message loop as every other end is.
        juce::MessageManager::callAsync ([attempt]() { fail (*attempt, *attempt->link.refusal); });
        return;
    }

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
