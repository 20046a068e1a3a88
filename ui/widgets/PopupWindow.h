#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace sorvik::component
{
/**
    The secondary window of the program (settings, wizards, editors, update windows): a
    document window with the system's title bar that owns its content, takes the
    content's size (also later), cannot be resized by the user, and opens centred on the
    active window, or on the screen when there is none.

    Nobody owns it: it deletes itself, with its content, when it is closed. The deletion
    runs from the message loop, after the callback that closed it has returned, so a
    button inside the window may close it.
*/
class PopupWindow : public juce::DocumentWindow
{
public:
    PopupWindow (const juce::String& title, std::unique_ptr<juce::Component> content, bool closeButton);

    /** Closes the window: see dismiss(). */
    void closeButtonPressed() override;

    /**
        Hides the window at once and deletes it from the message loop. Further calls do
        nothing; deleting the window in the meantime cancels the deferred deletion.
    */
    void dismiss();

    /** True once the window has been closed and waits for its deletion. */
    bool isDismissed() const noexcept { return dismissed; }

private:
    bool dismissed = false;
};
} // namespace sorvik::component
