/*
 * Registers the shared user-data environment for every test here.
 */
#include "UserDataEnvironment.h"

namespace
{
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new sorvik::test::UserDataEnvironment);
} // namespace
