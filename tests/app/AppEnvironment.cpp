#include "userdata/UserDataEnvironment.h"

namespace sorvik::test
{
void prepareXlib(); // XlibSetup.cpp, apart: Xlib's macros clash with the test framework's names
} // namespace sorvik::test

namespace
{
// The shell's tests put windows on the display (where the run has one): Xlib must be
// thread-safe and must not end the run over an error the framework expects.
[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment (new sorvik::test::UserDataEnvironment (sorvik::test::prepareXlib));
} // namespace
