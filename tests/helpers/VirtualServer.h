#pragma once

// A virtual X server (Xvfb) of a test's own.

#include "Patience.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace sorvik::test
{
/**
    The address of a display's socket in the abstract namespace, where Xlib asks first,
    and its length.
*/
inline std::pair<sockaddr_un, socklen_t> abstractDisplayAddress (int number)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto path = "/tmp/.X11-unix/X" + std::to_string (number);
    std::memcpy (address.sun_path + 1, path.data(), path.size()); // abstract: a zero byte first
    return {address, static_cast<socklen_t> (offsetof (sockaddr_un, sun_path) + 1 + path.size())};
}

/** Whether a server takes connections at the display's socket, in the folder or at its abstract name. */
inline bool answeredAt (int number)
{
    sockaddr_un inFolder{};
    inFolder.sun_family = AF_UNIX;
    const auto path = "/tmp/.X11-unix/X" + std::to_string (number);
    std::memcpy (inFolder.sun_path, path.data(), path.size());
    const auto abstract = abstractDisplayAddress (number);
    for (const auto& [address, length] : {std::pair{inFolder, static_cast<socklen_t> (sizeof inFolder)}, abstract})
    {
        const int s = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool taken = ::connect (s, reinterpret_cast<const sockaddr*> (&address), length) == 0;
        ::close (s);
        if (taken)
            return true;
    }
    return false;
}

