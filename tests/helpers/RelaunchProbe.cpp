// Stands in for the program as the update service starts it again after a firmware update.
// It goes through the single-instance gate with its own command line, on the lock in the
// folder named in TONVANE_TEST_LOCK, and writes into the file named in TONVANE_TEST_REPORT:
// how many arguments it got, whether it runs, the name the process list shows for it and
// how many descriptors it inherited beyond the standard three ("1 runs
// tonvane-relaunc 0" for a relaunch that waited for the old instance's lock, took nothing
// of it along and shows under its own name).
//
//   TONVANE_TEST_LOCK=FOLDER TONVANE_TEST_REPORT=FILE tonvane-relaunch-probe ARGUMENT...
//
// With the single argument "relaunch" it is the old instance instead: it takes the lock,
// opens a file of its own, starts itself again as the update service does and ends.

#include "app/InstanceGate.h"
#include "update/Relaunch.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace
{
int inheritedDescriptors()
{
    int count = 0;
    if (auto* folder = ::opendir ("/proc/self/fd"))
    {
        while (auto* entry = ::readdir (folder))
        {
            const int fd = std::atoi (entry->d_name);
            if (entry->d_name[0] != '.' && fd > 2 && fd != ::dirfd (folder))
                ++count;
        }
        ::closedir (folder);
    }
    return count;
}
} // namespace

int main (int argc, char* argv[])
{
    sorvik::update::sayItRuns(); // as the program does first
    const int inherited = inheritedDescriptors();
    const char* lock = std::getenv ("TONVANE_TEST_LOCK");
    const char* report = std::getenv ("TONVANE_TEST_REPORT");
    if (lock == nullptr || report == nullptr)
        return 2;
    sorvik::InstanceGate gate (juce::File (juce::String::fromUTF8 (lock)));

    if (argc == 2 && std::strcmp (argv[1], "relaunch") == 0)
    {
        if (gate.enter ("", 0) != sorvik::InstanceGate::Outcome::runs)
            return 3;
        [[maybe_unused]] const int ownFile = ::open ("/dev/null", O_RDONLY); // as the framework's files are
        if (! sorvik::update::relaunchProgram().started())
            return 4;
        juce::Thread::sleep (300); // the new instance meets the lock still held
        return 0;
    }

    const auto outcome = gate.enter (argc == 2 ? juce::String (argv[1]) : juce::String());
    const auto name = juce::File ("/proc/self/comm").loadFileAsString().trim();
    juce::File (report).replaceWithText (juce::String (argc - 1) + " " +
                                         (outcome == sorvik::InstanceGate::Outcome::runs ? "runs" : "refused") + " " +
                                         name + " " + juce::String (inherited));
    return 0;
}
