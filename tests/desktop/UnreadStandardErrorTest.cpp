// A start that cannot run, with its standard error a pipe that nobody reads and that is full
// to its brim (a stuck launcher or journal): its messages wait for that output no longer than
// the log's lines do, and it lets go of its lock before anything that may wait. It ends with
// its error in its time, and the next start shows its window.
#include "Starts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace sorvik::desktop
{
namespace
{
    /** A named pipe full to its brim, whose reader never reads: the test holds both its ends. */
    class FullPipe
    {
    public:
        explicit FullPipe (std::string where)
            : path (std::move (where))
        {
            if (::mkfifo (path.c_str(), 0600) != 0 || (fd = ::open (path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) < 0)
                throw std::runtime_error ("no pipe at " + path);
            const std::string page (4096, 'x');
            while (::write (fd, page.data(), page.size()) > 0)
            {
            }
            while (::write (fd, "x", 1) > 0)
            {
            }
        }
        ~FullPipe() { ::close (fd); }

        FullPipe (const FullPipe&) = delete;
        FullPipe& operator= (const FullPipe&) = delete;

        /** What starts a program (its path comes last) with its standard error into the pipe. */
        std::vector<std::string> asStandardError() const { return {"/bin/sh", "-c", "exec \"$0\" 2>'" + path + "'"}; }

    private:
        std::string path;
        int fd = -1;
    };
} // namespace

struct Unrunnable
{
    enum class Kind
    {
        silentDisplay,
        noDisplay,
        besideAStoppedInstance,
    };
    const char* name;
    Kind kind;
};

void PrintTo (const Unrunnable& u, std::ostream* out)
{
    *out << u.name;
}

class UnreadStandardError : public ::testing::TestWithParam<Unrunnable>
{
};

TEST_P (UnreadStandardError, holdsNoStartThatCannotRunAndTheNextStartShowsItsWindow)
{
    using Kind = Unrunnable::Kind;
    CaseFolder folder;
    const UserFolders user (folder.path());
    test::VirtualServer server ("1600x1000x24", folder.path() + "/xvfb.log");
    const FullPipe unread (folder.path() + "/unread");

    std::optional<OnlyListening> silent;
    std::optional<test::DisplayNumber> unserved;
    std::unique_ptr<ChildProcess> first;
    std::string display = server.display(), said;
    std::chrono::milliseconds deadline{0}; // the program's own, for what it waits for
    switch (GetParam().kind)
    {
        case Kind::silentDisplay:
            display = silent.emplace().display();
            said = "[error] " + silenceSaid (display);
            deadline = displayAnswersWithin;
            break;
        case Kind::noDisplay:
            display = unserved.emplace().display();
            said = "[error] Tonvane needs a graphical display, and display \"" + display +
                   "\" (named by DISPLAY) could not be opened.";
            break;
        case Kind::besideAStoppedInstance:
            first = startTonvane (display, user, "", folder.path() + "/first.log");
            ASSERT_TRUE (showsItsWindow (folder.path() + "/first.log")) << fileText (folder.path() + "/first.log");
            ::kill (first->pid(), SIGSTOP);
            said = "[warning] Tonvane is already running but did not answer within 2 seconds";
            deadline = 2s;
            break;
    }

    const auto logFile = folder.path() + "/unrunnable.log";
    auto program = startTonvane (display, user, "", logFile, unread.asStandardError());
    EXPECT_EQ (program->waitForExit (deadline + patience), 1) << fileText (logFile);
    EXPECT_NE (fileText (logFile).find (said), std::string::npos) << fileText (logFile);

    if (first != nullptr)
        first->kill();
    const auto laterLog = folder.path() + "/later.log";
    auto later = startTonvane (server.display(), user, "", laterLog);
    EXPECT_TRUE (showsItsWindow (laterLog)) << fileText (laterLog);
}

INSTANTIATE_TEST_SUITE_P (Starts, UnreadStandardError,
                          ::testing::Values (Unrunnable{"onADisplayThatSaysNothing", Unrunnable::Kind::silentDisplay},
                                             Unrunnable{"withoutADisplay", Unrunnable::Kind::noDisplay},
                                             Unrunnable{"besideAStoppedInstance",
                                                        Unrunnable::Kind::besideAStoppedInstance}),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace sorvik::desktop
