/*
 * Implements two overlays, both painted as a rounded rectangle with corner 3. The disabled one
 * fills with kColorDisabledOverlay and shows and clears its control's tooltip on hover. The
 * transparent one paints the same shape with kColorTransparent.
 */
#include "ui/widgets/ButtonOverlays.h"

#include "ui/ColourIds.h"

namespace sorvik::component
{
ButtonDisabledOverlay::ButtonDisabledOverlay (ControlId id)
    : controlId (id)
{
}

ButtonDisabledOverlay::~ButtonDisabledOverlay() = default;

void ButtonDisabledOverlay::mouseEnter (const juce::MouseEvent&)
{
    // Uses the control id given at construction, so the covered control's tip still appears while
    // the overlay takes the mouse.
    tooltips::displayTooltipTextForControlId (this, controlId);
}

void ButtonDisabledOverlay::mouseExit (const juce::MouseEvent&)
{
    tooltips::clearTooltipTextForControlId (this, controlId);
}

void ButtonDisabledOverlay::paint (juce::Graphics& g)
{
    g.setColour (findColour (colorid::kColorDisabledOverlay));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
}

ButtonTransparentOverlay::ButtonTransparentOverlay() = default;
ButtonTransparentOverlay::~ButtonTransparentOverlay() = default;

void ButtonTransparentOverlay::paint (juce::Graphics& g)
{
    g.setColour (findColour (colorid::kColorTransparent));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
}
} // namespace sorvik::component
