// What the program leaves running below itself: nothing. The framework asks gsettings for
// the desktop's scale and theme as the program starts, and gives up on an answer after a
// fifth of a second; a gsettings that takes longer must not stay behind, neither running
// nor as a zombie that nobody collects.
#include "Program.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace sorvik::desktop
{
namespace
{
    struct Child
    {
        int pid = 0;
        std::string name; // as the process list shows it
        char state = '?'; // 'Z' for a zombie
    };

    /** The program's child processes now. */
    std::vector<Child> childrenOf (int pid)
    {
        std::vector<Child> children;
        const juce::File tasks ("/proc/" + juce::String (pid) + "/task");
        for (const auto& task : tasks.findChildFiles (juce::File::findDirectories, false))
            for (const auto& word :
                 juce::StringArray::fromTokens (task.getChildFile ("children").loadFileAsString(), false))
            {
                // "PID (NAME) STATE ...": the name may hold spaces and parentheses, the state follows the last ')'.
                const auto stat = juce::File ("/proc/" + word + "/stat").loadFileAsString();
                const int open = stat.indexOfChar ('('), close = stat.lastIndexOfChar (')');
                if (open < 0 || close < open)
                    continue;
                children.push_back ({word.getIntValue(), stat.substring (open + 1, close).toStdString(),
                                     static_cast<char> (stat[close + 2])});
            }
        return children;
    }

    /**
        A folder of gsettings schemas whose compiled file is a named pipe: a gsettings told to
        look there waits for it to be written, as long as nobody does. Let go when destroyed.
    */
    struct StallingSchemas
    {
        explicit StallingSchemas (const std::string& under)
            : folder (under + "/schemas")
        {
            ::mkdir (folder.c_str(), 0700);
            ::mkfifo (pipe().c_str(), 0600);
        }
        ~StallingSchemas()
        {
            // Whoever still waits on the pipe reads its end and goes.
            for (int i = 0; i < 64; ++i)
            {
                const int writer = ::open (pipe().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer < 0)
                    break;
                ::close (writer);
            }
        }
        std::string pipe() const { return folder + "/gschemas.compiled"; }

        std::string folder;
    };
} // namespace

TEST (DesktopChildProcesses, aGsettingsQueryThatOutlastsTheFrameworksPatienceLeavesNoChildBehind)
{
    if (! juce::File ("/usr/bin/gsettings").existsAsFile())
        GTEST_SKIP() << "the framework asks gsettings only where /usr/bin/gsettings is";
    Desktop desktop ({});
    UserFolders user (desktop.folder());
    StallingSchemas schemas (desktop.folder());
    Tonvane program (desktop, user, "kordan2", {}, {"GSETTINGS_SCHEMA_DIR=" + schemas.folder});

    // Each query waits a fifth of a second at least: seen while the program starts.
    std::atomic<bool> starting{true}, asked{false};
    std::thread watcher (
        [&]
        {
            while (starting && ! asked)
            {
                for (const auto& child : childrenOf (program.pid()))
                    asked = asked || child.name == "gsettings";
                std::this_thread::sleep_for (5ms);
            }
        });
    const auto window = program.mainWindow();
    starting = false;
    watcher.join();
    ASSERT_NE (window, 0u) << program.log();
    ASSERT_TRUE (asked) << "the program never asked gsettings: there was nothing to leave behind";

    std::vector<Child> left;
    EXPECT_TRUE (waitFor ([&] { return (left = childrenOf (program.pid())).empty(); }, patience))
        << "left behind: " << left.size() << ", the first " << left.front().name << " (" << left.front().state << ")";
}
} // namespace sorvik::desktop
