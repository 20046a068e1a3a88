#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::test
{
/**
    The framework's list of displays as a desktop with two monitors side by side has it:
    the display's screen split into a main monitor on the left and another on its right.
    Windows placed on either lie on the display as before. The display's own list comes
    back when it ends.
*/
struct TwoMonitors
{
    explicit TwoMonitors (int leftWidth)
    {
        auto& list = displays().displays;
        auto left = list.getReference (0), right = left;
        const auto screen = left.totalArea;
        left.isMain = true;
        left.totalArea = left.userArea = screen.withWidth (leftWidth);
        right.isMain = false;
        right.totalArea = right.userArea = screen.withTrimmedLeft (leftWidth);
        right.topLeftPhysical = right.totalArea.getTopLeft();
        list = {left, right};
    }
    ~TwoMonitors() { displays().refresh(); }

    TwoMonitors (const TwoMonitors&) = delete;
    TwoMonitors& operator= (const TwoMonitors&) = delete;

    const juce::Displays::Display& main() const { return displays().displays.getReference (0); }
    const juce::Displays::Display& other() const { return displays().displays.getReference (1); }

    static juce::Displays& displays()
    {
        return const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    }
};
} // namespace sorvik::test
