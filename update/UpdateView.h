#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace sorvik::update
{
/** Everything the dialog shows, for the window to draw. Texts are translated. */
struct UpdateDialogView
{
    juce::String heading;
    juce::String standardButton;
    bool standardButtonVisible = true;
    bool cancelButtonVisible = false;
    juce::String cancelButton; // its text; translate ("Cancel") when empty
    // The release lines of the offer; empty when not shown.
    juce::String applicationLine; // "- TONVANE version 5.3.0"
    juce::String modelLine;       // "- KORDAN 6", in the accent colour
    juce::String firmwareLine;    // "firmware version 2.4.0"
    bool progressVisible = false;
    double progress = 0.0; // 0 to 1; -1 while the length is unknown (an indeterminate bar)
    juce::String percent;  // "37%", or the bytes received while the length is unknown
    juce::String info;     // the message under the heading; empty when none
    juce::String command;  // a command for the user to copy, under the message; empty when none
};

/** How an update window ends. */
enum class UpdateExit
{
    close,    // delete the window; the page runs on
    relaunch, // delete the window, relaunch the program and quit
};

/**
    Hands the end of an update window to onExit from the message loop, never from inside
    the button press that ended it; nothing is called when the controller whose life
    alive follows is gone by then, or when onExit was cleared meanwhile. Message thread only.
*/
void reportExitLater (const std::shared_ptr<bool>& alive, const std::function<void (UpdateExit)>& onExit, UpdateExit e);

/**
    What an update window says where the program could not start itself again: why, and
    the command that starts it by hand once this instance has quit; "Relaunch app" tries
    again, "Quit" ends this instance.
*/
UpdateDialogView relaunchFailedView (const juce::String& reason, const juce::String& command);

/** The transfer's percentage (0 to 100) on the bar and the percent label. */
void showPercent (UpdateDialogView& view, int percent);
} // namespace sorvik::update
