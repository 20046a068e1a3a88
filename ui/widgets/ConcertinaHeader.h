#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>

namespace sorvik::component
{
/**
    The header of one collapsible section of a settings page's juce::ConcertinaPanel: the
    section's title at the left of a rounded box and a small triangle at its right,
    pointing down while the section is open and left while it is closed. A click is
    reported to the listeners as a change message; the header opens or closes nothing.

    It keeps no open flag: whether its section is open follows at each paint from where
    the concertina has put this header's panel and the next one, against the positions
    its owner wrote into closedPosition (the panel's top while every section above is
    closed) and nextHeader after building the headers.
*/
class ConcertinaHeader : public juce::Component, public juce::ChangeBroadcaster
{
public:
    /** The section's state, as the triangle shows it. */
    enum State
    {
        closed = 0,    // this section and those above it are closed
        open = 1,      // this section's content shows below the header
        belowOpen = 2, // a section above is open, which pushed this one down
    };

    /**
        margins insets the box: x from the left, y from the top, x + width from the right,
        y + height from the bottom. titleIndent is the title's distance from the box's left edge.
    */
    ConcertinaHeader (juce::String title, const juce::Font& font, juce::Colour textColour, juce::Colour arrowColour,
                      juce::Rectangle<int> margins, int titleIndent);
    ~ConcertinaHeader() override;

    /** A click (not a drag) sends a change message, delivered later on the message thread. */
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The state read from the panel positions now; closed while the header sits in no concertina. */
    State getState() const;

    /** The rounded box: the local bounds less the margins, never of negative size. */
    juce::Rectangle<float> getBox() const;

    const juce::String& getTitle() const noexcept { return title; }
    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    /** The triangle as last painted. */
    const juce::Path& getArrowPath() const noexcept { return arrowPath; }

    /** Where this header's panel starts inside the concertina while every section above is closed. */
    int closedPosition = 0;
    /** The header of the next section down; null for the last one. Not owned. */
    ConcertinaHeader* nextHeader = nullptr;
    /** An optional picture beside the title, placed and shown by the owner; the header deletes it. */
    std::unique_ptr<juce::Component> icon;

private:
    /** The top of the header's panel inside the concertina, or nothing without one. */
    static std::optional<int> panelTop (const juce::Component& header);

    const juce::String title;
    juce::Label titleLabel;
    juce::Rectangle<float> arrowArea;
    juce::Path arrowPath;
    const juce::Colour arrowColour;
    /** Quarter turns of the upward triangle, clockwise, per State: left, down, left. */
    const std::array<int, 3> arrowQuarterTurns{3, 2, 3};
    const juce::Rectangle<int> margins;
    const int titleIndent;
};
} // namespace sorvik::component
