#pragma once

// The program started on its own, without a desktop of the test's: where no display or a
// display that does not answer serves it, or as a start that cannot run, and a start
// afterwards that shows its window.

#include "Program.h"

#include "helpers/OwnFolder.h"
#include "helpers/VirtualServer.h"

#include <juce_core/juce_core.h>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace sorvik::desktop
{
/** A folder of the case's own, removed with it: its home, its instance's name and its logs are nobody else's. */
struct CaseFolder : test::OwnFolder
{
    CaseFolder()
        : OwnFolder ("tonvane-start")
    {
    }
};

/**
    The program started on that display (none: DISPLAY is not set), its output going to
    logFile; wrapper: a command line that starts it (the program's path comes last).
*/
inline std::unique_ptr<ChildProcess> startTonvane (const std::string& display, const UserFolders& user,
                                                   const std::string& emulate, const std::string& logFile,
                                                   std::vector<std::string> wrapper = {})
{
    wrapper.push_back (Tonvane::programPath());
    return std::make_unique<ChildProcess> (
        wrapper, programEnvironment (display, user, emulate, {"TONVANE_REPORT_FIRST_FRAME=1"}), logFile);
}

inline std::string fileText (const std::string& file)
{
    return juce::File (file).loadFileAsString().toStdString();
}

/** Whether the program has drawn its main window within the deadline: it reports its first frame. */
inline bool showsItsWindow (const std::string& logFile, std::chrono::milliseconds deadline = patience)
{
    return waitFor ([&] { return fileText (logFile).find ("first-frame-unix-ns") != std::string::npos; }, deadline);
}

/** Whether the process ignores the signal now: its bit in the SigIgn mask of /proc/PID/status. */
inline bool ignores (int pid, int number)
{
    const auto status = juce::File ("/proc/" + std::to_string (pid) + "/status").loadFileAsString();
    const auto mask =
        status.fromFirstOccurrenceOf ("SigIgn:", false, false).trimStart().upToFirstOccurrenceOf ("\n", false, false);
    return ((mask.getHexValue64() >> (number - 1)) & 1) != 0;
}

/** How long the program gives a display that says nothing: its own deadline. */
inline constexpr auto displayAnswersWithin = 10s;

/** What the program says where the display named took the connection and then said nothing for its deadline. */
inline std::string silenceSaid (const std::string& display)
{
    return "Tonvane needs a graphical display, and display \"" + display +
           "\" (named by DISPLAY) does not answer: it took the connection, but has said nothing for 10 seconds.";
}

/** Stands at a display of its own and takes every connection into its queue, never saying a word. */
class OnlyListening
{
public:
    OnlyListening()
    {
        if (::listen (held.socket(), 16) != 0)
            throw std::runtime_error ("cannot stand at display " + held.display());
    }

    std::string display() const { return held.display(); }

private:
    test::DisplayNumber held;
};

/** An X server stopped (SIGSTOP), as one behind a dead link: it takes connections and answers none. */
class StoppedServer
{
public:
    explicit StoppedServer (const std::string& logFile)
    {
        test::VirtualServer started ("640x480x24", logFile);
        name = started.display();
        server = std::make_unique<ChildProcess> (started.release());
        ::kill (server->pid(), SIGSTOP);
    }
    ~StoppedServer() { ::kill (server->pid(), SIGCONT); } // then ended as any child

    StoppedServer (const StoppedServer&) = delete;
    StoppedServer& operator= (const StoppedServer&) = delete;

    const std::string& display() const { return name; }

private:
    std::string name;
    std::unique_ptr<ChildProcess> server;
};
} // namespace sorvik::desktop
