/*
 * Places secondary windows and shows them. screenFor picks the monitor, openOnDesktop sets the
 * position before the window goes on the desktop and then informs the window manager, and
 * PopupWindow builds on both. A PopupWindow owns its content, sizes itself to it, and ends itself
 * through dismiss, which hides it at once and deletes it later from the message loop.
 */
#include "ui/widgets/PopupWindow.h"

#include "ui/DesktopWindows.h"
#include "ui/ModalWindows.h"
#include "ui/MonitorAreas.h"

namespace sorvik::component
{
namespace
{
    juce::Colour windowBackground()
    {
        return juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (
            juce::ResizableWindow::backgroundColourId);
    }

    // Falls back step by step: the caller's top-level window if it is on the desktop, then the
    // active window, then the primary display. The result is empty when no display is found at
    // all.
    juce::Rectangle<int> screenFor (const juce::Component* openedFrom)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const juce::Component* window = openedFrom != nullptr ? openedFrom->getTopLevelComponent() : nullptr;
        if (window == nullptr || ! window->isOnDesktop())
            window = juce::TopLevelWindow::getActiveTopLevelWindow();
        const juce::Displays::Display* display = nullptr;
        if (window != nullptr)
            display = monitorAreas::displayHolding (window->getScreenBounds());
        if (display == nullptr)
            display = displays.getPrimaryDisplay();
        return display != nullptr ? display->userArea : juce::Rectangle<int>();
    }
} // namespace

void openOnDesktop (juce::TopLevelWindow& window, WindowPlacement placement, Modality modality,
                    const juce::Component* openedFrom)
{
    // Keeps only the window's current size; the position is worked out here.
    const auto size = window.getBounds().withZeroOrigin();
    if (placement == WindowPlacement::screenCentre)
        window.setBounds (size.withCentre (screenFor (openedFrom).getCentre()));
    else
        window.centreAroundComponent (nullptr, size.getWidth(), size.getHeight());
    // Goes on the desktop only after its bounds are final, so the window manager first sees it at
    // its real size and place.
    window.addToDesktop();
    if (auto* document = dynamic_cast<juce::DocumentWindow*> (&window);
        document != nullptr && ! document->isUsingNativeTitleBar())
        desktopWindows::tellOwnTitleBar (*document);
    // Marked as modal before it is shown.
    if (modality == Modality::modal)
        desktopWindows::tellModal (window);
    window.setVisible (true);
}

void drawOwnTitleBar (juce::DocumentWindow& window)
{
    window.setUsingNativeTitleBar (false);
    window.setTitleBarTextCentred (true);
}

bool hasCloseButton (const juce::DocumentWindow& window)
{
    return (window.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton) != 0;
}

PopupWindow::PopupWindow (const juce::String& title, std::unique_ptr<juce::Component> content, bool closeButton,
                          WindowPlacement placement, Modality modality, const juce::Component* openedFrom)
    : juce::DocumentWindow (title, windowBackground(), closeButton ? juce::DocumentWindow::closeButton : 0, false)
{
    drawOwnTitleBar (*this);
    // Passing true makes the window take the content's size.
    setContentOwned (content.release(), true);
    setResizable (false, false);
    openOnDesktop (*this, placement, modality, openedFrom);
}

bool PopupWindow::canModalEventBeSentToComponent (const juce::Component* target)
{
    return desktopWindows::passesModalWindows (target);
}

void PopupWindow::closeButtonPressed()
{
    // The window manager's close lands here too, and it is ignored when no close button was built.
    if (hasCloseButton (*this))
        dismiss();
}

// The window manager is told its one size, also when the content changes it.
void PopupWindow::resized()
{
    juce::DocumentWindow::resized();
    desktopWindows::tellFixedSize (*this);
}

void PopupWindow::dismiss()
{
    if (dismissed)
        return;
    dismissed = true;
    setVisible (false);

    // The SafePointer turns null if the window is deleted before this runs, and deleting null does
    // nothing.
    juce::MessageManager::callAsync ([window = SafePointer<PopupWindow> (this)] { delete window.getComponent(); });
}
} // namespace sorvik::component
