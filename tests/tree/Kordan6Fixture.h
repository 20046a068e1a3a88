/*
 * Gives each Kordan6Tree test a freshly built rig as its gtest fixture.
 */
#pragma once

#include "Kordan6Rig.h"

#include <gtest/gtest.h>

namespace tree_testing
{
struct Kordan6Tree : ::testing::Test, Kordan6Rig
{
};
} // namespace tree_testing
