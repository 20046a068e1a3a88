/*
 * Shows the bound clip property as a coloured box: valueChanged passes each change of the bound
 * value to show, a plain left click calls show(false) without writing anything, and show recolours
 * and repaints only when the lit state really changes.
 */
#include "ui/widgets/ClipMark.h"

#include "ui/ColourIds.h"

namespace sorvik::component
{
ClipMark::ClipMark (ref::Path path)
    : juce::Label ({}, {})
    , BoundControl (ref::Paths{std::move (path)})
{
    setOpaque (true);
    setColour (backgroundColourId, findColour (colorid::kColorClipOff));
}

void ClipMark::valueChanged (juce::Value& changed)
{
    if (indexOf (changed).has_value())
        show (static_cast<bool> (changed.getValue()));
}

void ClipMark::mouseUp (const juce::MouseEvent& e)
{
    // Right clicks, Ctrl clicks, drags and releases outside the box leave the mark as it is.
    if (isEditableOnSingleClick() || ! isEnabled() || ! getLocalBounds().contains (e.getPosition()) ||
        e.mouseWasDraggedSinceMouseDown() || e.mods.isRightButtonDown() || e.mods.isCtrlDown())
        return;
    show (false); // on the screen only: nothing is written
}

void ClipMark::show (bool shouldBeLit)
{
    if (shouldBeLit == lit)
        return;
    lit = shouldBeLit;
    setColour (backgroundColourId, findColour (lit ? colorid::kColorClipOn : colorid::kColorClipOff));
    repaint();
}
} // namespace sorvik::component
