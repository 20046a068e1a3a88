#include "Relaunch.h"

#include "device/usb/UsbBus.h"

#include <juce_events/juce_events.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

extern char** environ;

namespace sorvik::update
{
namespace
{
    /**
        The descriptor through which a started program's word comes: an errno value where
        the exec failed, 0 from the program once it runs (sayItRuns()), or the end of the
        stream where it ended or let go of the descriptor without a word.
    */
    constexpr int wordDescriptor = 3;
    /** Names the word's descriptor to a program that is asked for its word. */
    constexpr const char* wordVariable = "TONVANE_STARTED_FD";

    /** What the go-between child tells the caller of startDetached. */
    struct Verdict
    {
        int error = 0;
        int ended = 0; // the program ended before its word, with status
        int status = 0;
    };

    /**
        Leaves the program's process between fork and exec nothing of ours but the word's
        descriptor, as wordDescriptor, which the program inherits where it is asked for its
        word and which closes on exec otherwise; async-signal-safe.
    */
    bool keepOnlyWord (int word, bool inherited, int highest)
    {
        if (word != wordDescriptor && ::dup3 (word, wordDescriptor, inherited ? 0 : O_CLOEXEC) != wordDescriptor)
            return false;
        if (word == wordDescriptor && ::fcntl (wordDescriptor, F_SETFD, inherited ? 0 : FD_CLOEXEC) != 0)
            return false;
        if (::close_range (wordDescriptor + 1, ~0U, 0) == 0)
            return true;
        for (int fd = wordDescriptor + 1; fd <= highest; ++fd)
            ::close (fd);
        return true;
    }

    /** Tells the go-between through word why the program's process could not go on, then ends it; async-signal-safe. */
    [[noreturn]] void reportAndEnd (int word, int error)
    {
        while (::write (word, &error, sizeof (error)) < 0 && errno == EINTR)
        {
        }
        ::_exit (127);
    }

