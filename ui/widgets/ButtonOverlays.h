#pragma once

#include "userdata/Tooltips.h"
#include "ui/Panels.h"

namespace sorvik::component
{
/**
    Laid over a control to take its mouse input away: darkens it with kColorDisabledOverlay
    (rounded, corner 3) and still shows the control's tooltip. Its owner places, shows
    and hides it.
*/
class ButtonDisabledOverlay : public Component
{
public:
    explicit ButtonDisabledOverlay (ControlId controlId);
    ~ButtonDisabledOverlay() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    ControlId controlId;
};

/** Laid over a control to take its mouse input away without being seen. */
class ButtonTransparentOverlay : public Component
{
public:
    ButtonTransparentOverlay();
    ~ButtonTransparentOverlay() override;

    void paint (juce::Graphics& g) override;
};
} // namespace sorvik::component
