// The signals that end a session reach the message loop, never act in their handler, and
// leave a signal the program was started to ignore ignored.
#include "AppTestSupport.h"

#include "app/EndSignals.h"
#include "helpers/MessageLoop.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <vector>

namespace sorvik::test
{
namespace
{
    using Action = void (*) (int);

    Action actionOf (int number)
    {
        struct sigaction now
        {
        };
        ::sigaction (number, nullptr, &now);
        return now.sa_handler;
    }
} // namespace

TEST (EndSignalsTest, eachReachesTheMessageLoopAnIgnoredOneStaysIgnoredAndTheFormerActionsComeBack)
{
    // Started as nohup starts a program: SIGHUP ignored.
    const Action hangUpBefore = ::signal (SIGHUP, SIG_IGN);
    const Action termBefore = actionOf (SIGTERM), interruptBefore = actionOf (SIGINT);
    std::vector<int> came;
    {
        EndSignals signals ([&] (int number) { came.push_back (number); });
        ::raise (SIGTERM);
        ::raise (SIGINT);
        ::raise (SIGHUP);
        EXPECT_TRUE (came.empty()) << "taken in the handler, not on the message loop";
        EXPECT_TRUE (pumpUntil ([&] { return came.size() >= 2; }));
        pumpMessages();
        EXPECT_EQ (came, (std::vector<int>{SIGTERM, SIGINT}));
        EXPECT_EQ (actionOf (SIGHUP), SIG_IGN);
    }
    EXPECT_EQ (actionOf (SIGTERM), termBefore);
    EXPECT_EQ (actionOf (SIGINT), interruptBefore);
    EXPECT_EQ (actionOf (SIGHUP), SIG_IGN);
    ::signal (SIGHUP, hangUpBefore);
}
} // namespace sorvik::test
