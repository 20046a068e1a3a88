#pragma once

#include "ui/widgets/InformationBar.h"

#include <optional>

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
    What a measuring page says when the interface has not answered a while after its
    countdown has ended: "Waiting for the interface's answer..." as information, unless the
    bar shows something already (a warning stays). The countdown starts a moment before
    the interface hears the command, so an answer usually comes just after the countdown's
    end: within the grace it comes without the notice ever flashing up.

    The page tells the countdown's end, then every look that finds the measurement still
    running, each with the time of its own clock. It ends the notice with the answer, a
    time-out, or when it goes itself: ending takes the text away only where this put it
    up and nothing has taken its place since (a warning that came meanwhile stays).
*/
class WaitingNotice
{
public:
    /** The countdown has ended at now (ms) while the measurement still runs. */
    void countdownEnded (juce::uint32 now) noexcept;
    /** The measurement still runs at now (ms): the notice shows once the grace has passed. */
    void stillRunning (InformationBar& bar, juce::uint32 now);
    /** The answer, a time-out, or the page going. */
    void end (InformationBar& bar);

    bool isShown() const noexcept { return shown; }

    /** How long after the countdown's end a measurement may run without the notice (ms). */
    static constexpr juce::uint32 graceMs = 1000;

private:
    std::optional<juce::uint32> countdownEndedAt;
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
