// Another instance of the program, as far as the instance lock goes: takes the named lock
// and keeps it for a while, then ends. Prints "held" once it has the lock, or "busy" (and
// ends with 1) when somebody else has it.
//
//   tonvane-lock-holder LOCK_NAME HOLD_MS

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>

int main (int argc, char* argv[])
{
    if (argc != 3)
        return 2;
    juce::InterProcessLock lock (argv[1]);
    if (! lock.enter (0))
    {
        std::printf ("busy\n");
        std::fflush (stdout);
        return 1;
    }
    std::printf ("held\n");
    std::fflush (stdout);
    juce::Thread::sleep (std::atoi (argv[2]));
    lock.exit();
    return 0;
}
