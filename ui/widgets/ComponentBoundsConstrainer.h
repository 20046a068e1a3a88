#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::component
{
/** A bounds constrainer that keeps the component the given insets inside its limits. */
class ComponentBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    int leftInset = 0;
    int topInset = 0;
    int rightInset = 0;
    int bottomInset = 0;
};
} // namespace sorvik::component
