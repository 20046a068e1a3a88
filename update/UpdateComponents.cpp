/*
 * Draws the update windows from the view structs that the dialog controller builds.
 * BaseUpdateComponent paints the shared frame: emblem, bold heading and standard button at fixed
 * positions. UpdateComponent adds the cancel button, release lines, progress bar, percentage, info
 * label and selectable command, and NoUpdates adds one message label. Each show() copies a view
 * into the children, sets which children are visible, then lays them out again, because the info
 * label's place depends on which other children are visible. Button clicks go to the std::function
 * callbacks, or the base closes the enclosing PopupWindow.
 */
#include "UpdateComponents.h"

#include "ui/Artwork.h"
#include "ui/ColourIds.h"
#include "ui/Fonts.h"
#include "ui/widgets/PopupWindow.h"

namespace sorvik::component
{
namespace
{
    // The label and its children ignore clicks, so clicks pass to whatever lies beneath.
    void setUpLabel (juce::Label& label, juce::Font font)
    {
        label.setFont (font);
        label.setJustificationType (juce::Justification::centredLeft);
        label.setInterceptsMouseClicks (false, false);
    }

    // An empty text hides the label, so a line the view leaves out takes no room.
    void showText (juce::Label& label, const juce::String& text)
    {
        label.setText (text, juce::dontSendNotification);
        label.setVisible (text.isNotEmpty());
    }
} // namespace

// The button is built with the 13-point default font, which the constructor then replaces with the
// bold one.
BaseUpdateComponent::BaseUpdateComponent()
    : standardButton (SorvikTextButton::Accent, {}, fonts::Default (13.0f))
    , emblem (loadPicture ("update_emblem"), false, juce::RectanglePlacement::doNotResize)
{
    setUpLabel (headingLabel, boldFont());
    standardButton.font = boldFont();
    // This goes through the virtual onStdButtonClicked, so a subclass's override runs in place of
    // dismissing the window.
    standardButton.onClick = [this] { onStdButtonClicked(); };
    addAndMakeVisible (standardButton);
    addAndMakeVisible (headingLabel);
    addAndMakeVisible (emblem);
}

juce::Font BaseUpdateComponent::boldFont()
{
    return juce::Font (fonts::getFontName(), 14.0f, juce::Font::bold);
}

void BaseUpdateComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (colorid::kColorWindowBackground));
}

void BaseUpdateComponent::resized()
{
    // These are absolute coordinates inside the fixed 420×190 content, whatever size the component
    // is actually given.
    standardButton.setBounds (258, 134, 152, 32);
    headingLabel.setBounds (94, 22, 220, 25);
    emblem.setBounds (24, 22, 48, 48);
}

void BaseUpdateComponent::onStdButtonClicked()
{
    // Without an enclosing PopupWindow the click does nothing.
    if (auto* window = findParentComponentOfClass<PopupWindow>())
        window->dismiss();
}

void BaseUpdateComponent::showFrame (const update::UpdateDialogView& view)
{
    headingLabel.setText (view.heading, juce::dontSendNotification);
    standardButton.setButtonText (view.standardButton);
    standardButton.setVisible (view.standardButtonVisible);
}

// Children are added hidden; only show() makes them visible, according to the view.
UpdateComponent::UpdateComponent (Window w)
    : cancelButton (SorvikTextButton::OutlineWhite, {}, fonts::Default (13.0f))
    , window (w)
{
    cancelButton.font = boldFont();
    cancelButton.setButtonText (juce::translate ("Cancel"));
    cancelButton.onClick = [this]
    {
        if (onCancelButton)
            onCancelButton();
    };
    addChildComponent (cancelButton);

    for (auto* label : {&applicationLabel, &modelLabel, &firmwareLabel, &percentLabel, &infoLabel})
    {
        setUpLabel (*label, fonts::Default (14.0f));
        addChildComponent (*label);
    }
    // The accent colour is read once here, so a later change to the colour scheme does not reach
    // these children.
    modelLabel.setColour (juce::Label::textColourId, findColour (colorid::kColorAccent));

    progressBar.setColour (juce::ProgressBar::backgroundColourId, juce::Colours::white);
    progressBar.setColour (juce::ProgressBar::foregroundColourId, findColour (colorid::kColorAccent));
    // A negative progress value makes the bar indeterminate, which the controller uses when the
    // download length is unknown.
    progressBar.setPercentageDisplay (false);
    addChildComponent (progressBar);
    commandText.setFont (fonts::Default (14.0f));
    addChildComponent (commandText);
    setSize (width, height);
}

