#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testing_support
{
/** How a program run by runProgram ended. */
struct ProgramOutcome
{
    /** Its exit status; -1 when it did not end within the limit (it is killed) or could not be started. */
    int exitCode = -1;
    /** Standard output and standard error, interleaved as written. */
    std::string output;
};

/**
    Runs a program (looked up in PATH) with this process's environment, so a child of the
    umockdev test bed joins it through the preload library and the folder the environment
    names, and waits for it to end, at most limit.
*/
ProgramOutcome runProgram (const std::vector<std::string>& arguments,
                           std::chrono::milliseconds limit = std::chrono::seconds (60));
} // namespace testing_support
