/*
 * Builds the frames of the two update windows and ties each one to its controller. The helpers
 * pick the content component for the controller's state and wire its buttons to the controller;
 * follow() then sends the controller's changes to a redraw and its exit to finish(). The window
 * enters its modal state again whenever it ends, unless the controller agrees to abandon it. A
 * failed relaunch makes the window answer its buttons itself. Each destructor unhooks the
 * controller's callbacks before releasing the controller.
 */
#include "UpdateWindows.h"

#include <utility>

namespace sorvik::update
{
namespace
{
    using component::BaseUpdateComponent;
    using component::UpdateComponent;
    using component::UpdateComponentNoUpdates;

    std::unique_ptr<juce::Component> dialogContent (UpdateDialogController& controller)
    {
        // The no-update state gets the component with only a standard button; every other state
        // gets the full component, which also has a cancel button.
        if (controller.getState() == eUpdateState::noUpdate)
        {
            auto content = std::make_unique<UpdateComponentNoUpdates>();
            content->show (controller.getView());
            content->onStandardButton = [&controller] { controller.pressStandardButton(); };
            return content;
        }
        auto content = std::make_unique<UpdateComponent>();
        content->show (controller.getView());
        content->onStandardButton = [&controller] { controller.pressStandardButton(); };
        content->onCancelButton = [&controller] { controller.pressCancelButton(); };
        return content;
    }

    std::unique_ptr<juce::Component> localContent (LocalUpdateController& controller)
    {
        auto content = std::make_unique<UpdateComponent> (UpdateComponent::Window::local);
        content->show (controller.getView());
        content->onStandardButton = [&controller] { controller.pressButton(); };
        return content;
    }
} // namespace

UpdateWindow::UpdateWindow (std::unique_ptr<juce::Component> content)
    : PopupWindow (juce::translate ("Software update"), std::move (content), false,
                   component::WindowPlacement::screenCentre, component::Modality::modal)
{
    enterModal();
}

UpdateWindow::~UpdateWindow() = default;

void UpdateWindow::enterModal()
{
    // The callback holds a SafePointer, so a modal end that arrives after the window was deleted
    // does nothing.
    enterModalState (true,
                     juce::ModalCallbackFunction::create (
                         [window = SafePointer<UpdateWindow> (this)] (int)
                         {
                             if (auto* w = window.getComponent())
                                 w->modalEnded();
                         }),
                     false);
}

void UpdateWindow::modalEnded()
{
    if (isDismissed())
        return;
    // After a failed relaunch the controller has ended, so the window stays modal; otherwise it
    // stays whenever abandon() refuses.
    if (relaunchFailed || ! abandon())
        enterModal();
}

void UpdateWindow::finish (bool relaunching)
{
    // A relaunch that did not start keeps the window open with the failure view; a relaunch exit
    // with no relaunch function set simply dismisses.
    if (relaunching && relaunch)
        if (const auto relaunched = relaunch(); ! relaunched.started())
        {
            showRelaunchFailed (relaunched);
            return;
        }
    dismiss();
}

void UpdateWindow::showRelaunchFailed (const Relaunch& failed)
{
    // The controller has ended: from here on the window answers its buttons itself.
    auto* content = dynamic_cast<UpdateComponent*> (getContentComponent());
    // Without an UpdateComponent there are no buttons to take over, so the window just goes.
    if (content == nullptr)
    {
        dismiss();
        return;
    }
    // Set once: a retry that fails again runs inside onStandardButton, which must not be replaced then.
    if (! std::exchange (relaunchFailed, true))
    {
        content->onStandardButton = [this] { finish (true); };
        content->onCancelButton = [this]
        {
            dismiss();
            if (quit)
                quit();
        };
    }
    content->show (relaunchFailedView (failed.reason(), failed.command));
}

RemoteUpdateWindow::RemoteUpdateWindow (std::unique_ptr<UpdateDialogController> c)
    : UpdateWindow (dialogContent (*c))
    , controller (std::move (c))
    , content (dynamic_cast<BaseUpdateComponent*> (getContentComponent()))
{
    follow (*controller, [this] { refresh(); });
}

RemoteUpdateWindow::~RemoteUpdateWindow()
{
    unfollow (*controller);
    controller.reset(); // before the content it drew on
}

void RemoteUpdateWindow::refresh()
{
    // The content was built by dialogContent from the state, and the cast that matches it decides
    // which show() is called.
    if (auto* updates = dynamic_cast<UpdateComponent*> (content))
        updates->show (controller->getView());
    else if (auto* none = dynamic_cast<UpdateComponentNoUpdates*> (content))
        none->show (controller->getView());
}

LocalUpdateWindow::LocalUpdateWindow (std::unique_ptr<LocalUpdateController> c)
    : UpdateWindow (localContent (*c))
    , controller (std::move (c))
    , content (dynamic_cast<UpdateComponent*> (getContentComponent()))
{
    follow (*controller, [this] { content->show (controller->getView()); });
}

LocalUpdateWindow::~LocalUpdateWindow()
{
    unfollow (*controller);
    controller.reset();
}
} // namespace sorvik::update
