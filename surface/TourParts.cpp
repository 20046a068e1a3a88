/*
 * Helpers for the onboarding tour's pages. They build translated multi-line texts and an outline
 * path through chosen corners of overlay components. They stack labels downwards and place buttons
 * in a row, hiding each entry whose text is empty. A rounded ground is sized to the visible text.
 * The two preference toggles are filled from, and written back to, the "general" user settings,
 * and storeTourRun marks the tour as run.
 */
#include "surface/TourParts.h"

#include "ui/widgets/Dots.h"
#include "ui/widgets/Label.h"
#include "userdata/UserSettings.h"

#include <cmath>

namespace sorvik::component::tour
{
juce::String translatedLines (std::initializer_list<const char*> lines)
{
    juce::StringArray translated;
    for (const auto* line : lines)
        translated.add (juce::translate (line));
    // Each line is translated on its own, then the lines are joined with newlines.
    return translated.joinIntoString ("\n");
}

// Example: topRight with insets 10 and 5 on a rectangle at (0, 0) of size 100 by 50 gives (90, 5);
// default covers topLeft and any other value.
juce::Point<float> OutlineCorner::pointOn (juce::Rectangle<float> r) const
{
    switch (corner)
    {
        case topRight: return {r.getRight() - insetX, r.getY() + insetY};
        case bottomLeft: return {r.getX() + insetX, r.getBottom() - insetY};
        case bottomRight: return {r.getRight() - insetX, r.getBottom() - insetY};
        default: return {r.getX() + insetX, r.getY() + insetY};
    }
}

void styleOutline (juce::DrawablePath& outline, juce::Colour colour)
{
    // The transparent fill leaves only the 2-pixel stroke visible, and since it takes no clicks,
    // controls under it stay usable.
    outline.setFill (juce::FillType (juce::Colours::transparentBlack));
    outline.setStrokeFill (juce::FillType (colour));
    outline.setStrokeThickness (2.0f);
    outline.setInterceptsMouseClicks (false, false);
}

void showOutline (juce::DrawablePath& outline, const std::vector<OutlineCorner>& corners,
                  const std::function<juce::Rectangle<int> (int overlay)>& boundsOf)
{
    // No corners hide the outline and keep its old path.
    outline.setVisible (! corners.empty());
    if (corners.empty())
        return;
    outline.setPath (closedPathThrough (corners.size(),
                                        [&] (std::size_t i)
                                        {
                                            const auto& c = corners[i];
                                            // boundsOf is asked once for each corner, with that
                                            // corner's overlay as an int.
                                            return c.pointOn (boundsOf (static_cast<int> (c.overlay)).toFloat());
                                        }));
}

// y moves down by each shown label's height plus 20; the return value is the y below the last
// shown label, or origin.y when every text is empty. Example: labels 40 and 60 high from y 100 sit
// at 100 and 160 and return 240.
int stackTexts (std::initializer_list<std::pair<juce::Label*, const juce::String*>> texts, juce::Point<int> origin)
{
    int y = origin.y;
    for (auto [label, text] : texts)
    {
        label->setVisible (text->isNotEmpty());
        if (text->isEmpty())
            continue;
        label->setText (*text, juce::dontSendNotification);
        Label::setBoundsToLeftTop (*label, {origin.x, y});
        y += label->getHeight() + 20;
    }
    return y;
}

void placeButtonRow (std::initializer_list<std::pair<SorvikTextButton*, const juce::String*>> buttons,
                     juce::Point<int> start, int height, int gap)
{
    // Example: best widths 80 and 120 with a gap of 10 from x 0 put the buttons at 0 and 90; empty
    // captions take no room.
    int x = start.x;
    for (auto [button, caption] : buttons)
    {
        button->setVisible (caption->isNotEmpty());
        if (caption->isEmpty())
            continue;
        button->setButtonText (*caption);
        const int width = button->getBestWidthForHeight (height);
        button->setBounds (x, start.y, width, height);
        x += width + gap;
    }
}

namespace
{
    /** Where a component draws: a label only as far as its longest line reaches. */
    juce::Rectangle<int> drawnArea (const juce::Component& c)
    {
        // Components that are not labels count with their whole bounds.
        const auto* label = dynamic_cast<const juce::Label*> (&c);
        if (label == nullptr)
            return c.getBounds();
        juce::StringArray lines;
        lines.addLines (label->getText());
        float widest = 0.0f;
        for (const auto& line : lines)
            widest = std::max (widest, label->getFont().getStringWidthFloat (line));
        const auto border = label->getBorderSize();
        // Example: a widest line of 123.4 with left and right borders of 5 each gives 10 + 124 =
        // 134, never more than the label's width.
        return c.getBounds().withWidth (std::min (c.getWidth(), border.getLeftAndRight() + (int)std::ceil (widest)));
    }
} // namespace

TextGround::TextGround()
{
    setInterceptsMouseClicks (false, false);
}

void TextGround::paint (juce::Graphics& g)
{
    g.setColour (colour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 10.0f);
}

void TextGround::cover (std::initializer_list<const juce::Component*> contents, int margin)
{
    juce::Rectangle<int> covered;
    // Only visible components count; the first one sets the area and the others widen it.
    for (const auto* c : contents)
        if (c->isVisible())
            covered = covered.isEmpty() ? drawnArea (*c) : covered.getUnion (drawnArea (*c));
    // With nothing visible the ground hides, though its bounds are still set.
    setVisible (! covered.isEmpty());
    setBounds (covered.expanded (margin));
}

void stylePreference (juce::ToggleButton& toggle, juce::Colour text, juce::Colour accent)
{
    toggle.setColour (juce::ToggleButton::textColourId, text);
    toggle.setColour (juce::ToggleButton::tickColourId, accent);
    // The disabled tick gets the accent colour too, so a disabled toggle looks like an enabled
    // one.
    toggle.setColour (juce::ToggleButton::tickDisabledColourId, accent);
}

void showPreferences (juce::ToggleButton& automaticUpdates, juce::ToggleButton& dataAnalytics, bool shown,
                      juce::Point<int> topLeft, int height, int pitch)
{
    // The captions follow the translation in force.
    const std::pair<juce::ToggleButton*, const char*> toggles[] = {{&automaticUpdates, "Enable automatic updates"},
                                                                   {&dataAnalytics, "Send data analytics"}};
    int y = topLeft.y;
    for (auto [toggle, text] : toggles)
    {
        toggle->setButtonText (juce::translate (text));
        // The 100 is only a starting width; changeWidthToFitText then fits the width to the
        // translated caption.
        toggle->setBounds (topLeft.x, y, 100, height);
        toggle->changeWidthToFitText();
        toggle->setVisible (shown);
        y += pitch;
    }
    // Hidden toggles still get their captions and bounds, but their state is loaded from the
    // settings only when they are shown.
    if (! shown)
        return;
    const settings::UserKey general{settings::k_general};
    // Missing keys read as on, so both toggles start ticked until the user changes them.
    automaticUpdates.setToggleState (general.getBoolValue (settings::k_automaticUpdates, true),
                                     juce::dontSendNotification);
    dataAnalytics.setToggleState (general.getBoolValue (settings::k_dataAnalytics, true), juce::dontSendNotification);
}

// Both values are written each time, whether or not they changed.
void storePreferences (const juce::ToggleButton& automaticUpdates, const juce::ToggleButton& dataAnalytics)
{
    settings::UserKey general{settings::k_general};
    general.setValue (settings::k_automaticUpdates, automaticUpdates.getToggleState());
    general.setValue (settings::k_dataAnalytics, dataAnalytics.getToggleState());
}

void storeTourRun()
{
    // false marks the tour as having run.
    settings::UserKey{settings::k_general}.setValue (settings::k_onboardingDidNotRunYet, false);
}
} // namespace sorvik::component::tour
