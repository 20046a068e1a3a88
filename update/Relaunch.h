#pragma once

#include "userdata/SharedConstants.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

namespace sorvik::update
{
/**
    Starts a program as a new process of its own (not a child that our exit would take
    along), with the given arguments passed as they are: no shell reads them. It inherits
    no descriptor but the standard three, and this process's environment, where the
    NAME=VALUE entries of environment take the place of those of the same name. The
    program is an absolute path. True when the process was started.
*/
bool startDetached (const std::string& program, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {});

/** The file this process runs, by its real path (whatever name it was invoked by). */
std::string ownExecutable();

/**
    Starts the program's own executable (ownExecutable(), unless another is given) again,
    with the relaunch marker as its only argument. The caller then quits; the new
    instance's single-instance gate sees the marker and waits for this one's lock before
    it builds anything, so that the two never drive one interface together. The new
    instance meets the interfaces as they are now: emulated ones are handed on as they
    now are (SRK::systemBusEnvironment()).
*/
bool relaunchProgram (const juce::String& marker = co::k_relaunchMarker, const std::string& executable = {});

/**
    How the update windows end after firmware went into an interface: relaunchProgram(),
    then the application quits at once (the installation is over, so there is nothing to
    ask about); it quits also when the new instance could not be started.
*/
void relaunchAndQuit();

/** What the update windows do to relaunch: relaunchAndQuit, unless a test put something else here. */
std::function<void()>& relaunchAction();

/** Opens the folder that holds file in the user's file manager (xdg-open, no shell). */
void revealInFileManager (const juce::File& file);
} // namespace sorvik::update
