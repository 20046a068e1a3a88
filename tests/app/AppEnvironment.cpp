#include "XlibSetup.h"

#include "userdata/UserDataEnvironment.h"

namespace
{
// The shell's tests put windows on the display (where the run has one): Xlib must be
// thread-safe and must not end the run over an error the framework expects, and the
// display must be reached however busy the machine is.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (
    new sorvik::test::UserDataEnvironment ([] { sorvik::test::reachRunDisplay(); }));
} // namespace
