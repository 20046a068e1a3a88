#pragma once

#include <string>

namespace sorvik::standardError
{
/**
    Says a line where the program was started (a terminal, a launcher's or service's
    journal), on its standard error, the way the log writes its lines (see LogOutput): it
    waits at most logPatience for an output that is full (a pipe nobody reads, a stuck
    journal), and is lost after that, as are the lines that come while the output still
    takes nothing. So no message holds the program up. Any thread.
*/
void say (const std::string& line);

/**
    Has what the framework writes to standard error itself (std::cerr) go the same way,
    so that none of it waits for a reader either. Once, in main, before the framework
    starts.
*/
void takeFrameworkMessages();
} // namespace sorvik::standardError
