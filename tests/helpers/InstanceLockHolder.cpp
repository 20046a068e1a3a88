// Another instance of the program, as far as the instance lock goes: takes the named lock
// and keeps it until the release file exists (or a minute has passed), then ends. Prints
// "held" once it has the lock, or "busy" (and ends with 1) when somebody else has it.
//
//   tonvane-lock-holder LOCK_NAME RELEASE_FILE

#include <juce_core/juce_core.h>

#include <cstdio>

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
    const juce::File release (juce::String::fromUTF8 (argv[2]));
    const auto end = juce::Time::getMillisecondCounter() + 60000;
    while (! release.exists() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (5);
    lock.exit();
    return 0;
}
