#pragma once

#include "LocalUpdateController.h"
#include "Relaunch.h"
#include "UpdateComponents.h"
#include "UpdateDialogController.h"

#include "ui/widgets/PopupWindow.h"

#include <functional>
#include <memory>

namespace sorvik::update
{
/**
    The frame of both update windows: "Software update", 420 × 190, under a title bar
    without any button, not resizable, centred on the screen and modal from the start.
    Nobody owns it: it deletes itself, from the message loop, when its controller ends.

    Nothing but the controller ends it: the window manager's close leaves it as it is.
    The shell taking modal windows away (an interface came or went) asks the controller
    to abandon the window. The dialog does so only while the page has not been stopped
    for the firmware, and otherwise stays, modal, until its own buttons end it; the local
    window closes a refusal (nothing was stopped), and otherwise starts the program
    again, as its button would: at once after the transfer, during it once it is over.

    Where the controller ends with a relaunch and the new instance does not start, the
    window stays and says so, with the command that starts the program by hand (the
    program keeps running): "Relaunch app" tries again, "Quit" ends the program.
*/
class UpdateWindow : public component::PopupWindow
{
public:
    explicit UpdateWindow (std::unique_ptr<juce::Component> content);
    ~UpdateWindow() override;

    /** What the window does after firmware went into the interface: relaunchAction() unless set otherwise. */
    std::function<Relaunch()> relaunch = [] { return relaunchAction()(); };
    /** What "Quit" does after a relaunch that failed: the application quits unless set otherwise. */
    std::function<void()> quit = [] { juce::JUCEApplicationBase::quit(); };

    /** Keeps the host that the window's controller reports to for as long as the window lives. */
    void keepHost (std::unique_ptr<UpdateHost> host) { keptHost = std::move (host); }

protected:
    /** Ends the window; with relaunching, runs relaunch first, and stays to say so where it failed. */
    void finish (bool relaunching);

    /** Lets the controller report its changes to refresh, and its end to the window. */
    template <typename Controller>
    void follow (Controller& controller, std::function<void()> refresh)
    {
        controller.onChanged = std::move (refresh);
        controller.onExit = [this] (UpdateExit e) { finish (e == UpdateExit::relaunch); };
    }

    /** Undoes follow, before the controller goes. */
    template <typename Controller>
    static void unfollow (Controller& controller)
    {
        controller.onChanged = nullptr;
        controller.onExit = nullptr;
    }

    /** Asks the controller to end the window from outside; false when it must stay. */
    virtual bool abandon() = 0;

private:
    void enterModal();
    void modalEnded();
    void showRelaunchFailed (const Relaunch& failed);

    bool relaunchFailed = false; // the window says so and takes only its own buttons

    std::unique_ptr<UpdateHost> keptHost; // goes after the controller that reports to it
};

/** The update dialog: the offer, the downloads, the installation, or the no-update message. */
class RemoteUpdateWindow : public UpdateWindow
{
public:
    /** Shows the controller's state at once and follows it. */
    explicit RemoteUpdateWindow (std::unique_ptr<UpdateDialogController> controller);
    ~RemoteUpdateWindow() override;

    UpdateDialogController& getController() const noexcept { return *controller; }
    component::BaseUpdateComponent& getContent() const noexcept { return *content; }

private:
    bool abandon() override { return controller->abandon(); }
    void refresh();

    std::unique_ptr<UpdateDialogController> controller;
    component::BaseUpdateComponent* content; // owned by the window
};

/** The installation of a firmware file the user picked. */
class LocalUpdateWindow : public UpdateWindow
{
public:
    explicit LocalUpdateWindow (std::unique_ptr<LocalUpdateController> controller);
    ~LocalUpdateWindow() override;

    LocalUpdateController& getController() const noexcept { return *controller; }
    component::UpdateComponent& getContent() const noexcept { return *content; }

private:
    bool abandon() override { return controller->abandon(); }

    std::unique_ptr<LocalUpdateController> controller;
    component::UpdateComponent* content; // owned by the window
};
} // namespace sorvik::update
