// The program's last words when the display goes: Xlib's handler of a broken connection
// passes through here before the framework's, which Xlib follows with exit(1).
#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "app/DisplayLoss.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace sorvik::displayLoss
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
    XIOErrorHandler frameworksHandler = nullptr;
    std::atomic<void (*)()> words{nullptr};

    int connectionBroken (::Display* display)
    {
        // Once, whichever threads find the connection broken.
        if (auto* said = words.exchange (nullptr))
            said();
        return frameworksHandler != nullptr ? frameworksHandler (display) : 0;
    }
} // namespace

void beforeTheEnd (void (*lastWords)())
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowing == nullptr || windowing->getDisplay() == nullptr)
        return;
    words = lastWords;
    const auto before = juce::X11Symbols::getInstance()->xSetIOErrorHandler (&connectionBroken);
    if (before != &connectionBroken)
        frameworksHandler = before;
}
#else
void beforeTheEnd (void (*)()) {}
#endif
} // namespace sorvik::displayLoss
