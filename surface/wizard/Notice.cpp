/*
 * Drives the wizard's information bar: it shows a warning or a piece of information with the
 * matching icon, clears it, and sizes the bar to the text, wrapped into at most three lines, with
 * the bar's bottom edge held in place. showInformation goes through showWarning and then swaps the
 * icons, and every change ends in fitToText. WaitingNotice keeps when the countdown ended and
 * whether it put the waiting text up, so that end takes away only its own text. placeNoticeBar
 * sets the one-line position from an area and then fits the bar to its text.
 */
#include "surface/wizard/Notice.h"

#include <cmath>
#include <utility>

namespace sorvik::component::wizard
{
namespace
{
    constexpr int maximumLines = 3;

    /** The lines the label's text takes when it wraps by words in the label's width. */
    int linesNeeded (const juce::Label& label)
    {
        const auto text = label.getText();
        // The width inside the label's border; a label not laid out yet (width 0) counts as one
        // line.
        const int width = label.getBorderSize().subtractedFrom (label.getLocalBounds()).getWidth();
        if (text.isEmpty() || width <= 0)
            return 1;

        juce::AttributedString s;
        s.append (text, label.getFont());
        s.setWordWrap (juce::AttributedString::byWord);
        juce::TextLayout layout;
        layout.createLayout (s, (float)width);
        // Clamped, so a text that would need five lines counts as three and the bar never grows
        // past three lines.
        return juce::jlimit (1, maximumLines, layout.getNumLines());
    }

    /** Grows or shrinks the bar to its text, keeping its bottom edge where it is. */
    void fitToText (InformationBar& bar)
    {
        auto& label = bar.messageLabel;
        label.setMinimumHorizontalScale (1.0f); // wrap rather than squeeze
        // The bar first goes back to its one-line height, so a short text after a long one shrinks
        // it again.
        const int bottom = bar.getBottom();
        bar.setBounds (bar.getX(), bottom - bar.barHeight, bar.getWidth(), bar.barHeight);
        // Lets the bar place its label at the new size before linesNeeded reads the label's width.
        bar.resized();

        const int lines = linesNeeded (label);
        if (lines <= 1)
            return;
        const auto border = label.getBorderSize();
        const int lineHeight = (int)std::ceil (label.getFont().getHeight());
        // Example: font height 14.2 gives lineHeight 15; three lines with a 4-pixel border give 45
        // + 4 + 2 = 51, the new height when barHeight is less.
        const int height = std::max (bar.barHeight, lines * lineHeight + border.getTopAndBottom() + 2);
        bar.setBounds (bar.getX(), bottom - height, bar.getWidth(), height);
        bar.resized();
    }
} // namespace

void showWarning (InformationBar& bar, const juce::String& text)
{
    bar.infoIcon.setVisible (false);
    bar.warningIcon.setVisible (true);
    bar.messageLabel.setText (text, juce::dontSendNotification);
    // An empty text hides the bar, but it is still fitted so its height falls back to one line.
    bar.setVisible (text.isNotEmpty());
    fitToText (bar);
}

void showInformation (InformationBar& bar, const juce::String& text)
{
    // Visibility and sizing come from showWarning; only the icons differ afterwards.
    showWarning (bar, text);
    bar.warningIcon.setVisible (false);
    bar.infoIcon.setVisible (true);
}

void clearNotice (InformationBar& bar)
{
    bar.infoIcon.setVisible (false);
    bar.warningIcon.setVisible (false);
    bar.messageLabel.setText ({}, juce::dontSendNotification);
    bar.setVisible (false);
    fitToText (bar);
}

juce::String waitingText()
{
    return juce::translate ("Waiting for the interface's answer...");
}

void WaitingNotice::countdownEnded (juce::uint32 now) noexcept
{
    countdownEndedAt = now;
}

void WaitingNotice::stillRunning (InformationBar& bar, juce::uint32 now)
{
    // Unsigned: the counter may wrap between the countdown's end and now.
    if (! countdownEndedAt.has_value() || static_cast<juce::uint32> (now - *countdownEndedAt) < graceMs)
        return;
    countdownEndedAt.reset(); // looked at once: a warning standing now stays
    // A message already standing, such as a warning, wins; shown stays false, so end will not
    // clear it.
    if (bar.isVisible() && bar.messageLabel.getText().isNotEmpty())
        return;
    showInformation (bar, waitingText());
    shown = true;
}

void WaitingNotice::end (InformationBar& bar)
{
    countdownEndedAt.reset();
    // shown is reset either way; the bar is cleared only if the waiting text still stands there.
    if (std::exchange (shown, false) && bar.messageLabel.getText() == waitingText())
        clearNotice (bar);
}

void placeNoticeBar (InformationBar& bar, juce::Rectangle<int> area)
{
    const int w = area.getWidth();
    const int h = area.getHeight();
    // The strip is what is left below a 100-pixel title band, at most 24: height 593 gives 24,
    // height 110 gives 10.
    const int strip = std::min (h - std::min (h, 100), 24);
    const int x = std::min (w, 10);
    // Centres the one-line bar in the strip: for an area 593 high at y 0 and a bar 20 high, y =
    // 569 + 2 = 571.
    bar.setBounds (area.getX() + x, area.getY() + (h - strip) + (strip - bar.barHeight) / 2, w - x, bar.barHeight);
    fitToText (bar);
}
} // namespace sorvik::component::wizard
