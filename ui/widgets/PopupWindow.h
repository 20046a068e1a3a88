#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace sorvik::component
{
/** Where a secondary window first opens. */
enum class WindowPlacement
{
    aroundActiveWindow, // centred on the program's active window, or on the screen when none is
    screenCentre,       // centred on the screen (see openOnDesktop())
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

    The screen a window centred on the screen opens on is the monitor that holds the
    window it is opened from (openedFrom's window: the main window, for what a page
    opens), so that it comes up where the user works; without one on the desktop, the
    monitor of the active window, else the main monitor.
*/
void openOnDesktop (juce::TopLevelWindow& window, WindowPlacement placement, Modality modality = Modality::none,
                    const juce::Component* openedFrom = nullptr);

/**
    Makes a document window draw its title bar itself, showing the window's title and
    exactly the buttons it was built with, where the window manager would draw its own
    set of buttons on its title bar, whatever the window offers (see
    desktopWindows::tellOwnTitleBar). Call before the window is put on the desktop;
    openOnDesktop() then tells the window manager.
*/
void drawOwnTitleBar (juce::DocumentWindow& window);

/** Whether a document window was built with a close button in its title bar. */
bool hasCloseButton (const juce::DocumentWindow& window);

/**
    The secondary window of the program (settings, wizards, editors, update windows): a
    document window with a title bar that shows its title and a close button or no
    button at all (see drawOwnTitleBar()), that owns its content, takes the content's
    size (also later), cannot be resized by the user, and opens centred on the active
    window, or on the screen when there is none (or always on the screen, when asked: see
    openOnDesktop()).

    Nobody owns it: it deletes itself, with its content, when its close button closes it.
    The deletion runs from the message loop, after the callback that closed it has
    returned, so a button inside the window may close it. A window without a close
    button is not closed from outside either (the window manager's close, Alt+F4, does
    nothing): its content or its owner ends it.
*/
class PopupWindow : public juce::DocumentWindow
{
public:
    PopupWindow (const juce::String& title, std::unique_ptr<juce::Component> content, bool closeButton,
                 WindowPlacement placement = WindowPlacement::aroundActiveWindow, Modality modality = Modality::none,
                 const juce::Component* openedFrom = nullptr);

    /** Its close button, or the window manager's close: closes a window that has a close button (see dismiss()). */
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
