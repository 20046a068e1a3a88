// Whether the framework's connection to the X11 display can serve windows.
#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "app/DisplayCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <spdlog/spdlog.h>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace sorvik::displayCheck
{
namespace
{
    using Clock = std::chrono::steady_clock;

    /** How often the watch looks whether the checking thread has run meanwhile. */
    constexpr std::chrono::milliseconds lookEvery{100};

#if defined(__linux__)
    /** The whole text of a small file of /proc; nothing where it cannot be read. */
    std::optional<std::string> procText (const std::string& path)
    {
        const int fd = ::open (path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = ::read (fd, buffer, sizeof (buffer))) > 0;)
            text.append (buffer, static_cast<std::size_t> (n));
        ::close (fd);
        return text;
    }
#endif

    /**
        What the kernel counts of the running of the thread that made it, read from any
        thread: it changes each time that thread has run, and not while the thread sleeps
        (waiting for a server that says nothing, say). Its time on a processor where the
        kernel keeps it, else how often it gave way; on systems without /proc, nothing.
    */
    class RunsOf
    {
    public:
        std::optional<std::string> now() const
        {
#if defined(__linux__)
            if (auto onProcessor = procText (task + "/schedstat"))
                return onProcessor;
            const auto status = procText (task + "/status");
            if (! status)
                return std::nullopt;
            // "voluntary_ctxt_switches:\tN" and "nonvoluntary_ctxt_switches:\tN", the last lines.
            const auto switches = status->find ("voluntary_ctxt_switches");
            if (switches == std::string::npos)
                return std::nullopt;
            return status->substr (switches);
#else
            return std::nullopt;
#endif
        }

    private:
#if defined(__linux__)
        const std::string task = "/proc/self/task/" + std::to_string (::syscall (SYS_gettid));
#endif
    };
} // namespace

Lack lackOfDisplay()
{
    // The framework opens the display as the desktop reads its list of monitors; where it
    // opened none, the list is empty.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return Lack::notOpened;
#if JUCE_LINUX || JUCE_BSD
    // A display without a visual of 16, 24 or 32 bits is open, and listed, but the framework
    // makes no window on it: the program would run with nothing shown.
    if (! juce::XWindowSystem::getInstance()->isX11Available())
        return Lack::noColours;
#endif
    return Lack::none;
}

Lack lackOfDisplay (std::chrono::milliseconds deadline, const std::function<void()>& atDeadline)
{
    std::mutex lock;
    std::condition_variable answered;
    bool checked = false;
    const RunsOf checking; // this thread, which the framework holds while the display is silent
    std::thread watch (
        [&]
        {
            auto lastRuns = checking.now();
            auto heard = Clock::now();
            std::unique_lock held (lock);
            for (;;)
            {
                const auto silentUntil = heard + deadline;
                if (answered.wait_until (held,
                                         lastRuns ? std::min (silentUntil, Clock::now() + lookEvery) : silentUntil,
                                         [&] { return checked; }))
                    return;
                if (const auto runs = checking.now(); runs && runs != lastRuns)
                {
                    lastRuns = runs;
                    heard = Clock::now();
                }
                else if (Clock::now() >= silentUntil)
                    break;
            }
            // Held to the end: a check that comes back now waits here for the process to end.
            atDeadline();
            spdlog::default_logger()->flush();
            std::_Exit (1);
        });
    const auto lack = lackOfDisplay();
    {
        const std::lock_guard held (lock);
        checked = true;
    }
    answered.notify_one();
    watch.join();
    return lack;
}

juce::String whyItEnds (Lack lack, const char* displayVariable)
{
    const juce::String named (displayVariable != nullptr ? displayVariable : "");
    const auto tried = named.isEmpty() ? juce::String (":0.0") : named;
    if (lack == Lack::noColours)
        return "Tonvane needs a graphical display with 16, 24 or 32-bit colour, and display \"" + tried +
               "\" offers none. Start Tonvane on your desktop.";
    const juce::String failed = lack == Lack::silent
                                    ? "does not answer: it took the connection, but has said nothing for " +
                                          juce::String (answerDeadline.count()) + " seconds"
                                    : juce::String ("could not be opened");
    const juce::String advice = "Start Tonvane on your desktop, or set DISPLAY to a display that runs.";
    if (named.isEmpty())
        return "Tonvane needs a graphical display, and none is named: DISPLAY is not set, and the default display \"" +
               tried + "\" " + failed + ". " + advice;
    return "Tonvane needs a graphical display, and display \"" + tried + "\" (named by DISPLAY) " + failed + ". " +
           advice;
}
} // namespace sorvik::displayCheck
