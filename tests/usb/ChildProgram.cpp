/*
 * Starts a program with its standard output and standard error joined into one pipe, and gathers
 * what it writes until it closes that pipe or the time limit passes. It then reaps the program,
 * and keeps its exit code only when it exited normally, so a killed or unstarted program keeps -1.
 */
#include "ChildProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support
{
ProgramOutcome runProgram (const std::vector<std::string>& arguments, std::chrono::milliseconds limit)
{
    ProgramOutcome outcome;
    int pipeEnds[2];
    // O_CLOEXEC keeps both pipe ends out of the child; only the dup2 copies on descriptors 1 and 2
    // survive exec, since dup2 clears that flag on the copy.
    if (arguments.empty() || pipe2 (pipeEnds, O_CLOEXEC) != 0)
        return outcome;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);
    pid_t child = 0;
    const int started = posix_spawnp (&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    // The parent must drop its write end, or read would never see end of file once the child
    // exits.
    close (pipeEnds[1]);
    if (started != 0)
    {
        close (pipeEnds[0]);
        outcome.output = "cannot start " + arguments[0];
        return outcome;
    }

    // Read until the child closes its end, then collect its status; kill it at the limit.
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds> (end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            kill (child, SIGKILL);
            break;
        }
        pollfd p{pipeEnds[0], POLLIN, 0};
        if (poll (&p, 1, static_cast<int> (left.count())) <= 0)
            continue;
        char buffer[4096];
        const auto n = read (pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        outcome.output.append (buffer, static_cast<std::size_t> (n));
    }
    close (pipeEnds[0]);

    int status = 0;
    if (waitpid (child, &status, 0) == child && WIFEXITED (status))
        outcome.exitCode = WEXITSTATUS (status);
    return outcome;
}
} // namespace testing_support
