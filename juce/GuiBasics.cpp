// The framework's GUI basics module, built from its own unity file, with one change: the
// child processes it starts (the desktop's scale and theme queried through gsettings and
// dconf, the desktop's file dialogs) are ReapedChildProcess, which never leaves one behind.
#define JUCE_CORE_INCLUDE_NATIVE_HEADERS 1

// Every module the GUI basics build on comes first, with the framework's own class: only
// the module's own files see the change.
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include "ReapedChildProcess.h"

#include <signal.h>
#include <sys/wait.h>

namespace sorvik::framework
{
ReapedChildProcess::~ReapedChildProcess()
{
    // Whether it runs also collects a process that has ended; a process killed ends at
    // once, unless it hangs in the kernel, and is collected as it ends.
    if (isRunning())
    {
        kill();
        waitForProcessToFinish (2000);
    }
}
} // namespace sorvik::framework

#define ChildProcess ::sorvik::framework::ReapedChildProcess
#include <juce_gui_basics/juce_gui_basics.cpp>
#undef ChildProcess
