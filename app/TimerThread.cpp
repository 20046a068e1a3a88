/*
 * Looks through this process's threads under /proc/self/task and moves each whose kernel name
 * matches to the SCHED_BATCH policy; the form without arguments does this for the framework's
 * timer thread. Only Linux does anything.
 */
#include "app/TimerThread.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX
#include <sched.h>
#endif

namespace sorvik::timerThread
{
bool runAsBatchThread (const char* threadName)
{
#if JUCE_LINUX
    bool changed = false;
    for (const auto& task : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                           juce::File::findDirectories))
    {
        const auto folder = task.getFile();
        // The comm file ends with a newline, hence the trimEnd; names are compared whole and
        // exactly.
        if (folder.getChildFile ("comm").loadFileAsString().trimEnd() != threadName)
            continue;
        const sched_param priority{0};
        // A task folder's name is the thread id; SCHED_BATCH takes priority 0. A thread that
        // refuses is skipped, and any one changed makes the result true.
        if (sched_setscheduler (folder.getFileName().getIntValue(), SCHED_BATCH, &priority) == 0)
            changed = true;
    }
    return changed;
#else
    juce::ignoreUnused (threadName);
    return false;
#endif
}

bool runAsBatchThread()
{
    return runAsBatchThread ("JUCE Timer");
}
} // namespace sorvik::timerThread
