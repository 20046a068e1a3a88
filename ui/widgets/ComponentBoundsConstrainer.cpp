/*
 * Shrinks the limits handed to the framework's bounds constrainer by four insets, so a dragged or
 * resized component is kept that far inside those limits.
 */
#include "ui/widgets/ComponentBoundsConstrainer.h"

namespace sorvik::component
{
void ComponentBoundsConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                              const juce::Rectangle<int>& limits, bool isStretchingTop,
                                              bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    // Limits narrower than both insets collapse to nothing rather than turn inside out.
    const int right = limits.getRight() - rightInset;
    const int bottom = limits.getBottom() - bottomInset;
    // With limits 0 to 100 wide and insets of 60 left and 50 right, right is 50 and x is min(50,
    // 60) = 50, so the allowed width is 0.
    const int x = std::min (right, limits.getX() + leftInset);
    const int y = std::min (bottom, limits.getY() + topInset);
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, {x, y, right - x, bottom - y},
                                                   isStretchingTop, isStretchingLeft, isStretchingBottom,
                                                   isStretchingRight);
}
} // namespace sorvik::component
