/*
 * Fixed-pixel placements for wizard pages, each clamping its offsets to the area, so on a short
 * area the gaps shrink first.
 */
#include "surface/wizard/PageLayout.h"

namespace sorvik::component::wizard
{
namespace
{
    constexpr int buttonWidth = 160;
    constexpr int buttonHeight = 30;

    /** A button of the standard size, centred across the area, in its bottom 30 pixels. */
    void placeBottomButton (juce::Component& button, juce::Rectangle<int> area, int room)
    {
        // The 30-pixel button is centred over the s pixels of room: room 20 puts its top at bottom
        // - 25, its middle at the room's middle.
        const int s = std::min (room, buttonHeight);
        button.setBounds (area.getX() + (area.getWidth() - buttonWidth) / 2,
                          area.getBottom() - s - (buttonHeight - s) / 2, buttonWidth, buttonHeight);
    }
} // namespace

void layoutCountdownAndButton (juce::Rectangle<int> area, juce::Component& countdown, juce::Component& button)
{
    // Example: an area 300 high puts the ring at 135 and leaves 165 of room; an area 100 high puts
    // it at 100 with no room.
    const int top = std::min (area.getHeight(), 135);
    countdown.setBounds (area.getX() + (area.getWidth() - 151) / 2, area.getY() + top, 151, 151);
    placeBottomButton (button, area, area.getHeight() - top);
}

void placeFinishButton (juce::Component& button, juce::Rectangle<int> area)
{
    placeBottomButton (button, area, area.getHeight());
}

void placeAttentionLine (juce::Component& label, juce::Rectangle<int> page)
{
    // Example: a page 593 high gives above 569 and a 47-pixel line from y 522.
    const int above = page.getHeight() - std::min (page.getHeight(), 24);
    const int height = std::min (above, 47);
    label.setBounds (page.getX(), page.getY() + above - height, page.getWidth(), height);
}
} // namespace sorvik::component::wizard
