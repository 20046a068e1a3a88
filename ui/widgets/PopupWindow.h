#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace sorvik::component
{
/** Where a secondary window first opens. */
enum class WindowPlacement
{
    aroundActiveWindow, // centred on the program's active window, or on the screen when none is
    screenCentre,       // centred on the screen that holds the active window (the primary one when none is)
};

/** Whether a window is a modal question of the program (see desktopWindows::tellModal). */
enum class Modality
{
    none,
    modal,
};

/**
    Gives a window made off the desktop (its size set, its content in place) the place it
    opens at, then puts it on the desktop and shows it. The window manager meets it at
    its own size and place: a window put on the desktop first and sized afterwards can be
    caught by the window manager in between and shown squashed at its first size. A
    modal window is told so before it is shown; the caller then makes it modal.
*/
void openOnDesktop (juce::TopLevelWindow& window, WindowPlacement placement, Modality modality = Modality::none);

/**
    The secondary window of the program (settings, wizards, editors, update windows): a
    document window with the system's title bar that owns its content, takes the
    content's size (also later), cannot be resized by the user, and opens centred on the
    active window, or on the screen when there is none (or always on the screen, when
    asked).

    Nobody owns it: it deletes itself, with its content, when it is closed. The deletion
    runs from the message loop, after the callback that closed it has returned, so a
    button inside the window may close it.
*/
class PopupWindow : public juce::DocumentWindow
{
public:
    PopupWindow (const juce::String& title, std::unique_ptr<juce::Component> content, bool closeButton,
                 WindowPlacement placement = WindowPlacement::aroundActiveWindow, Modality modality = Modality::none);

    /** Closes the window: see dismiss(). */
    void closeButtonPressed() override;
    void resized() override;

    /**
        Hides the window at once and deletes it from the message loop. Further calls do
        nothing; deleting the window in the meantime cancels the deferred deletion.
    */
    void dismiss();

    /** True once the window has been closed and waits for its deletion. */
    bool isDismissed() const noexcept { return dismissed; }

    /** While it is modal, the status item in the tray still takes clicks (its menu stays usable). */
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

private:
    bool dismissed = false;
};
} // namespace sorvik::component