void UpdateComponent::resized()
{
    BaseUpdateComponent::resized();
    cancelButton.setBounds (110, 134, 134, 30);
    applicationLabel.setBounds (94, 60, 220, 25);
    modelLabel.setBounds (94, 78, 85, 25);
    firmwareLabel.setBounds (175, 78, 180, 25);
    progressBar.setBounds (99, 48, 295, 8);
    // The percentage is one pixel further right in the local window: x 95 there, 94 in the dialog.
    percentLabel.setBounds (window == Window::local ? 95 : 94, 58, 60, 25);
    // The message under the bar while the bar shows; an explanation without one takes the room under the heading.
    infoLabel.setBounds (progressBar.isVisible()   ? juce::Rectangle<int> (95, 74, 485, 50)
                         : commandText.isVisible() ? juce::Rectangle<int> (94, 44, 316, 40)
                                                   : juce::Rectangle<int> (94, 40, 485, 100));
    // Two lines under the message, as wide as the window leaves; a longer command scrolls.
    commandText.setBounds (94, 86, 316, commandText.getHeightToShow (316, 2));
}

void UpdateComponent::onStdButtonClicked()
{
    if (onStandardButton)
        onStandardButton();
}

// The order matters: every visibility is set before the final resized(), which reads those
// visibilities to place the info label.
void UpdateComponent::show (const update::UpdateDialogView& view)
{
    showFrame (view);
    cancelButton.setVisible (view.cancelButtonVisible);
    // An empty cancel text falls back to the translated "Cancel".
    cancelButton.setButtonText (view.cancelButton.isNotEmpty() ? view.cancelButton : juce::translate ("Cancel"));
    showText (applicationLabel, view.applicationLine);
    showText (modelLabel, view.modelLine);
    showText (firmwareLabel, view.firmwareLine);
    // The bar holds a reference to this member and reads it on its own repaint, so assigning it is
    // enough.
    progress = view.progress;
    progressBar.setVisible (view.progressVisible);
    percentLabel.setText (view.percent, juce::dontSendNotification);
    percentLabel.setVisible (view.progressVisible);
    showText (infoLabel, view.info);
    // The command is set even when it is empty; the next line then hides it.
    commandText.setOneLineText (view.command);
    commandText.setVisible (view.command.isNotEmpty());
    // This is called explicitly because the size does not change, so JUCE would not lay the
    // children out again.
    resized();
}

// The message label is always visible; show() only replaces its text.
UpdateComponentNoUpdates::UpdateComponentNoUpdates()
{
    setUpLabel (messageLabel, fonts::Default (14.0f));
    addAndMakeVisible (messageLabel);
    setSize (width, height);
}

void UpdateComponentNoUpdates::resized()
{
    BaseUpdateComponent::resized();
    messageLabel.setBounds (94, 40, 485, 100);
}

void UpdateComponentNoUpdates::onStdButtonClicked()
{
    if (onStandardButton)
        onStandardButton();
}

void UpdateComponentNoUpdates::show (const update::UpdateDialogView& view)
{
    showFrame (view);
    // Only the info text is used; the view's release lines and progress fields do not appear here.
    messageLabel.setText (view.info, juce::dontSendNotification);
}
} // namespace sorvik::component
