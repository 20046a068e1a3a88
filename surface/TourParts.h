#pragma once

#include "ui/widgets/SorvikTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace sorvik::component::tour
{
/**
    What both models' first-run tours share. A tour dims the page with the page's
    overlays but for the part a stage presents, outlines that part, shows a text with
    Back, Next and Skip beside it, and on its welcome stage asks for two preferences.
    Each tour keeps its stages in a table of its own and applies a stage with these.
*/

/** The translated lines, joined by line feeds. */
juce::String translatedLines (std::initializer_list<const char*> lines);

/** One corner of a stage's outline: a corner of one of the page's overlays, moved inwards. */
struct OutlineCorner
{
    enum Corner : std::int32_t
    {
        topLeft = 0,
        topRight = 1,
        bottomLeft = 2,
        bottomRight = 3,
    };

    std::int32_t overlay = 0;
    std::int32_t corner = topLeft; // any other value counts as the top-left corner
    float insetX = 1.5f;
    float insetY = 1.0f;

    /** The corner's point in the overlay's bounds. */
    juce::Point<float> pointOn (juce::Rectangle<float> bounds) const;
};

/** The outline's look: no fill, a 2-pixel line in the colour; it takes no clicks. */
void styleOutline (juce::DrawablePath& outline, juce::Colour colour);

/** Draws the outline through the corners, each on the bounds of its overlay; hides it when there are none. */
void showOutline (juce::DrawablePath& outline, const std::vector<OutlineCorner>& corners,
                  const std::function<juce::Rectangle<int> (int overlay)>& boundsOf);

/**
    Shows the labels whose text is not empty one under the other from origin, 20 pixels
    apart, each as large as its text, and hides the others. Returns the y under the last.
*/
int stackTexts (std::initializer_list<std::pair<juce::Label*, const juce::String*>> texts, juce::Point<int> origin);

/**
    Shows the buttons whose caption is not empty in a row from start, height high and as
    wide as their caption needs, gap apart, and hides the others.
*/
void placeButtonRow (std::initializer_list<std::pair<SorvikTextButton*, const juce::String*>> buttons,
                     juce::Point<int> start, int height, int gap);

/**
    The ground under a stage's texts, buttons and preferences: the page's dimming once more,
    a little beyond what it holds, so that the dimmed page beneath does not show through the
    tour's own texts (a heading over a caption of the page). It takes no clicks: the
    overlays beneath take them.
*/
class TextGround : public juce::Component
{
public:
    TextGround();
    void paint (juce::Graphics& g) override;

    /** Covers the visible ones of the contents (siblings of it), margin beyond them; hidden when none is. */
    void cover (std::initializer_list<const juce::Component*> contents, int margin);

    juce::Colour colour;
};

/** The look of the welcome stage's preference toggles: text and tick in the text and accent colours. */
void stylePreference (juce::ToggleButton& toggle, juce::Colour text, juce::Colour accent);

/**
    Places the welcome stage's two preferences ("Enable automatic updates", "Send data
    analytics") one under the other from topLeft, height high, pitch apart, as wide as
    their text, and shows them only when shown; shown, they take the stored settings
    (both on when absent).
*/
void showPreferences (juce::ToggleButton& automaticUpdates, juce::ToggleButton& dataAnalytics, bool shown,
                      juce::Point<int> topLeft, int height, int pitch);

/** Next on the welcome stage: stores the two preferences as they stand. */
void storePreferences (const juce::ToggleButton& automaticUpdates, const juce::ToggleButton& dataAnalytics);

/** The tour was finished or skipped: it no longer starts by itself. */
void storeTourRun();
} // namespace sorvik::component::tour
