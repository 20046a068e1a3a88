/*
 * Draws only a handle picture whose height follows the shown value, and lets a drag reach the
 * framework slider only when the press started on that picture. getBandTop feeds both paint and
 * the hit test in mouseDown, so the drawn handle and the grabbable band stay in step. The grabbing
 * flag ties mouseDown, mouseDrag and mouseUp together, so each grab reported as true is followed
 * by one false.
 */
#include "ui/widgets/InvisibleVertSlider.h"

namespace sorvik::component
{
InvisibleVertSlider::InvisibleVertSlider (ref::Paths paths, GrabCallback onGrab, MultiRes handleImage)
    : Slider (std::move (paths))
    , handle (std::move (handleImage))
    , grabCallback (std::move (onGrab))
{
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::LinearVertical);
    setBoundRange (-60.0, -1.0);
}

// With a 200-pixel height and a 20-pixel handle, the value maps onto rows 10 to 190.
juce::Rectangle<int> InvisibleVertSlider::calcSliderBounds (juce::Rectangle<int> localArea) const
{
    const int bandHeight = handle.getHeight();
    return localArea.withTrimmedTop (bandHeight / 2).withHeight (getHeight() - bandHeight);
}

int InvisibleVertSlider::getBandTop() const
{
    // Height 200 and handle 20 give a travel of 180, so the top is 179 at the minimum, 89 halfway
    // and -1 at the maximum.
    const int travel = getHeight() - handle.getHeight();
    return travel - juce::roundToInt (proportionOfShownValue() * travel) - 1;
}

void InvisibleVertSlider::mouseDown (const juce::MouseEvent& e)
{
    const auto at = e.position.roundToInt();
    const int top = getBandTop();
    if (at.x < 0 || at.x >= getWidth() || at.y < top || at.y >= top + handle.getHeight())
        return; // off the handle a press neither moves the value nor starts a drag

    juce::Slider::mouseDown (e);
    grabbing = true;
    if (grabCallback)
        grabCallback (true);
}

void InvisibleVertSlider::mouseDrag (const juce::MouseEvent& e)
{
    // The framework would go on dragging from an earlier grab.
    if (grabbing)
        juce::Slider::mouseDrag (e);
}

void InvisibleVertSlider::mouseUp (const juce::MouseEvent& e)
{
    // The base always sees the release, even for a press that mouseDown kept from it.
    juce::Slider::mouseUp (e);
    if (! grabbing)
        return;
    grabbing = false;
    if (grabCallback)
        grabCallback (false);
}

void InvisibleVertSlider::paint (juce::Graphics& g)
{
    handle.drawImage (g, g.getInternalContext().getPhysicalPixelScaleFactor(),
                      juce::Rectangle<int> (0, getBandTop(), getWidth(), handle.getHeight()).toFloat(),
                      juce::RectanglePlacement::doNotResize);
}
} // namespace sorvik::component
