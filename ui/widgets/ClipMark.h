#pragma once

#include "ui/widgets/BoundControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::component
{
/**
    The clip indicator: a small opaque box, red (kColorClipOn) while the bound clip
    property is true, kColorClipOff otherwise. A plain click turns it off on the screen
    only; it lights again when the property next becomes true. Repaints only when it
    changes.
*/
class ClipMark : public juce::Label, public BoundControl
{
public:
    explicit ClipMark (ref::Path path);

    /** Answers only the bound property, not the label's own text value. */
    void valueChanged (juce::Value& changed) override;
    void mouseUp (const juce::MouseEvent& e) override;

    bool isLit() const noexcept { return lit; }

private:
    void show (bool shouldBeLit);

    bool lit = false;
};
} // namespace sorvik::component
