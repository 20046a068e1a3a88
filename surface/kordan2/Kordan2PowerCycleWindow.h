#pragma once

#include "ui/DeviceRoot.h"
#include "ui/Panels.h"
#include "ui/widgets/PopupWindow.h"
#include "ui/widgets/SorvikTextButton.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace sorvik::component::kordan2
{
class Kordan2Component;

/**
    The content of the power cycle window: a logo, the caller's message, a bar that fills
    over four seconds and then "Cancel" and "OK".

    "OK" sends the interface its commands at once, one after the other, each exactly
    once through the page's synchronous command path (the device thread paused meanwhile):
    the caller's command first (the factory reset), then the switch to the wanted device
    mode unless the interface already reports it. "Cancel" sends nothing.

    It holds the page only weakly: once the page has gone, "OK" sends nothing and closes.
    A mode that cannot be read or an interface that does not answer is told in the
    window, which then offers "Close".
*/
class PowerCycleComponent : public Component, private juce::Timer
{
public:
    PowerCycleComponent (DeviceRoot& root, int wantedMode, const juce::String& message,
                         std::optional<std::uint16_t> commandBefore);
    ~PowerCycleComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void onOKButtonClicked();
    void onCancelButtonClicked();

    /** Every 100 ms: fills the bar; after four seconds shows the buttons and stops. */
    void timerCallback() override;

    /** The waiting bar's fraction, 0 to 1. */
    double getProgress() const noexcept { return progress; }
    const juce::Label& getMessageLabel() const noexcept { return *messageLabel; }
    SorvikTextButton& getOKButton() noexcept { return *okButton; }
    SorvikTextButton& getCancelButton() noexcept { return *cancelButton; }
    const juce::ProgressBar& getProgressBar() const noexcept { return *progressBar; }

    /** The command that switches the interface to a device mode: 0x104 for mode 1, 0x105 for mode 0. */
    static std::uint16_t modeCommand (int mode);

    static constexpr int waitingTicks = 40;
    static constexpr int tickMs = 100;

private:
    void showButtons();
    void fail (const juce::String& text);
    void close();

    juce::Component::SafePointer<Kordan2Component> page;
    std::unique_ptr<juce::Label> messageLabel;
    std::unique_ptr<SorvikTextButton> okButton;
    std::unique_ptr<SorvikTextButton> cancelButton;
    Picture logo;
    const int wantedMode;
    const std::optional<std::uint16_t> commandBefore;
    double progress = 0.0;
    std::unique_ptr<juce::ProgressBar> progressBar;
    int tickCount = 0;
    bool answered = false;
};

/**
    The modal window that confirms a device-mode switch (and the factory reset that
    restarts the interface) and then sends it. Title "macOS streaming mode" on a title
    bar without buttons (drawn by the window itself), not resizable, centred on the
    screen. Built with new, it owns itself: "OK", "Cancel", "Close" and the main
    component's dismissal of modal windows close it, and it is deleted from the message
    loop afterwards, never inside its own handlers. Nothing else closes it: the window
    manager's close and Escape leave it as it is.

    wantedMode is 0 or 1; commandBefore, when given, goes to the interface first.
*/
class PowerCycleWindow : public juce::DocumentWindow
{
public:
    PowerCycleWindow (DeviceRoot& root, int wantedMode, const juce::String& message,
                      std::optional<std::uint16_t> commandBefore = std::nullopt);
    ~PowerCycleWindow() override;

    PowerCycleComponent& getContent() const;

    void resized() override;
    /** The status item in the tray still takes clicks (its menu stays usable). */
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

    /** Hides the window and ends its modal state; the deletion follows from the message loop. */
    void close();

private:
    bool closing = false;
};
} // namespace sorvik::component::kordan2
