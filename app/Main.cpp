#include "app/EndSignals.h"
#include "app/LogOutput.h"
#include "app/StandardError.h"
#include "app/TonvaneApplication.h"
#include "update/Relaunch.h"

#include <fcntl.h>
#include <unistd.h>

namespace
{
/**
    A launcher or script may start the program with its standard input, output or error
    closed. The next file opened would then take that number (the framework's socket pair
    does), the log would write into it, and the programs this one starts would inherit it
    as theirs. So each closed one is opened on /dev/null, before anything opens a file.
*/
void openClosedStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (::fcntl (fd, F_GETFD) < 0)
            (void)! ::open ("/dev/null", O_RDWR); // the lowest free number: fd, as those below are open
}
} // namespace

JUCE_CREATE_APPLICATION_DEFINE (sorvik::TonvaneApplication)

int main (int argc, char* argv[])
{
    // As the process was started, before anything sets a handler.
    sorvik::EndSignals::noteHowTheyStood();
    openClosedStandardDescriptors();
    sorvik::update::sayItRuns();
    sorvik::logToStandardOutput();
    sorvik::standardError::takeFrameworkMessages();
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
