#pragma once

#include <juce_core/juce_core.h>

namespace sorvik::displayCheck
{
/** Why a display cannot serve the program's windows. */
enum class Lack
{
    none,      // it serves
    notOpened, // no server answered at the display named (or at the framework's default)
    noColours, // it answered, but offers no colour depth the framework draws with
};

/**
    Whether the program's windows can go on the display, asked of the framework (which
    opens its connection here when nothing has yet): the display must have been opened and
    offer one of the colour depths the framework draws with (16, 24 or 32 bits).
*/
Lack lackOfDisplay();

/**
    What the program says when it ends for want of a display: that it needs one, and which
    it tried. displayVariable is DISPLAY's value (null where it is not set): where it names
    none, the framework tries ":0.0".
*/
juce::String whyItEnds (Lack lack, const char* displayVariable);
} // namespace sorvik::displayCheck
