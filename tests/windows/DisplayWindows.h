#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::test
{
/** True when the display shows the window: the X server has it mapped and viewable, not only the framework. */
bool isViewableOnTheDisplay (const juce::Component& window);

/** True when what the display shows of the window (its part on the screen) holds more than one colour. */
bool showsADrawing (const juce::Component& window);
} // namespace sorvik::test
