// Another instance of the program, as far as the instance lock goes: takes the lock in the
// given private folder and keeps it until the release file exists (or a minute has passed),
// then ends. Prints "held" once it has the lock, or "busy" (and ends with 1) when somebody
// else has it.
//
//   tonvane-lock-holder FOLDER RELEASE_FILE

#include "app/InstanceGate.h"

#include <cstdio>

int main (int argc, char* argv[])
{
    if (argc != 3)
        return 2;
    sorvik::InstanceGate gate (juce::File (juce::String::fromUTF8 (argv[1])));
    if (gate.enter ("", 0) != sorvik::InstanceGate::Outcome::runs)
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
    gate.leave();
    return 0;
}
