// Whether the framework's connection to the X11 display can serve windows.
#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "app/DisplayCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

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

juce::String whyItEnds (Lack lack, const char* displayVariable)
{
    const juce::String named (displayVariable != nullptr ? displayVariable : "");
    const auto tried = named.isEmpty() ? juce::String (":0.0") : named;
    if (lack == Lack::noColours)
        return "Tonvane needs a graphical display with 16, 24 or 32-bit colour, and display \"" + tried +
               "\" offers none. Start Tonvane on your desktop.";
    const juce::String advice = "Start Tonvane on your desktop, or set DISPLAY to a display that runs.";
    if (named.isEmpty())
        return "Tonvane needs a graphical display, and none is named: DISPLAY is not set, and the default display \"" +
               tried + "\" could not be opened. " + advice;
    return "Tonvane needs a graphical display, and display \"" + tried + "\" (named by DISPLAY) could not be opened. " +
           advice;
}
} // namespace sorvik::displayCheck
