/*
 * Draws a section header and reports clicks on it, leaving the opening and closing to whoever
 * listens. resized places the triangle's area at the right of the box and sizes the title label to
 * its text. paint takes the triangle's direction from getState, which compares where this header's
 * panel and the next header's panel currently sit with their closedPosition values. getState
 * therefore relies on the owner having filled in closedPosition and nextHeader for the headers.
 */
#include "ui/widgets/ConcertinaHeader.h"

#include "ui/ColourIds.h"

#include <cmath>

namespace sorvik::component
{
ConcertinaHeader::ConcertinaHeader (juce::String sectionTitle, const juce::Font& font, juce::Colour textColour,
                                    juce::Colour arrowFill, juce::Rectangle<int> boxMargins, int indent)
    : juce::Component (sectionTitle)
    , title (std::move (sectionTitle))
    , arrowColour (arrowFill)
    , margins (boxMargins)
    , titleIndent (indent)
{
    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    titleLabel.setInterceptsMouseClicks (false, false);
    titleLabel.setColour (juce::Label::textColourId, textColour);
    titleLabel.setFont (font);
    titleLabel.setBorderSize ({0, 0, 0, 0});
    addAndMakeVisible (titleLabel);
    setOpaque (false);
}

ConcertinaHeader::~ConcertinaHeader()
{
    icon.reset();
}

juce::Rectangle<float> ConcertinaHeader::getBox() const
{
    auto box = getLocalBounds().toFloat();
    box.removeFromLeft ((float)margins.getX());
    box.removeFromTop ((float)margins.getY());
    box.removeFromRight ((float)margins.getRight());
    box.removeFromBottom ((float)margins.getBottom());
    return box;
}

void ConcertinaHeader::resized()
{
    const auto box = getBox();
    const float side = std::min (box.getWidth(), box.getHeight());
    // The arrow area is as wide as the box's smaller side, at its right edge and full height: a
    // 200 by 24 box gives an area 24 wide.
    arrowArea = {box.getRight() - side, box.getY(), side, box.getHeight()};

    const int x0 = juce::roundToInt (box.getX());
    const int y0 = juce::roundToInt (box.getY());
    const int h0 = juce::roundToInt (box.getHeight());
    const auto border = titleLabel.getBorderSize();
    const auto font = titleLabel.getFont();
    const int width = font.getStringWidth (titleLabel.getText()) + border.getLeftAndRight();
    const int height = (int)std::ceil (font.getHeight()) + border.getTopAndBottom();
    // The label is only as wide as its text and centred vertically: in a 24-high box at y 2, a
    // 15-high label goes at 2 + 12 - 7 = 7.
    titleLabel.setBounds (x0 + titleIndent, y0 + h0 / 2 - height / 2, width, height);
}

std::optional<int> ConcertinaHeader::panelTop (const juce::Component& header)
{
    if (auto* holder = header.getParentComponent())
        return holder->getBoundsInParent().getY();
    return std::nullopt;
}

ConcertinaHeader::State ConcertinaHeader::getState() const
{
    const auto top = panelTop (*this);
    if (! top)
        return closed;
    // A panel lower than its closed position has been pushed down by an open section above:
    // closedPosition 40 with a top of 140 gives belowOpen.
    if (closedPosition < *top)
        return belowOpen;
    if (nextHeader == nullptr)
        return open;
    const auto nextTop = panelTop (*nextHeader);
    // Otherwise this section is open only when it pushes the next header's panel below that
    // panel's closed position; the last header has nothing to test, so it counts as open.
    return nextTop && nextHeader->closedPosition < *nextTop ? open : closed;
}

void ConcertinaHeader::paint (juce::Graphics& g)
{
    const auto box = getBox();
    g.setColour (findColour (colorid::kColorConcertinaHeaderBackground));
    g.fillRoundedRectangle (box, 2.0f);

    const auto frame = arrowArea.withSizeKeepingCentre (juce::jmax (0.0f, std::min (arrowArea.getWidth(), 8.0f)),
                                                        juce::jmax (0.0f, std::min (arrowArea.getHeight(), 5.0f)));
    juce::Path triangle;
    triangle.startNewSubPath (frame.getBottomLeft());
    triangle.lineTo (frame.getCentreX(), frame.getY());
    triangle.lineTo (frame.getBottomRight());
    triangle.closeSubPath();

    // State indexes arrowQuarterTurns directly, so the enum values must stay 0 to 2.
    const int turns = arrowQuarterTurns[(size_t)getState()];
    triangle.applyTransform (juce::AffineTransform::rotation ((float)turns * juce::MathConstants<float>::halfPi,
                                                              frame.getCentreX(), frame.getCentreY()));
    arrowPath = triangle;

    if (! g.getClipBounds().isEmpty() && ! arrowPath.isEmpty())
    {
        g.setColour (arrowColour);
        g.fillPath (arrowPath);
    }
}

void ConcertinaHeader::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mouseWasDraggedSinceMouseDown())
        sendChangeMessage();
}
} // namespace sorvik::component
