#pragma once

#include "ui/ColourIds.h"
#include "ui/MultiRes.h"
#include "userdata/Tooltips.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace sorvik::component
{
/** The base of the program's own components: a framework component that can draw a framed box. */
class Component : public juce::Component
{
public:
    /**
        Fills the whole local area as a square box with a one-pixel frame: the frame in
        kColorBoxOutline, the inside in the given colour id, both from the look and feel.
    */
    void drawBoxBackground (juce::Graphics& g, int colourId);
};

/**
    A component that shows a MultiRes, fitted by its placement (stretchToFit or doNotResize).
    Given a control id, it shows that control's tooltip while the mouse is over it.
*/
class Picture : public Component
{
public:
    Picture (MultiRes image, bool opaque, juce::RectanglePlacement placement);
    Picture (ControlId controlId, MultiRes image, bool opaque, juce::RectanglePlacement placement);

    const MultiRes& getImage() const noexcept { return image; }
    ControlId getControlId() const noexcept { return controlId; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

protected:
    /** Draws the picture over the local bounds; false when it has no image to draw. */
    bool paintImage (juce::Graphics& g);

private:
    ControlId controlId;
    MultiRes image;
    juce::RectanglePlacement placement;
};

/**
    A picture stretched over the whole component; without an image it falls back to a
    framed box in kColorPanelBackground when its draw-box flag (also its opacity) is set.
    The base of the channel strips, editor panels and headers.
*/
class Panel : public Picture
{
public:
    Panel (MultiRes image, bool drawBox);

    void paint (juce::Graphics& g) override;

private:
    bool drawBox;
};

/** A framed box in a given colour id and nothing else. */
class EmptyPanel : public Component
{
public:
    explicit EmptyPanel (colorid::ColorIds boxColour);

    void paint (juce::Graphics& g) override;

private:
    colorid::ColorIds boxColour;
};

/** A 100 x 31 panel with one centred, bold caption over its picture. */
class ChannelsCaption : public Panel
{
public:
    ChannelsCaption (const juce::String& text, MultiRes image);

    void resized() override;

private:
    juce::Label caption;
};

/**
    A one-line status or title strip (1304 x 24 by default) whose owner sets the text of
    its label, "Status Text". Without a picture it fills with kColorWindowBackground.
*/
class StatusBar : public Panel
{
public:
    explicit StatusBar (MultiRes image);

    void paint (juce::Graphics& g) override;
    void resized() override;

    std::unique_ptr<juce::Label> statusLabel;
};
} // namespace sorvik::component
