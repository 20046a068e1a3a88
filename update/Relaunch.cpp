#include "Relaunch.h"

#include "device/usb/UsbBus.h"

#include <juce_events/juce_events.h>
#include <spdlog/spdlog.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace sorvik::update
{
namespace
{
    /** Closes every descriptor from 3 up; async-signal-safe, for a child between fork and exec. */
    void closeInheritedDescriptors (int highest)
    {
        if (::close_range (3, ~0U, 0) == 0)
            return;
        for (int fd = 3; fd <= highest; ++fd)
            ::close (fd);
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
} // namespace

std::string ownExecutable()
{
    // The kernel's link names the file itself; "/proc/self/exe" started as such would show
    // as "exe" in the process list. A file replaced meanwhile reads " (deleted)": the link
    // still reaches it.
    char target[4096];
    const auto n = ::readlink ("/proc/self/exe", target, sizeof (target) - 1);
    if (n <= 0)
        return "/proc/self/exe";
    const std::string path (target, static_cast<std::size_t> (n));
    return ::access (path.c_str(), X_OK) == 0 ? path : "/proc/self/exe";
}

bool startDetached (const std::string& program, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment)
{
    if (program.empty() || program.front() != '/')
        return false;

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

    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        // The grandchild runs the program; the child ends at once, so nothing waits for it.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
        {
            // It takes nothing of ours along: no lock, socket, pipe or file of this instance.
            closeInheritedDescriptors (highest);
            ::execve (program.c_str(), argv.data(), envp.data());
            ::_exit (127);
        }
        ::_exit (grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

bool relaunchProgram (const juce::String& marker, const std::string& executable)
{
    return startDetached (executable.empty() ? ownExecutable() : executable, {marker.toStdString()},
                          SRK::systemBusEnvironment());
}

void relaunchAndQuit()
{
    if (! relaunchProgram())
        spdlog::warn ("Tonvane could not start itself again; start it by hand.");
    juce::JUCEApplicationBase::quit();
}

std::function<void()>& relaunchAction()
{
    static std::function<void()> action = relaunchAndQuit;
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
