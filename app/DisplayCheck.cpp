// Whether the framework's connection to the X11 display can serve windows.
#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "app/DisplayCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <spdlog/spdlog.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace sorvik::displayCheck
{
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
    std::thread watch (
        [&]
        {
            std::unique_lock held (lock);
            if (answered.wait_for (held, deadline, [&] { return checked; }))
                return;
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
                                    ? "does not answer: it took the connection but said nothing within " +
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
