#pragma once

#include "ui/widgets/InformationBar.h"

namespace sorvik::component::wizard
{
/**
    Shows a warning in the bar: the warning icon, the text (it comes translated), and the
    bar itself exactly when the text is not empty. A text too long for one line wraps:
    the bar grows upwards, keeping its bottom edge, to as many lines as the text needs.
*/
void showWarning (InformationBar& bar, const juce::String& text);

/** Shows a piece of information (it comes translated) as showWarning shows a warning, with the information icon. */
void showInformation (InformationBar& bar, const juce::String& text);

/** Hides both icons and the text, and so the bar. */
void clearNotice (InformationBar& bar);

/**
    What a measuring page says once its countdown has ended while the interface has not
    answered yet: "Waiting for the interface's answer..." as information, unless the bar
    shows something already (a warning stays). The page ends it with the answer, a
    time-out, or when it goes itself: ending takes the text away only where this put it
    up and nothing has taken its place since (a warning that came meanwhile stays).
*/
class WaitingNotice
{
public:
    /** The countdown has ended and the measurement still runs. */
    void show (InformationBar& bar);
    /** The answer, a time-out, or the page going. */
    void end (InformationBar& bar);

    bool isShown() const noexcept { return shown; }

private:
    bool shown = false;
};

/** What the waiting notice says. */
juce::String waitingText();

/**
    Lays the bar out along the bottom of the area as the wizards and their popups do: in
    the 24-pixel strip at the bottom, 10 pixels in from the left, as high as its text needs
    (one line: the bar's own height).
*/
void placeNoticeBar (InformationBar& bar, juce::Rectangle<int> area);
} // namespace sorvik::component::wizard