    long long millisecondsNow()
    {
        timespec now{};
        ::clock_gettime (CLOCK_MONOTONIC, &now);
        return static_cast<long long> (now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
    }

    /**
        The go-between's wait for the program's word (async-signal-safe). Without a deadline
        the end of the stream is the exec; with one, it is the program's end, or its letting
        go of the descriptor; a program that says nothing until the deadline counts as running.
    */
    Verdict awaitWord (int word, pid_t program, int deadlineMs)
    {
        const auto end = millisecondsNow() + deadlineMs;
        int value = 0;
        std::size_t got = 0;
        for (;;)
        {
            pollfd readable{word, POLLIN, 0};
            const auto left = deadlineMs > 0 ? static_cast<int> (std::max (0LL, end - millisecondsNow())) : -1;
            const int ready = ::poll (&readable, 1, left);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return {};
            const auto n = ::read (word, reinterpret_cast<char*> (&value) + got, sizeof (value) - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n > 0 && (got += static_cast<std::size_t> (n)) < sizeof (value))
                continue;
            if (n > 0)
                return {value, 0, 0}; // 0: the program says it runs
            if (deadlineMs <= 0)
                return {}; // the exec closed it
            break;
        }
        for (int status = 0;;)
        {
            if (::waitpid (program, &status, WNOHANG) == program)
                return {0, 1, status};
            if (millisecondsNow() >= end)
                return {}; // it let go of the descriptor and runs on
            const timespec moment{0, 5'000'000};
            ::nanosleep (&moment, nullptr);
        }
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
                            const std::vector<std::string>& environment, std::chrono::milliseconds deadlineForItsWord)
{
    if (program.empty() || program.front() != '/')
        return {EINVAL, std::nullopt};
    const bool askedForWord = deadlineForItsWord.count() > 0;

    // Everything the children need is made before the fork: after it only async-signal-safe calls run.
    std::vector<std::string> args{program};
    args.insert (args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);
    auto changes = environment;
    if (askedForWord)
        changes.push_back (std::string (wordVariable) + "=" + std::to_string (wordDescriptor));
    auto env = environmentWith (changes);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back (e.data());
    envp.push_back (nullptr);
    const long openMax = ::sysconf (_SC_OPEN_MAX);
    const int highest = static_cast<int> (openMax > 0 && openMax < 65536 ? openMax : 65536) - 1;
    const int deadlineMs = static_cast<int> (std::min<long long> (deadlineForItsWord.count(), 3'600'000));

    // The word comes from the program's process to the go-between, which judges it and
    // hands its verdict to us through the report pipe.
    int word[2], report[2];
    if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, word) != 0)
        return {errno, std::nullopt};
    if (::pipe2 (report, O_CLOEXEC) != 0)
    {
        const int error = errno;
        ::close (word[0]);
        ::close (word[1]);
        return {error, std::nullopt};
    }
    const pid_t child = ::fork();
    if (child < 0)
    {
        const int error = errno;
        for (const int fd : {word[0], word[1], report[0], report[1]})
            ::close (fd);
        return {error, std::nullopt};
    }
    if (child == 0)
    {
        // The go-between: the program runs in its child, which it leaves behind when it
        // ends, so that nothing waits for the program.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
        {
            // It takes nothing of ours along: no lock, socket, pipe or file of this instance.
            if (! keepOnlyWord (word[1], askedForWord, highest))
                reportAndEnd (word[1], errno);
            ::execve (program.c_str(), argv.data(), envp.data());
            reportAndEnd (wordDescriptor, errno);
        }
        ::close (word[1]); // only the program holds it now
        Verdict verdict;
        if (grandchild < 0)
            verdict.error = errno;
        else
            verdict = awaitWord (word[0], grandchild, askedForWord ? deadlineMs : 0);
        while (::write (report[1], &verdict, sizeof (verdict)) < 0 && errno == EINTR)
        {
        }
        ::_exit (0);
    }
    ::close (word[0]);
    ::close (word[1]);
    ::close (report[1]);
    int status = 0;
    while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    Verdict verdict;
    ssize_t got = 0;
    while ((got = ::read (report[0], &verdict, sizeof (verdict))) < 0 && errno == EINTR)
    {
    }
    ::close (report[0]);
    if (got != static_cast<ssize_t> (sizeof (verdict)) || ! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        return {ECHILD, std::nullopt}; // the go-between ended some other way: nothing says that the program runs
    if (verdict.error != 0)
        return {verdict.error, std::nullopt};
    if (verdict.ended != 0)
        return {0, verdict.status};
    return {};
}

void sayItRuns()
{
    const char* named = std::getenv (wordVariable);
    if (named == nullptr)
        return;
    const bool ours = std::string (named) == std::to_string (wordDescriptor);
    ::unsetenv (wordVariable); // not for the programs this one starts
    struct stat status
    {
    };
    if (! ours || ::fstat (wordDescriptor, &status) != 0 || ! S_ISSOCK (status.st_mode))
        return;
    const int runs = 0;
    (void)! ::send (wordDescriptor, &runs, sizeof (runs), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close (wordDescriptor);
}

juce::String Relaunch::reason() const
{
    if (started())
        return {};
    if (! outcome.ended)
        return juce::String::fromUTF8 (std::strerror (outcome.error));
    const int status = *outcome.ended;
    // Short enough for one line of the update window, as the system's reasons are.
    if (WIFSIGNALED (status))
        return juce::translate ("it ended at once, signal %1").replace ("%1", juce::String (WTERMSIG (status)));
    return juce::translate ("it ended at once, exit %1").replace ("%1", juce::String (WEXITSTATUS (status)));
}

Relaunch relaunchProgram (const juce::String& marker, const std::string& executable)
{
    const auto program = executable.empty() ? ownExecutable() : executable;
    const auto environment = SRK::systemBusEnvironment();
    return {startDetached (program, {marker.toStdString()}, environment, relaunchWordDeadline),
            commandFor (program, environment)};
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
