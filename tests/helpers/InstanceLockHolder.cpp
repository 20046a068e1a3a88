// Another instance of the program, as far as the instance lock goes: takes the lock in the
// given private folder ("-": the user's own, found as the program finds it, through the
// environment it was started with) and keeps it until the release file exists (or a minute
// has passed), then ends. Prints "held" once it has the lock, or "busy" (and ends with 1)
// when somebody else has it.
//
//   tonvane-lock-holder FOLDER RELEASE_FILE
//
// With --squat it plays another user's process instead: run as root, it becomes the user
// nobody and takes the name that marks the instance of FOLDER (listening on it, or with
// --squat-silent only bound to it), and holds it as above. Prints "held" or "busy".

#include "app/InstanceAddress.h"
#include "app/InstanceGate.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace
{
void say (const char* what)
{
    std::printf ("%s\n", what);
    std::fflush (stdout);
}

void holdUntil (const juce::File& release)
{
    const auto end = juce::Time::getMillisecondCounter() + 60000;
    while (! release.exists() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (5);
}

int squat (const juce::File& folder, const juce::File& release, bool listens)
{
    // The name is the running user's (root's): it is made before the process becomes somebody else.
    const sorvik::instance::SocketAddress name (
        sorvik::instance::SocketAddress::Abstract{sorvik::instance::presenceName (folder)});
    constexpr uid_t nobody = 65534;
    if (::setgid (nobody) != 0 || ::setuid (nobody) != 0)
        return 2;
    const int s = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::bind (s, name.get(), name.size()) != 0 || (listens && ::listen (s, 0) != 0))
    {
        say ("busy");
        return 1;
    }
    say ("held");
    holdUntil (release);
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // The log goes to the standard error: the standard output says "held" or "busy" and nothing else.
    spdlog::set_default_logger (spdlog::stderr_logger_mt ("stderr"));
    const bool squatting = argc == 4 && std::strncmp (argv[1], "--squat", 7) == 0;
    if (argc != 3 && ! squatting)
        return 2;
    const juce::String folderArgument = juce::String::fromUTF8 (argv[argc - 2]);
    const juce::File release (juce::String::fromUTF8 (argv[argc - 1]));
    if (squatting)
        return squat (juce::File (folderArgument), release, std::strcmp (argv[1], "--squat") == 0);

    sorvik::InstanceGate gate (folderArgument == "-" ? sorvik::InstanceGate::privateFolder()
                                                     : juce::File (folderArgument));
    if (gate.enter ("", 0) != sorvik::InstanceGate::Outcome::runs)
    {
        say ("busy");
        return 1;
    }
    say ("held");
    holdUntil (release);
    gate.leave();
    return 0;
}
