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
    Lays the bar out along the bottom of the area as the wizards and their popups do: in
    the 24-pixel strip at the bottom, 10 pixels in from the left, as high as its text needs
    (one line: the bar's own height).
*/
void placeNoticeBar (InformationBar& bar, juce::Rectangle<int> area);
} // namespace sorvik::component::wizard
