#include "ui/widgets/PopupWindow.h"

namespace sorvik::component
{
namespace
{
    juce::Colour windowBackground()
    {
        return juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (
            juce::ResizableWindow::backgroundColourId);
    }
} // namespace

PopupWindow::PopupWindow (const juce::String& title, std::unique_ptr<juce::Component> content, bool closeButton)
    : juce::DocumentWindow (title, windowBackground(), closeButton ? juce::DocumentWindow::closeButton : 0, true)
{
    setUsingNativeTitleBar (true);
    setContentOwned (content.release(), true);
    setResizable (false, false);
    centreAroundComponent (nullptr, getWidth(), getHeight());
    setVisible (true);
}

void PopupWindow::closeButtonPressed()
{
    dismiss();
}

void PopupWindow::dismiss()
{
    if (dismissed)
        return;
    dismissed = true;
    setVisible (false);

    juce::MessageManager::callAsync ([window = SafePointer<PopupWindow> (this)] { delete window.getComponent(); });
}
} // namespace sorvik::component
