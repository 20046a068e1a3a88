/*
 * Draws a document window's own title bar and the ring of its frame, and makes its buttons. The
 * bar is panel-coloured with a one-pixel bottom line, and the window's name is bold and centred
 * between insets as wide as all the buttons together. Every button is the same class: it scales a
 * unit-square path into a 10-pixel box and fills it, over a lit ground while hovered or pressed.
 */
#include "ui/TitleBarLook.h"

#include "ui/ColourIds.h"
#include "ui/Fonts.h"

namespace sorvik::titleBar
{
namespace
{
    using namespace colorid;

    class TitleBarMarkButton : public juce::Button
    {
    public:
        TitleBarMarkButton (const juce::String& name, juce::Path markShape, bool closes)
            : juce::Button (name)
            , mark (std::move (markShape))
            , litGround (closes ? kColorRed : kColorButtonBackgroundOver)
        {
        }

        void paintButton (juce::Graphics& g, bool highlighted, bool down) override
        {
            const bool lit = highlighted || down;
            if (lit)
                g.fillAll (findColour (litGround).withMultipliedBrightness (down ? 0.6f : 0.8f));
            g.setColour (findColour (lit ? kColorText : kColorTextSecondary));
            // The mark: 10 pixels square, in the middle of the button.
            const auto box = getLocalBounds().toFloat().withSizeKeepingCentre (10.0f, 10.0f);
            // Scaled with its proportions kept, so each mark's path must already be a filled
            // outline, not a line to stroke.
            g.fillPath (mark, mark.getTransformToScaleToFit (box, true));
        }

        // The framework disables a title bar's buttons while their window is not the active one, and a
        // click on an inactive window's button would then be lost: they stay usable, as the window manager's are.
        void enablementChanged() override
        {
            // Undoes every disabling, from the framework or anyone else, as soon as it happens.
            if (! isEnabled())
                setEnabled (true);
        }

    private:
        juce::Path mark;
        const int litGround;
    };

    juce::Path titleBarStroke (float x1, float y1, float x2, float y2)
    {
        juce::Path p;
        // The thickness is relative to the unit square, so once scaled to 10 pixels the stroke is
        // about 1.4 pixels wide.
        p.addLineSegment ({x1, y1, x2, y2}, 0.14f);
        return p;
    }
} // namespace

void draw (juce::DocumentWindow& window, juce::Graphics& g, int width, int height)
{
    g.fillAll (window.findColour (kColorPanelBackground));
    g.setColour (window.findColour (kColorBoxOutline));
    g.fillRect (0, height - 1, width, 1);

    // Centred on the whole bar, clear of its buttons at the right end.
    int buttonsWidth = 0;
    for (auto* button : {window.getCloseButton(), window.getMinimiseButton(), window.getMaximiseButton()})
        if (button != nullptr)
            buttonsWidth += button->getWidth();
    // Inset on both sides by the buttons' total width plus 4, so the name is centred on the whole
    // bar. Example: width 400 with buttons of 90 leaves 94 to 306.
    const auto text = juce::Rectangle<int> (0, 0, width, height - 1).reduced (buttonsWidth + 4, 0);
    g.setColour (window.findColour (window.isActiveWindow() ? kColorText : kColorTextSecondary));
    g.setFont (juce::Font (fonts::getFontName(), 14.0f, juce::Font::bold));
    g.drawText (window.getName(), text, juce::Justification::centred, true);
}

void drawBorder (juce::ResizableWindow& window, juce::Graphics& g, int width, int height,
                 const juce::BorderSize<int>& border)
{
    const juce::Rectangle<int> whole (0, 0, width, height);
    g.saveState();
    // Clipping out the inner area leaves only the ring the border describes to be filled.
    g.excludeClipRegion (border.subtractedFrom (whole));
    g.fillAll (window.findColour (kColorEmptyPanelBackground));
    g.restoreState();
}

juce::Button* makeButton (int buttonType)
{
    switch (buttonType)
    {
        case juce::DocumentWindow::closeButton:
        {
            auto cross = titleBarStroke (0.0f, 0.0f, 1.0f, 1.0f);
            cross.addPath (titleBarStroke (1.0f, 0.0f, 0.0f, 1.0f));
            return new TitleBarMarkButton ("close", cross, true);
        }
        case juce::DocumentWindow::minimiseButton:
            return new TitleBarMarkButton ("minimise", titleBarStroke (0.0f, 0.9f, 1.0f, 0.9f), false);
        case juce::DocumentWindow::maximiseButton:
        {
            juce::Path square;
            square.addRectangle (0.0f, 0.0f, 1.0f, 1.0f);
            // Stroked into itself, so filling it gives a hollow square.
            juce::PathStrokeType (0.14f).createStrokedPath (square, square);
            return new TitleBarMarkButton ("maximise", square, false);
        }
        default: return nullptr;
    }
}
} // namespace sorvik::titleBar