/**
    Whether the lock file names a process that is gone (as a server killed leaves it); false
    where there is none, or it names a process that lives, or cannot be read.
*/
inline bool lockOfTheGone (const std::string& lockFile)
{
    char text[32]{};
    const int fd = ::open (lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto got = ::read (fd, text, sizeof text - 1);
    ::close (fd);
    char* end = nullptr;
    const long pid = got > 0 ? std::strtol (text, &end, 10) : 0;
    return pid > 0 && end != text && ::kill (static_cast<pid_t> (pid), 0) != 0 && errno == ESRCH;
}

/**
    A display number held for the object alone. It holds the display's name in the abstract
    namespace, where Xlib asks first (bound, not listening: a client is refused there, as
    where no server runs, and then finds no socket in the folder), so that neither another
    test's number nor an X server takes the number while it is held. Taken where no server
    is: no lock file of a living process, nobody at its socket in the folder; what a server
    that is gone left there (its lock file and socket) is removed, as an X server that starts
    removes it. Far above the numbers servers take for themselves (the lowest free one, or
    from 99 up), from a place chosen at random, so that parallel tests seldom try the same.
*/
class DisplayNumber
{
public:
    DisplayNumber()
    {
        constexpr int first = 4000, count = 56000; // 6000 + number stays a TCP port
        const int start = static_cast<int> (std::random_device{}() % count);
        for (int i = 0; i < count; ++i)
        {
            number = first + (start + i) % count;
            const auto n = std::to_string (number);
            const auto lock = "/tmp/.X" + n + "-lock", socket = "/tmp/.X11-unix/X" + n;
            const bool locked = ::access (lock.c_str(), F_OK) == 0;
            if ((locked && ! lockOfTheGone (lock)) || answeredAt (number))
                continue;
            if ((locked && ::unlink (lock.c_str()) != 0 && errno != ENOENT) ||
                (::unlink (socket.c_str()) != 0 && errno != ENOENT))
                continue; // another user's: its server would not take the number either
            if (takeBack())
                return;
        }
        throw std::runtime_error ("no display number is free");
    }
    ~DisplayNumber() { letGo(); }

    DisplayNumber (const DisplayNumber&) = delete;
    DisplayNumber& operator= (const DisplayNumber&) = delete;

    std::string display() const { return ":" + std::to_string (number); }
    /** The socket bound at the display's name, to listen on there; closed with the object. */
    int socket() const noexcept { return held; }

    /** Lets go of the name, for an X server to take the display (VirtualServer with display()). */
    void letGo()
    {
        if (held >= 0)
            ::close (std::exchange (held, -1));
    }
    /** Holds the name again (where it was let go, once its server has gone); whether it could. */
    bool takeBack()
    {
        if (held >= 0)
            return true;
        held = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto [address, length] = abstractDisplayAddress (number);
        if (held >= 0 && ::bind (held, reinterpret_cast<const sockaddr*> (&address), length) == 0)
            return true;
        letGo();
        return false;
    }

private:
    int number = 0;
    int held = -1;
};

/**
    Xvfb on a display of its own: the server picks a free display number itself and names it
    once it takes connections, so no two test runs ever share one. As any X server, it starts
    afresh whenever its last client leaves (unless given -noreset). Ended (TERM) and waited
    for when destroyed, unless handed over.
*/
class VirtualServer
{
public:
    /**
        screen: "WIDTHxHEIGHTxDEPTH"; its output goes to logFile; options are more of Xvfb's
        arguments (a display name, ":N", has it take that display).
    */
    VirtualServer (const std::string& screen, const std::string& logFile, const std::vector<std::string>& options = {})
        : VirtualServer (
              withOptions ({"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, options),
              logFile, {})
    {
    }

    /**
        Another X server (Xephyr, whose screens are windows on another server): its command
        line, which must have it name its display on descriptor 3 (-displayfd 3), and
        NAME=VALUE entries of its environment beside the test's own (DISPLAY: the server it
        shows its screens on).
    */
    VirtualServer (std::vector<std::string> args, const std::string& logFile,
                   const std::vector<std::string>& environment)
    {
        int fds[2];
        if (::pipe (fds) != 0)
            throw std::runtime_error ("no pipe");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back (a.data());
        argv.push_back (nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string entry (*e);
            const auto name = entry.substr (0, entry.find ('=') + 1);
            bool replaced = false;
            for (const auto& given : environment)
                replaced = replaced || given.rfind (name, 0) == 0;
            if (! replaced)
                env.push_back (entry);
        }
        env.insert (env.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back (e.data());
        envp.push_back (nullptr);
        const int log = ::open (logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // Started by hand: it must keep the pipe's writing end as its descriptor 3.
        pid = ::fork();
        if (pid == 0)
        {
            ::setpgid (0, 0);
            ::dup2 (log, 1);
            ::dup2 (log, 2);
            ::dup2 (fds[1], 3);
            for (int fd = 4; fd < 4096; ++fd)
                ::close (fd);
            ::execve (argv[0], argv.data(), envp.data());
            ::_exit (127);
        }
        ::close (log);
        ::close (fds[1]);
        std::string number;
        for (;;)
        {
            pollfd p{fds[0], POLLIN, 0};
            if (pid < 0 || ::poll (&p, 1, static_cast<int> (patience.count())) <= 0)
                break;
            char c = 0;
            if (::read (fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close (fds[0]);
        if (number.empty())
        {
            end();
            throw std::runtime_error ("the virtual X server (" + args.front() + ") did not start (see " + logFile +
                                      ")");
        }
        name = ":" + number;
    }

    ~VirtualServer() { end(); }

    VirtualServer (const VirtualServer&) = delete;
    VirtualServer& operator= (const VirtualServer&) = delete;

    /** The display name (":N") for its clients. */
    const std::string& display() const noexcept { return name; }

    /**
        Ends the server, as a display that goes away, and waits for it: its clients lose their
        connections. Asked to end (TERM), it closes them and removes its lock file and socket;
        killed only where it has not ended within the patience.
    */
    void end()
    {
        if (pid <= 0)
            return;
        ::kill (pid, SIGTERM);
        if (! endedWithin (patience))
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
        pid = -1;
    }

    /** Hands the running server over: it is no longer ended here. Its process id. */
    int release() noexcept
    {
        const int handed = pid;
        pid = -1;
        return handed;
    }

private:
    static std::vector<std::string> withOptions (std::vector<std::string> args, const std::vector<std::string>& options)
    {
        args.insert (args.end(), options.begin(), options.end());
        return args;
    }

    bool endedWithin (std::chrono::milliseconds deadline)
    {
        const auto until = std::chrono::steady_clock::now() + deadline;
        for (;;)
        {
            const auto r = ::waitpid (pid, nullptr, WNOHANG);
            if (r == pid || (r < 0 && errno == ECHILD))
                return true;
            if (std::chrono::steady_clock::now() >= until)
                return false;
            ::usleep (10000);
        }
    }

    int pid = -1;
    std::string name;
};
} // namespace sorvik::test
