#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <string>
#include <vector>

namespace sorvik::update
{
/**
    Starts a program as a new process of its own (not a child that our exit would take
    along), with the given arguments passed as they are: no shell reads them. The
    program is an absolute path. True when the process was started.
*/
bool startDetached (const std::string& program, const std::vector<std::string>& arguments);

/**
    Starts the program's own executable (/proc/self/exe: the file this process runs,
    whatever name it was invoked by) again, with the relaunch marker as its only
    argument. The caller then quits; the new instance, seeing the marker, waits for
    this one's lock (waitForPreviousInstance) before it opens any interface.
*/
bool relaunchProgram (const juce::String& marker, const std::string& executable = "/proc/self/exe");

/**
    For an instance started with the relaunch marker: waits until the instance that
    relaunched it has released the single-instance lock, then holds it. False when the
    old instance still holds it after limit.
*/
bool waitForPreviousInstance (juce::InterProcessLock& lock, std::chrono::milliseconds limit);

/** Opens the folder that holds file in the user's file manager (xdg-open, no shell). */
void revealInFileManager (const juce::File& file);
} // namespace sorvik::update
