// The channel through which a later start asks the running instance to show its window:
// what a later start gets, and how soon, whatever the running instance (or whatever holds
// its socket) does, and what the running instance does with callers that do not ask.
#include "AppTestSupport.h"
#include "InstanceTestSupport.h"

#include "app/InstanceAddress.h"
#include "app/InstanceChannel.h"
#include "app/InstanceGate.h"

#include "helpers/MessageLoop.h"
#include "helpers/Patience.h"
#include "helpers/StrangersFlood.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace sorvik
{
// Answers by name in the test's messages.
static void PrintTo (InstanceChannel::Answer answer, std::ostream* out)
{
    const char* names[] = {"shown", "noAnswer", "unreachable"};
    *out << names[static_cast<int> (answer)];
}

namespace
{
    using Answer = InstanceChannel::Answer;
    using Clock = std::chrono::steady_clock;
    using test::patience;
    using test::ScratchFolder;

    sockaddr_un addressOf (const juce::File& folder)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        folder.getChildFile ("instance.socket")
            .getFullPathName()
            .copyToUTF8 (address.sun_path, sizeof (address.sun_path));
        return address;
    }

    /** Connects to the channel's socket as anything of the user's may, without the protocol; -1 when refused. */
    int connectTo (const juce::File& folder, int flags = 0)
    {
        const int s = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
        const auto address = addressOf (folder);
        if (::connect (s, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
        {
            ::close (s);
            return -1;
        }
        return s;
    }

    /** Connects to the running instance's name, as a later start does first; -1 when refused. */
    int connectToName (const juce::File& folder)
    {
        const instance::SocketAddress name (instance::SocketAddress::Abstract{instance::presenceName (folder)});
        const int s = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (::connect (s, name.get(), name.size()) != 0)
        {
            ::close (s);
            return -1;
        }
        return s;
    }

    bool hungUpOn (int s)
    {
        char buffer[8];
        return ::recv (s, buffer, sizeof (buffer), MSG_DONTWAIT) == 0;
    }

    /**
        Asks as a later start does, on a thread of its own, while this thread runs its message
        loop (that of a running instance in this process) and whatever else waiting needs.
        The answer, or nothing when none came within the deadline and the suite's patience:
        a start that never returns is left behind rather than holding up the test.
    */
    std::optional<Answer> askAsALaterStart (const juce::File& folder, const std::function<void()>& meanwhile = {})
    {
        auto answer = std::make_shared<std::promise<Answer>>();
        auto future = answer->get_future();
        std::thread ([folder, answer] { answer->set_value (InstanceChannel::askToShow (folder)); }).detach();
        const bool came = test::pumpUntil (
            [&]
            {
                if (meanwhile)
                    meanwhile();
                return future.wait_for (std::chrono::seconds (0)) == std::future_status::ready;
            },
            InstanceChannel::answerDeadline + patience);
        return came ? std::optional<Answer> (future.get()) : std::nullopt;
    }

    /** What stands behind the socket in a case: a running instance, and whatever has come to it before. */
    struct RunningSide
    {
        explicit RunningSide (const juce::File& f)
            : folder (f)
        {
        }
        ~RunningSide()
        {
            channel.reset();
            for (const int s : sockets)
                ::close (s);
        }

        void listen()
        {
            channel = std::make_unique<InstanceChannel> (folder, [this] { ++shown; });
        }

        /** A socket in the folder that the test holds, listening for at most backlog callers. */
        int impostor (int backlog)
        {
            const int s = ::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            const auto address = addressOf (folder);
            EXPECT_EQ (::bind (s, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
            EXPECT_EQ (::listen (s, backlog), 0);
            sockets.push_back (s);
            return s;
        }

        /** Takes in whoever called the impostor, and never says a word to them. */
        void takeInAndKeepQuiet()
        {
            for (int caller; mute >= 0 && (caller = ::accept4 (mute, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
                sockets.push_back (caller);
        }

        juce::File folder;
        std::unique_ptr<InstanceChannel> channel;
        std::vector<int> sockets;
        int mute = -1;
        int shown = 0;
    };

    /** A folder whose path leaves no room for the socket's name in a socket address. */
    juce::File tooLongFor (const juce::File& under)
    {
        auto folder = under;
        while (folder.getFullPathName().length() < 120)
            folder = folder.getChildFile ("a-folder-that-makes-the-path-longer");
        folder.createDirectory();
        return folder;
    }
} // namespace

TEST (InstanceChannelTest, aLaterStartReturnsWithinItsDeadlineWhateverHoldsTheChannel)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const struct
    {
        const char* what;
        std::function<void (RunningSide&)> setUp;
        Answer expected;
    } cases[] = {
        {"five callers before it that never speak",
         [] (RunningSide& side)
         {
             side.listen();
             for (int i = 0; i < 5; ++i)
                 side.sockets.push_back (connectTo (side.folder));
         },
         Answer::shown},
        {"callers before it that send garbage and stay",
         [] (RunningSide& side)
         {
             side.listen();
             const std::string garbage[] = {std::string ("\0\xff\x01show\n", 8), "SHOW\n", "sho",
                                            std::string (4096, 'x')};
             for (const auto& g : garbage)
             {
                 side.sockets.push_back (connectTo (side.folder));
                 EXPECT_GT (::send (side.sockets.back(), g.data(), g.size(), MSG_NOSIGNAL), 0);
             }
         },
         Answer::shown},
        {"a folder whose path is too long for a socket's address",
         [] (RunningSide& side)
         {
             side.folder = tooLongFor (side.folder);
             side.listen();
             EXPECT_TRUE (side.channel->isListening());
             EXPECT_EQ (test::modeOf (side.folder.getChildFile ("instance.socket")) & 077, 0);
         },
         Answer::shown},
        {"a listener that takes callers in and never answers",
         [] (RunningSide& side) { side.mute = side.impostor (16); }, Answer::noAnswer},
        {"a listener that takes nobody in, its queue full, as a stopped instance's",
         [] (RunningSide& side)
         {
             side.impostor (0);
             for (int s; (s = connectTo (side.folder, SOCK_NONBLOCK)) >= 0 && side.sockets.size() < 1000;)
                 side.sockets.push_back (s);
         },
         Answer::noAnswer},
    };

    for (const auto& c : cases)
    {
        ScratchFolder scratch;
        RunningSide side (scratch.folder);
        c.setUp (side);
        for (int start = 1; start <= 2; ++start)
        {
            const auto answer = askAsALaterStart (side.folder, [&] { side.takeInAndKeepQuiet(); });
            ASSERT_TRUE (answer.has_value()) << c.what << ": start " << start << " never returned";
            EXPECT_EQ (*answer, c.expected) << c.what << ": start " << start;
            const int shownBy = c.expected == Answer::shown ? start : 0;
            EXPECT_TRUE (test::pumpUntil ([&] { return side.shown == shownBy; })) << c.what << ": start " << start;
        }
    }
}

TEST (InstanceChannelTest, theRunningInstanceHangsUpOnCallersThatDoNotAskInTime)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ScratchFolder scratch;
    int shown = 0;
    InstanceChannel channel (scratch.folder, [&] { ++shown; });
    ASSERT_TRUE (channel.isListening());

    const int silent = connectTo (scratch.folder);
    const int halfway = connectTo (scratch.folder);
    ASSERT_GE (silent, 0);
    ASSERT_GE (halfway, 0);
    ASSERT_EQ (::send (halfway, "sho", 3, MSG_NOSIGNAL), 3);
    EXPECT_TRUE (test::pumpUntil ([&] { return hungUpOn (silent) && hungUpOn (halfway); },
                                  InstanceChannel::callerDeadline + patience))
        << "a caller that never finishes asking keeps its place";
    EXPECT_EQ (shown, 0);
    ::close (silent);
    ::close (halfway);
}

TEST (InstanceChannelTest, aLaterStartAsksTheRunningInstanceToShowItsWindow)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ScratchFolder scratch;
    int shown = 0;
    InstanceChannel channel (scratch.folder, [&] { ++shown; });
    ASSERT_TRUE (channel.isListening());
    EXPECT_EQ (test::modeOf (scratch.folder.getChildFile ("instance.socket")) & 077, 0);

    // A caller with something else to say is hung up on at once, and shows nothing; the
    // message thread goes on meanwhile.
    const int other = connectTo (scratch.folder);
    ASSERT_GE (other, 0);
    ASSERT_EQ (::send (other, "quit\n", 5, MSG_NOSIGNAL), 5);
    EXPECT_TRUE (test::pumpUntil ([&] { return hungUpOn (other); }, patience))
        << "a caller with something else to say is not hung up on";

    for (int start = 1; start <= 2; ++start)
    {
        EXPECT_EQ (askAsALaterStart (scratch.folder), Answer::shown) << "start " << start;
        EXPECT_TRUE (test::pumpUntil ([&] { return shown == start; })) << "start " << start;
    }
    ::close (other);
}

namespace
{
    /** A running instance whose folder could not be made: its name is its whole lock, and the only way to ask it. */
    struct InstanceWithoutAFolder
    {
        InstanceWithoutAFolder()
        {
            EXPECT_EQ (running.enter ("", 0), InstanceGate::Outcome::runs);
            EXPECT_EQ (running.getFolder(), juce::File()) << "the folder was made after all";
            channel = std::make_unique<InstanceChannel> (
                running.getFolder(), [this] { ++shown; }, running.presenceSocket());
            EXPECT_TRUE (channel->isListening());
        }

        /** A plain file where the folder's parent belongs: nobody can make the folder, root neither. */
        static juce::File placeBelowAFile (const juce::File& under)
        {
            const auto parent = under.getChildFile ("cache");
            EXPECT_TRUE (parent.replaceWithText ("no folder"));
            return parent.getChildFile ("instance");
        }

        ScratchFolder scratch;
        juce::File place = placeBelowAFile (scratch.folder);
        InstanceGate running{place};
        int shown = 0;
        std::unique_ptr<InstanceChannel> channel;
    };
} // namespace

TEST (InstanceChannelTest, aLaterStartReachesAnInstanceWhoseFolderCouldNotBeMade)
{
    juce::ScopedJuceInitialiser_GUI gui;
    InstanceWithoutAFolder instance;
    ASSERT_FALSE (::testing::Test::HasFailure());

    // The running instance holds only its name: a later start finds it there.
    InstanceGate later (instance.place);
    ASSERT_EQ (later.enter ("", 0), InstanceGate::Outcome::refused);
    EXPECT_EQ (askAsALaterStart (later.getPlace()), Answer::shown);
    EXPECT_TRUE (test::pumpUntil ([&] { return instance.shown == 1; }));
}

TEST (InstanceChannelTest, anotherUsersFloodAtTheNameNeitherLetsASecondInstanceRunNorKeepsTheUserWaiting)
{
    using test::StrangersFlood;
    if (! StrangersFlood::canPlayAnotherUser())
        GTEST_SKIP() << "flooding as another user takes root or the right to change user (uid "
                     << StrangersFlood::stranger << "), which this run has not";
    juce::ScopedJuceInitialiser_GUI gui;
    // As without a home: no lock file, and the name anybody can call is the only way in.
    InstanceWithoutAFolder instance;
    ASSERT_FALSE (::testing::Test::HasFailure());

    StrangersFlood flood (instance::presenceName (instance.place), 32);
    ASSERT_TRUE (test::pumpUntil ([&] { return flood.connections() >= 1000; }))
        << "the flood does not reach the name: " << flood.connections() << " connections";
    for (int start = 1; start <= 3; ++start)
    {
        InstanceGate later (instance.place);
        EXPECT_EQ (later.enter ("", 0), InstanceGate::Outcome::refused) << "start " << start << " runs beside it";
        EXPECT_EQ (askAsALaterStart (instance.place), Answer::shown) << "start " << start;
        EXPECT_TRUE (test::pumpUntil ([&] { return instance.shown == start; })) << "start " << start;
    }
}

TEST (InstanceChannelTest, aLaterStartWithNobodyListeningGivesUpAndSaysSo)
{
    ScratchFolder scratch;
    const auto before = Clock::now();
    EXPECT_EQ (InstanceChannel::askToShow (scratch.folder, std::chrono::milliseconds (300)), Answer::noAnswer);
    EXPECT_LT (Clock::now() - before, patience / 3);
}
TEST (InstanceChannelTest, everyCallerThatAskedWhileTheInstanceWasBusyIsAnswered)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const struct
    {
        int callers;
        bool atTheName; // else at the socket in the folder
    } cases[] = {{8, false}, {10, false}, {64, false}, {10, true}, {64, true}};
    for (const auto& c : cases)
    {
        const auto what = std::to_string (c.callers) + (c.atTheName ? " callers at the name" : " callers at the file");
        ScratchFolder scratch;
        InstanceGate gate (scratch.folder);
        ASSERT_EQ (gate.enter ("", 0), InstanceGate::Outcome::runs);
        int shown = 0;
        InstanceChannel channel (
            scratch.folder, [&] { ++shown; }, gate.presenceSocket());

        // The message thread is busy (nothing pumps) while the callers come and ask.
        std::vector<int> callers;
        for (int i = 0; i < c.callers; ++i)
        {
            const int s = c.atTheName ? connectToName (scratch.folder) : connectTo (scratch.folder, SOCK_NONBLOCK);
            ASSERT_GE (s, 0) << what << ": caller " << i + 1 << " found no room";
            ASSERT_EQ (::send (s, "show\n", 5, MSG_NOSIGNAL), 5);
            callers.push_back (s);
        }
        // Then it takes them in: each hears its answer, then the instance lets go.
        std::vector<std::string> answers (callers.size());
        std::vector<bool> ended (callers.size());
        EXPECT_TRUE (test::pumpUntil (
            [&]
            {
                for (std::size_t i = 0; i < callers.size(); ++i)
                    for (char buffer[16]; ! ended[i];)
                    {
                        const auto n = ::recv (callers[i], buffer, sizeof (buffer), MSG_DONTWAIT);
                        if (n < 0)
                            break;
                        ended[i] = n == 0;
                        answers[i].append (buffer, static_cast<std::size_t> (std::max<ssize_t> (n, 0)));
                    }
                return std::all_of (ended.begin(), ended.end(), [] (bool e) { return e; });
            },
            patience))
            << what << ": callers left waiting";
        EXPECT_EQ (std::count (answers.begin(), answers.end(), "shown\n"), c.callers) << what;
        EXPECT_TRUE (test::pumpUntil ([&] { return shown >= 1; })) << what;
        for (const int s : callers)
            ::close (s);
    }
}

TEST (InstanceChannelTest, sixtyFourLaterStartsAtOnceAreAllAnsweredByAnInstanceBusyForAMoment)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ScratchFolder scratch;
    int shown = 0;
    InstanceChannel channel (scratch.folder, [&] { ++shown; });
    ASSERT_TRUE (channel.isListening());

    struct Start
    {
        std::promise<Answer> answer;
        Clock::duration took{};
    };
    std::vector<std::shared_ptr<Start>> starts;
    std::vector<std::future<Answer>> answers;
    for (int i = 0; i < 64; ++i)
    {
        auto start = std::make_shared<Start>();
        answers.push_back (start->answer.get_future());
        starts.push_back (start);
        std::thread (
            [folder = scratch.folder, start]
            {
                const auto began = Clock::now();
                const auto answer = InstanceChannel::askToShow (folder);
                start->took = Clock::now() - began;
                start->answer.set_value (answer);
            })
            .detach();
    }
    // The running instance is busy, as while it builds a page: its message thread runs
    // nothing until every later start has its answer.
    const auto end = Clock::now() + InstanceChannel::answerDeadline + patience;
    ASSERT_TRUE (std::all_of (answers.begin(), answers.end(),
                              [&] (auto& a) { return a.wait_until (end) == std::future_status::ready; }))
        << "a later start never returned";
    EXPECT_EQ (shown, 0) << "the window was shown while the message thread was busy";
    std::vector<double> took;
    for (std::size_t i = 0; i < answers.size(); ++i)
    {
        EXPECT_EQ (answers[i].get(), Answer::shown) << "start " << i + 1;
        took.push_back (std::chrono::duration<double> (starts[i]->took).count());
    }
    std::sort (took.begin(), took.end());
    std::printf ("64 later starts against an instance whose message thread is busy: %.3f s to %.3f s (median %.3f s)\n",
                 took.front(), took.back(), took[took.size() / 2]);
    // Only now the message thread comes round to the request.
    EXPECT_TRUE (test::pumpUntil ([&] { return shown >= 1; }));
}
} // namespace sorvik
