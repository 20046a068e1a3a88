/*
 * Shows a fixed-size confirmation before commands that restart the interface, and then sends them.
 * The content component starts a 100 ms timer as soon as it is built: the bar fills over forty
 * ticks, and then the bar gives way to OK and Cancel. OK builds the command list, the optional
 * command before it and then a mode switch if the mode differs, and sends it in order through the
 * page, which it reaches through a weak pointer. Any failure turns the content into an error
 * message with a single Close button. Every way out goes through PowerCycleWindow::close, which
 * ends the modal state so that the window is deleted later, from the message loop.
 */
#include "surface/kordan2/Kordan2PowerCycleWindow.h"

#include "surface/kordan2/Kordan2Component.h"

#include "device/kordan2/Kordan2Device.h"
#include "ui/Artwork.h"
#include "ui/ColourIds.h"
#include "ui/DesktopWindows.h"
#include "ui/Fonts.h"
#include "ui/ModalWindows.h"

namespace sorvik::component::kordan2
{
namespace
{
    // The content's fixed size; the window is sized to fit it.
    constexpr int width = 350, height = 160;

    juce::Font messageFont()
    {
        return fonts::Default (14.0f);
    }

    juce::Font buttonFont()
    {
        return juce::Font (fonts::getFontName(), 14.0f, juce::Font::bold);
    }
} // namespace

// Maps modes 0 and 1 to their switch commands. Any other mode throws std::runtime_error, which
// onOKButtonClicked catches and shows in the window.
std::uint16_t PowerCycleComponent::modeCommand (int mode)
{
    namespace Command = SRK::Kordan2::APIv1::Command;
    switch (mode)
    {
        case 0: return Command::switchToDeviceMode0;
        case 1: return Command::switchToDeviceMode1;
        default: throw std::runtime_error ("Device mode not recognized");
    }
}

// page is the root down-cast with dynamic_cast; a root that is not a Kordan2Component leaves it
// null, and OK then just closes. The buttons are created here but are only added once the wait
// ends.
PowerCycleComponent::PowerCycleComponent (DeviceRoot& root, int mode, const juce::String& message,
                                          std::optional<std::uint16_t> firstCommand)
    : page (dynamic_cast<Kordan2Component*> (&root))
    , messageLabel (std::make_unique<juce::Label>())
    , okButton (std::make_unique<SorvikTextButton> (SorvikTextButton::Accent, juce::String(), fonts::Default (13.0f)))
    , cancelButton (
          std::make_unique<SorvikTextButton> (SorvikTextButton::Standard, juce::String(), fonts::Default (13.0f)))
    , logo (loadPicture ("k2_power_cycle_logo"), false, juce::RectanglePlacement::stretchToFit)
    , wantedMode (mode)
    , commandBefore (firstCommand)
{
    okButton->onClick = [this] { onOKButtonClicked(); };
    cancelButton->onClick = [this] { onCancelButtonClicked(); };

    messageLabel->setText (message, juce::dontSendNotification);
    messageLabel->setFont (messageFont());

    okButton->setButtonText (juce::translate ("OK"));
    cancelButton->setButtonText (juce::translate ("Cancel"));

    addAndMakeVisible (logo);
    addAndMakeVisible (*messageLabel);

    progressBar = std::make_unique<juce::ProgressBar> (progress);
    progressBar->setColour (juce::ProgressBar::backgroundColourId, juce::Colours::white);
    progressBar->setColour (juce::ProgressBar::foregroundColourId, findColour (colorid::kColorAccent));
    progressBar->setPercentageDisplay (false);
    addAndMakeVisible (*progressBar);

    setSize (width, height);
    // The wait starts at construction, not when the window appears.
    startTimer (tickMs);
}

PowerCycleComponent::~PowerCycleComponent()
{
    // Stops the timer, so that no tick reaches a component that is being destroyed.
    stopTimer();
}

void PowerCycleComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (colorid::kColorWindowBackground));
}

void PowerCycleComponent::resized()
{
    // The label reaches past the window's right edge: its lines are drawn from the left and
    // the window cuts what does not fit.
    logo.setBounds (24, 22, 48, 48);
    messageLabel->setBounds (94, 5, 350, 100);
    progressBar->setBounds (50, 110, 250, 6);
    // The buttons share the bar's row at y 110; they are only added once the bar is hidden, so
    // they never overlap it.
    cancelButton->setBounds (50, 110, 105, 25);
    okButton->setBounds (200, 110, 105, 25);
    // These replace the 13-point fonts given in the constructor, so the buttons draw in bold at 14
    // points.
    okButton->font = buttonFont();
    cancelButton->font = buttonFont();
}

