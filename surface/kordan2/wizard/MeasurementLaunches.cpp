/*
 * Opens the Kordan 2 page's measurement windows: the setup wizard and the automatic-gain and
 * denoise popups. Each launch finds the page's MeasurementHost and empties that kind's slot, so an
 * old window leaves measurement mode before a new session enters it. It then opens a session with
 * the strips' overlay, builds the content, and warns in it when the enter was not taken. The
 * window is stored in its slot before the content's properties are bound to the page's tree.
 */
#include "surface/kordan2/wizard/MeasurementLaunches.h"

#include "surface/kordan2/wizard/AutoSetupBaseComponent.h"
#include "surface/kordan2/wizard/MeasurementPopups.h"
#include "surface/wizard/Notice.h"
#include "tree/Binding.h"
#include "ui/widgets/Button.h"

namespace sorvik::component::kordan2
{
namespace
{
    // The wizard frame's fixed size in pixels.
    constexpr int windowWidth = 945;
    constexpr int windowHeight = 593;

    /** The popup window a content reports through; set once the window exists. */
    using WindowRef = juce::Component::SafePointer<MeasurementWindow>;

    // A window already gone, or not yet set, ends nothing.
    void endMeasurementOf (const WindowRef& window)
    {
        if (auto* w = window.getComponent())
            w->endMeasurement();
    }

    void bind (DeviceRoot& page, ref::Identity& content)
    {
        tree::bindPropertiesToComponents (&content, page.getTreeData().root.get());
    }

    /** Builds a popup around its content, after the window of its kind still open has gone. */
    template <typename Window, typename Root, typename Content>
    Window* openPopup (DeviceRoot& page, MeasurementHost& host, OwnerSafePointer<Window>& slot, ref::Identity& strip,
                       std::unique_ptr<Content> content, InputChannelOverlayType overlay, const char* title)
    {
        // The old popup must go before the new session is made, or its leave would follow the new
        // enter.
        slot.reset();
        auto session = std::make_unique<MeasurementSession> (host, overlay);
        auto root = std::make_unique<Root> (&strip, std::move (content));
        // The content is still shown, but it is told it cannot start and why.
        if (! session->enteredMeasurementMode())
            root->getContent().cannotStart (interfaceDidNotAnswerText());

        // Taken before the root is moved into the window, so it can still be bound afterwards.
        auto& identity = *root;
        // The window owns the content and the session from here on; the slot only points at it.
        auto* window = new Window (juce::translate (title), std::move (root), false, std::move (session),
                                   dynamic_cast<juce::Component*> (&page));
        slot = window;
        bind (page, identity);
        return window;
    }
} // namespace

AutoSetupWindow* launchAutoSetup (DeviceRoot& page, ref::Identity& caption, juce::Button* autoSetupButton)
{
    // A page that is not a MeasurementHost gets no wizard.
    auto* host = dynamic_cast<MeasurementHost*> (&page);
    if (host == nullptr)
        return nullptr;
    auto& slot = host->getMeasurementWindows().autoSetupWindow;

    // A wizard still open leaves measurement mode before the new one enters it.
    slot.reset();
    auto session = std::make_unique<MeasurementSession> (*host, kAutoSetupOverlay);
    // Turned off without notification, so no click handler runs again.
    if (autoSetupButton != nullptr)
        autoSetupButton->setToggleState (false, juce::dontSendNotification);

    auto frame = std::make_unique<AutoSetupBaseComponent> (page, &caption);
    frame->setSize (windowWidth, windowHeight);
    frame->switchToCurrentView();
    if (! session->enteredMeasurementMode())
        wizard::showWarning (frame->informationBar, interfaceDidNotAnswerText());

    auto& identity = *frame;
    // Guarded pointer, since the frame may be gone by the time the enter goes out.
    const juce::Component::SafePointer<AutoSetupBaseComponent> shownFrame (frame.get());
    auto* window = new AutoSetupWindow (page, std::move (frame), std::move (session));
    // The warning goes once the enter that waited has reached the interface.
    window->onceEntered (
        [shownFrame]
        {
            // Clears only its own warning; any other notice in the bar stays.
            if (auto* f = shownFrame.getComponent();
                f != nullptr && f->informationBar.messageLabel.getText() == interfaceDidNotAnswerText())
                wizard::clearNotice (f->informationBar);
        });
    slot = window;
    bind (page, identity);
    return window;
}

AutoGainWindow* launchAutoGain (DeviceRoot& page, ref::Identity& strip)
{
    auto* host = dynamic_cast<MeasurementHost*> (&page);
    if (host == nullptr)
        return nullptr;

    // The content's end callback is built before the window exists, so it shares this holder,
    // which is filled once the popup opens.
    auto window = std::make_shared<WindowRef>();
    auto content = std::make_unique<AutoGainComponent> ([window] { endMeasurementOf (*window); });
    auto* opened =
        openPopup<AutoGainWindow, AutoGainMainComponent> (page, *host, host->getMeasurementWindows().autoGainWindow,
                                                          strip, std::move (content), kAutoGainOverlay, "Autogain");
    *window = opened;
    return opened;
}

DenoiseWindow* launchDenoise (DeviceRoot& page, ref::Identity& strip, juce::Button& denoiseSwitch)
{
    auto* host = dynamic_cast<MeasurementHost*> (&page);
    if (host == nullptr)
        return nullptr;
    // A switch turned off opens no popup; its state is set back to off silently.
    if (! denoiseSwitch.getToggleState())
    {
        denoiseSwitch.setToggleState (false, juce::dontSendNotification);
        return nullptr;
    }

    auto window = std::make_shared<WindowRef>();
    auto content = std::make_unique<DenoiseComponent> (
        [window, shown = juce::Component::SafePointer<juce::Button> (&denoiseSwitch)] (bool succeeded)
        {
            // What the switch's property holds follows the interface, also while the Denoise a
            // failure put back still waits for it.
            if (auto* denoise = shown.getComponent())
            {
                // A bound Button that shows its property's state is left to follow the interface.
                // Any other switch is set to the result.
                auto* bound = dynamic_cast<Button*> (denoise);
                if (bound == nullptr || ! bound->showBoundState())
                    denoise->setToggleState (succeeded, juce::dontSendNotification);
            }
            // Both results leave measurement mode; the window itself may stay open a moment
            // longer.
            endMeasurementOf (*window);
        });
    auto* opened =
        openPopup<DenoiseWindow, DenoiseMainComponent> (page, *host, host->getMeasurementWindows().denoiseWindow, strip,
                                                        std::move (content), kDenoiseOverlay, "Denoise");
    *window = opened;
    return opened;
}
} // namespace sorvik::component::kordan2
