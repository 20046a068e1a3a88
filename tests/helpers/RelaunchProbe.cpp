// Stands in for the program started again after a firmware update: it goes through the
// single-instance gate with its own command line, on the lock named in TONVANE_TEST_LOCK,
// and writes into the file named in TONVANE_TEST_REPORT how many arguments it got and
// whether it runs ("1 runs" for a relaunch that waited for the old instance's lock).
//
//   TONVANE_TEST_LOCK=NAME TONVANE_TEST_REPORT=FILE tonvane-relaunch-probe ARGUMENT...

#include "app/InstanceGate.h"

#include <cstdlib>

int main (int argc, char* argv[])
{
    const char* lock = std::getenv ("TONVANE_TEST_LOCK");
    const char* report = std::getenv ("TONVANE_TEST_REPORT");
    if (lock == nullptr || report == nullptr)
        return 2;
    sorvik::InstanceGate gate (lock);
    const auto outcome = gate.enter (argc == 2 ? juce::String (argv[1]) : juce::String(), 5000);
    juce::File (report).replaceWithText (juce::String (argc - 1) + " " +
                                         (outcome == sorvik::InstanceGate::Outcome::runs ? "runs" : "refused"));
    return 0;
}
