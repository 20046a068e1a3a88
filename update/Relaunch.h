#pragma once

#include "userdata/SharedConstants.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sorvik::update
{
/** What came of starting a program: it runs, or why it did not start. */
struct StartOutcome
{
    int error = 0; // an errno value that kept the program from running; 0 where it ran
    /**
        A program that ran but ended before it said that it runs (its loader failed, say):
        how it ended, as waitpid() gives it.
    */
    std::optional<int> ended;

    bool started() const noexcept { return error == 0 && ! ended; }
    explicit operator bool() const noexcept { return started(); }
};

/**
    Starts a program as a new process of its own (not a child that our exit would take
    along), with the given arguments passed as they are: no shell reads them. It inherits
    no descriptor but the standard three, and this process's environment, where the
    NAME=VALUE entries of environment take the place of those of the same name. The
    program is an absolute path. Started only once the program runs in the new process:
    a file that is missing or not executable, or arguments and environment too long for
    the system, come back as the error that kept it from running.

    With a deadline for its word, the program is also asked to say that it runs (see
    sayItRuns()), and it counts as started once it has: one that ends before it says so
    (a library that its loader cannot load) did not start, and how it ended comes back.
    A program that says nothing until the deadline (one that does not know the word)
    counts as started. The caller waits meanwhile.
*/
StartOutcome startDetached (const std::string& program, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment = {},
                            std::chrono::milliseconds deadlineForItsWord = std::chrono::milliseconds (0));

/**
    How long a relaunch waits for the new program to say that it runs: it says so within
    moments of its start, once its libraries are loaded; a busy machine may take seconds.
*/
inline constexpr std::chrono::milliseconds relaunchWordDeadline{5000};

/**
    Says to the program that started this one with a deadline for its word (startDetached)
    that it runs, and lets go of the descriptor it said it through, so that nothing this
    program starts inherits it. Nothing where it was started otherwise. Called first thing
    in main, once the loader's work is done.
*/
void sayItRuns();

/**
    The file this process runs, by its real path (whatever name it was invoked by). A file
    that was replaced meanwhile (a new version put in its place) is named by that path;
    one that was removed as well.
*/
std::string ownExecutable();

/** A relaunch: whether the new instance started, and how a user starts it by hand. */
struct Relaunch
{
    StartOutcome outcome;
    /** What to type in a terminal: the environment the new instance was given, then the program, quoted for a shell. */
    juce::String command;

    bool started() const noexcept { return outcome.started(); }
    /**
        Why it did not start: in the system's words ("Permission denied"), or how the new
        program ended at once ("it ended at once, exit 127"); empty when it started.
    */
    juce::String reason() const;
};

/**
    Starts the program's own executable (ownExecutable(), unless another is given) again,
    with the relaunch marker as its only argument, and waits until the new program says
    that it runs (within relaunchWordDeadline). The caller then quits; the new
    instance's single-instance gate sees the marker and waits for this one's lock before
    it builds anything, so that the two never drive one interface together. The new
    instance meets the interfaces as they are now: emulated ones are handed on as they
    now are (SRK::systemBusEnvironment()).
*/
Relaunch relaunchProgram (const juce::String& marker = co::k_relaunchMarker, const std::string& executable = {});

/**
    How the update windows end after firmware went into an interface: relaunchProgram(),
    then the application quits at once (the installation is over, so there is nothing to
    ask about). Where the new instance did not start, this one runs on, for the window to
    say so and how to start it by hand; the log says it too.
*/
Relaunch relaunchAndQuit();

/** What the update windows do to relaunch: relaunchAndQuit, unless a test put something else here. */
std::function<Relaunch()>& relaunchAction();

/** Opens the folder that holds file in the user's file manager (xdg-open, no shell). */
void revealInFileManager (const juce::File& file);
} // namespace sorvik::update
