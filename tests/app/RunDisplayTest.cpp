// The test run's display reached however busy the machine is: a server that turns clients
// away for a while, as one does while it starts afresh, is asked again until it takes one.
#include "XlibSetup.h"

#include "helpers/Patience.h"
#include "helpers/VirtualServer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace sorvik::test
{
namespace
{
    /**
        Stands at a display of its own as an X server does while it starts afresh (whenever
        its last client has left): it takes each client in and hangs up at once.
    */
    class TurningAway
    {
    public:
        TurningAway()
        {
            if (::listen (listening, 16) != 0)
                throw std::runtime_error ("cannot stand at display " + held.display());
            taker = std::thread ([this] { takeAndHangUp(); });
        }

        ~TurningAway() { stop(); }

        std::string display() const { return held.display(); }

        /** Waits until this many clients have been turned away; whether they were within the deadline. */
        bool turnedAway (int clients, std::chrono::milliseconds deadline)
        {
            std::unique_lock<std::mutex> lock (countLock);
            return counted.wait_for (lock, deadline, [&] { return count >= clients; });
        }

        /** Lets go of the display's name, for the server to take. */
        void stop()
        {
            if (! taker.joinable())
                return;
            ::shutdown (listening, SHUT_RDWR); // wakes the taker
            taker.join();
            held.letGo();
        }

    private:
        void takeAndHangUp()
        {
            for (;;)
            {
                const int client = ::accept4 (listening, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0)
                    return;
                ::close (client);
                std::lock_guard<std::mutex> lock (countLock);
                ++count;
                counted.notify_all();
            }
        }

        DisplayNumber held;
        const int listening = held.socket();
        std::thread taker;
        std::mutex countLock;
        std::condition_variable counted;
        int count = 0;
    };
} // namespace

TEST (RunDisplay, isReachedOnceAServerThatTurnedItAwayWhileStartingAfreshTakesIt)
{
    TurningAway starting;
    std::atomic<Display*> reached{nullptr};
    // Joined on every way out, also where the server does not start.
    std::jthread client ([&] { reached = openDisplay (starting.display().c_str(), patience); });

    EXPECT_TRUE (starting.turnedAway (2, patience)) << "the client did not ask again";
    starting.stop();
    VirtualServer server ("320x240x24", "/dev/null", {starting.display()});
    client.join();
    ASSERT_NE (reached.load(), nullptr);
    XCloseDisplay (reached);
}
} // namespace sorvik::test