void PowerCycleComponent::timerCallback()
{
    // n is the count before this tick. For n = 0 to 38 the bar moves to (n + 1) / 40, from 0.025
    // up to 0.975. The 40th tick (n = 39), four seconds after the start, stops the timer, resets
    // it and swaps the bar for the buttons.
    const int n = tickCount++;
    if (n < waitingTicks - 1)
    {
        progress = (double)(float)(n + 1) / (double)waitingTicks;
        return;
    }
    stopTimer();
    tickCount = 0;
    progress = 0.0;
    showButtons();
}

void PowerCycleComponent::showButtons()
{
    progressBar->setVisible (false);
    addAndMakeVisible (*okButton);
    addAndMakeVisible (*cancelButton);
}

void PowerCycleComponent::onOKButtonClicked()
{
    // answered is never reset, so a second click on OK never sends anything again.
    if (answered)
        return;
    answered = true;

    auto* p = page.getComponent();
    // If the page has gone or holds no device, nothing is sent and the window just closes.
    auto* device = p != nullptr ? p->device : nullptr;
    if (device == nullptr)
    {
        close();
        return;
    }

    std::vector<std::uint16_t> commands;
    try
    {
        if (commandBefore)
            commands.push_back (*commandBefore);
        // The mode read and modeCommand both run inside the try, so a throw from either ends in
        // fail with the exception's text.
        if (device->getCurrentMode() != wantedMode)
            commands.push_back (modeCommand (wantedMode));
    }
    catch (const std::exception& e)
    {
        fail (juce::translate ("The device mode could not be switched:") + "\n" + juce::String (e.what()));
        return;
    }

    // In order, each once, at once; the mode switch only after the command before it went.
    for (const auto command : commands)
    {
        // The first failure stops the loop, so nothing after it is sent, and the window stays open
        // with the error.
        if (! p->sendCommandNow (command, MeasurementHost::IfNotTaken::withdraw))
        {
            fail (juce::translate ("The interface did not answer."));
            return;
        }
    }
    close();
}

void PowerCycleComponent::fail (const juce::String& text)
{
    // OK stays hidden from now on; the button relabelled "Close" still runs onCancelButtonClicked
    // and so closes the window.
    stopTimer();
    progressBar->setVisible (false);
    okButton->setVisible (false);
    messageLabel->setText (text, juce::dontSendNotification);
    cancelButton->setButtonText (juce::translate ("Close"));
    addAndMakeVisible (*cancelButton);
}

void PowerCycleComponent::onCancelButtonClicked()
{
    close();
}

void PowerCycleComponent::close()
{
    stopTimer();
    // Without a PowerCycleWindow around it, only the timer stops.
    if (auto* window = findParentComponentOfClass<PowerCycleWindow>())
        window->close();
}

PowerCycleWindow::PowerCycleWindow (DeviceRoot& root, int wantedMode, const juce::String& message,
                                    std::optional<std::uint16_t> commandBefore)
    : juce::DocumentWindow (
          juce::translate ("macOS streaming mode"),
          juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
          0, false)
{
    drawOwnTitleBar (*this);
    setResizable (false, false);
    // The window owns the content and resizes itself to it.
    setContentOwned (new PowerCycleComponent (root, wantedMode, message, commandBefore), true);
    openOnDesktop (*this, WindowPlacement::screenCentre, Modality::modal);
    // The third argument deletes the window when its modal state ends, and close() relies on that.
    enterModalState (true, nullptr, true);
}

bool PowerCycleWindow::canModalEventBeSentToComponent (const juce::Component* target)
{
    // The decision of which targets take events while the window is modal is left to the shared
    // desktop-window rule.
    return desktopWindows::passesModalWindows (target);
}

PowerCycleWindow::~PowerCycleWindow() = default;

void PowerCycleWindow::resized()
{
    juce::DocumentWindow::resized();
    // Runs after the base layout, each time the window is resized.
    desktopWindows::tellFixedSize (*this);
}

PowerCycleComponent& PowerCycleWindow::getContent() const
{
    // The cast holds because the constructor sets this content and nothing here replaces it.
    return *static_cast<PowerCycleComponent*> (getContentComponent());
}

void PowerCycleWindow::close()
{
    // closing makes any call after the first return at once, so the window is never dismissed or
    // deleted twice.
    if (closing)
        return;
    closing = true;
    setVisible (false);
    // When the window is not modal, its deletion is posted to the message loop through a
    // SafePointer, so a window already gone is not deleted again.
    if (isCurrentlyModal (false))
        exitModalState (0); // made modal with delete-on-dismiss: the modal manager deletes it from the message loop
    else
        juce::MessageManager::callAsync ([window = SafePointer<PowerCycleWindow> (this)]
                                         { delete window.getComponent(); });
}
} // namespace sorvik::component::kordan2
