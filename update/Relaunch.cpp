#include "Relaunch.h"

#include "device/usb/UsbBus.h"

#include <juce_events/juce_events.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

extern char** environ;

namespace sorvik::update
{
namespace
{
    /**
        Leaves the child between fork and exec nothing of ours but report, which it gets as
        descriptor 3, closed on exec; async-signal-safe.
    */
    bool keepOnlyReport (int report, int highest)
    {
        if (report != 3 && ::dup3 (report, 3, O_CLOEXEC) != 3)
            return false;
        if (::close_range (4, ~0U, 0) == 0)
            return true;
        for (int fd = 4; fd <= highest; ++fd)
            ::close (fd);
        return true;
    }

    /** Tells the parent through report why the child could not go on, then ends the child; async-signal-safe. */
    [[noreturn]] void reportAndEnd (int report, int error)
    {
        while (::write (report, &error, sizeof (error)) < 0 && errno == EINTR)
        {
        }
        ::_exit (127);
    }

    std::string variableName (const std::string& entry)
    {
        return entry.substr (0, entry.find ('='));
    }

    /** This process's environment, with the entries of changes in place of those of the same name. */
    std::vector<std::string> environmentWith (const std::vector<std::string>& changes)
    {
        std::vector<std::string> env;
        for (char** e = environ; e != nullptr && *e != nullptr; ++e)
        {
            const std::string entry (*e);
            const auto name = variableName (entry);
            if (std::none_of (changes.begin(), changes.end(),
                              [&name] (const std::string& c) { return variableName (c) == name; }))
                env.push_back (entry);
        }
        env.insert (env.end(), changes.begin(), changes.end());
        return env;
    }

    /** A word as a POSIX shell reads it back: as it is where nothing in it is special, else in single quotes. */
    juce::String shellWord (const std::string& word)
    {
        const auto plain = [] (char c)
        { return std::isalnum (static_cast<unsigned char> (c)) != 0 || std::strchr ("@%+=:,./_-", c) != nullptr; };
        if (! word.empty() && std::all_of (word.begin(), word.end(), plain))
            return juce::String::fromUTF8 (word.c_str());
        std::string quoted = "'";
        for (const char c : word)
            quoted += c == '\'' ? std::string ("'\\''") : std::string (1, c);
        return juce::String::fromUTF8 ((quoted + "'").c_str());
    }

    /** The command that starts program with the environment entries (NAME=VALUE) in a terminal. */
    juce::String commandFor (const std::string& program, const std::vector<std::string>& environment)
    {
        juce::StringArray words;
        for (const auto& entry : environment)
            words.add (juce::String::fromUTF8 (variableName (entry).c_str()) + "=" +
                       shellWord (entry.substr (std::min (entry.size(), variableName (entry).size() + 1))));
        words.add (shellWord (program));
        return words.joinIntoString (" ");
    }
} // namespace

std::string ownExecutable()
{
    // The kernel's link names the file itself; "/proc/self/exe" started as such would show
    // as "exe" in the process list. A file removed or replaced meanwhile reads " (deleted)":
    // what lies at its name now is what a user would start, a new version put in its place
    // or nothing (which the relaunch then says), never the old file that only the link reaches.
    char target[4096];
    const auto n = ::readlink ("/proc/self/exe", target, sizeof (target) - 1);
    if (n <= 0)
        return "/proc/self/exe";
    std::string path (target, static_cast<std::size_t> (n));
    constexpr std::string_view deleted = " (deleted)";
    if (::access (path.c_str(), F_OK) != 0 && path.size() > deleted.size() &&
        std::string_view (path).substr (path.size() - deleted.size()) == deleted)
        path.resize (path.size() - deleted.size());
    return path;
}

StartOutcome startDetached (const std::string& program, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment)
{
    if (program.empty() || program.front() != '/')
        return {EINVAL};

    // Everything the child needs is made before the fork: after it only exec and _exit run.
    std::vector<std::string> args{program};
    args.insert (args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);
    auto env = environmentWith (environment);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back (e.data());
    envp.push_back (nullptr);
    const long openMax = ::sysconf (_SC_OPEN_MAX);
    const int highest = static_cast<int> (openMax > 0 && openMax < 65536 ? openMax : 65536) - 1;

    // The report pipe: closed unread once the program runs (close on exec), or it carries
    // the error that kept the program from running.
    int report[2];
    if (::pipe2 (report, O_CLOEXEC) != 0)
        return {errno};
    const pid_t child = ::fork();
    if (child < 0)
    {
        const int error = errno;
        ::close (report[0]);
        ::close (report[1]);
        return {error};
    }
    if (child == 0)
    {
        // The grandchild runs the program; the child ends at once, so nothing waits for it.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
        {
            // It takes nothing of ours along: no lock, socket, pipe or file of this instance.
            if (! keepOnlyReport (report[1], highest))
                reportAndEnd (report[1], errno);
            ::execve (program.c_str(), argv.data(), envp.data());
            reportAndEnd (3, errno);
        }
        if (grandchild < 0)
            reportAndEnd (report[1], errno);
        ::_exit (0);
    }
    ::close (report[1]);
    int status = 0;
    while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read (report[0], &error, sizeof (error))) < 0 && errno == EINTR)
    {
    }
    ::close (report[0]);
    if (got == static_cast<ssize_t> (sizeof (error)) && error != 0)
        return {error};
    if (got != 0 || ! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        return {ECHILD}; // the child ended some other way: nothing says that the program runs
    return {};
}

juce::String Relaunch::reason() const
{
    return started() ? juce::String() : juce::String::fromUTF8 (std::strerror (outcome.error));
}

Relaunch relaunchProgram (const juce::String& marker, const std::string& executable)
{
    const auto program = executable.empty() ? ownExecutable() : executable;
    const auto environment = SRK::systemBusEnvironment();
    return {startDetached (program, {marker.toStdString()}, environment), commandFor (program, environment)};
}

Relaunch relaunchAndQuit()
{
    const auto relaunch = relaunchProgram();
    if (! relaunch.started())
    {
        spdlog::warn ("Tonvane could not start itself again ({}); it keeps running. Quit it, then start it with: {}",
                      relaunch.reason().toStdString(), relaunch.command.toStdString());
        return relaunch;
    }
    juce::JUCEApplicationBase::quit();
    return relaunch;
}

std::function<Relaunch()>& relaunchAction()
{
    static std::function<Relaunch()> action = relaunchAndQuit;
    return action;
}

void revealInFileManager (const juce::File& file)
{
    const auto folder = file.isDirectory() ? file : file.getParentDirectory();
    for (const char* opener : {"/usr/bin/xdg-open", "/bin/xdg-open"})
        if (juce::File (opener).existsAsFile())
        {
            startDetached (opener, {folder.getFullPathName().toStdString()});
            return;
        }
}
} // namespace sorvik::update
