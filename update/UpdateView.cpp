/*
 * Helpers shared by the update windows: posting a window's end to the message loop, guarded by the
 * controller's liveness flag, and filling an UpdateDialogView for a failed relaunch or for the
 * transfer's percentage.
 */
#include "UpdateView.h"

#include <juce_events/juce_events.h>

namespace sorvik::update
{
void reportExitLater (const std::shared_ptr<bool>& alive, const std::function<void (UpdateExit)>& onExit, UpdateExit e)
{
    // onExit is the controller's own member: it is read only while alive says the controller is there.
    juce::MessageManager::callAsync (
        [&onExit, e, stillHere = std::weak_ptr<bool> (alive)]
        {
            if (const auto a = stillHere.lock(); a && *a && onExit)
                onExit (e);
        });
}

UpdateDialogView relaunchFailedView (const juce::String& reason, const juce::String& command)
{
    UpdateDialogView view;
    view.heading = juce::translate ("Tonvane did not start again");
    // The reason goes into the first line by plain text replacement of %1, after translation.
    view.info = juce::translate ("It could not be started: %1.").replace ("%1", reason) + "\n" +
                juce::translate ("Quit Tonvane, then start it with:");
    view.command = command;
    view.standardButton = juce::translate ("Relaunch app");
    view.cancelButton = juce::translate ("Quit");
    view.cancelButtonVisible = true;
    return view;
}

void showPercent (UpdateDialogView& view, int percent)
{
    // For example, 37 gives a bar at 0.37 and the label "37%".
    view.progress = static_cast<float> (percent) / 100.0f;
    view.percent = juce::String (percent) + "%";
}
} // namespace sorvik::update
