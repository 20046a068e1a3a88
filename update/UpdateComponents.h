#pragma once

#include "UpdateView.h"

#include "ui/Panels.h"
#include "ui/SelectableText.h"
#include "ui/widgets/SorvikTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sorvik::component
{
/**
    The frame every content of the update windows shares: the emblem at the top left,
    the bold heading beside it and the standard button at the bottom right, on the
    window background, laid out at fixed places whatever the size. Each content sizes
    itself (width × height) once its own children exist.
*/
class BaseUpdateComponent : public Component
{
public:
    static constexpr int width = 420, height = 190;

    BaseUpdateComponent();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The standard button's action; without an override it closes the window that holds this content. */
    virtual void onStdButtonClicked();

    /** The heading and the standard button of a view. */
    void showFrame (const update::UpdateDialogView& view);

    juce::Label headingLabel;
    SorvikTextButton standardButton;
    Picture emblem;

    /** The bold interface font of the heading and the buttons. */
    static juce::Font boldFont();
};

/**
    The content that shows every state of the update dialog but its no-update message,
    and every state of the local firmware update window: besides the frame a cancel
    button, the release lines of the offer (the model in the accent colour), a progress
    bar with its percentage (indeterminate while the length is unknown), and an info
    label: under the bar while it shows, else under the heading. A command for the user
    to copy stands under the info label, as text that can be selected.

    The window feeds it views and takes its two buttons.
*/
class UpdateComponent : public BaseUpdateComponent
{
public:
    /** The window it fills: its percentage stands at x 94 in the dialog, at x 95 in the local window. */
    enum class Window
    {
        dialog,
        local,
    };

    explicit UpdateComponent (Window window = Window::dialog);

    void resized() override;
    void onStdButtonClicked() override;

    void show (const update::UpdateDialogView& view);

    std::function<void()> onStandardButton;
    std::function<void()> onCancelButton;

    SorvikTextButton cancelButton;
    juce::Label applicationLabel, modelLabel, firmwareLabel;
    double progress = 0.0; // what the bar shows; before the bar, which refers to it
    juce::ProgressBar progressBar{progress};
    juce::Label percentLabel;
    juce::Label infoLabel;
    SelectableText commandText;

private:
    const Window window;
};

/** The dialog's answer when nothing newer exists: the message and "OK". */
class UpdateComponentNoUpdates : public BaseUpdateComponent
{
public:
    UpdateComponentNoUpdates();

    void resized() override;
    void onStdButtonClicked() override;

    void show (const update::UpdateDialogView& view);

    std::function<void()> onStandardButton;

    juce::Label messageLabel;
};
} // namespace sorvik::component
