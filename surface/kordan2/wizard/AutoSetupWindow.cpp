/*
 * Implements the measurement window's hold on its session. The window owns the MeasurementSession,
 * ends it on request, and when destroyed removes its content before releasing the session. Each
 * page tick it can check whether a waiting enter command has reached the interface, and if so runs
 * a callback once.
 */
#include "surface/kordan2/wizard/AutoSetupWindow.h"

#include "surface/kordan2/wizard/AutoSetupBaseComponent.h"

namespace sorvik::component::kordan2
{
MeasurementWindow::MeasurementWindow (const juce::String& title, std::unique_ptr<juce::Component> content,
                                      bool closeButton, std::unique_ptr<MeasurementSession> s,
                                      const juce::Component* page)
    : PopupWindow (title, std::move (content), closeButton, WindowPlacement::screenCentre, Modality::none, page)
    , session (std::move (s))
{
}

MeasurementWindow::~MeasurementWindow()
{
    // The content goes first, so what it puts back as it is destroyed reaches the interface before
    // the session's release leaves measurement mode.
    clearContentComponent();
    session.reset();
}

void MeasurementWindow::endMeasurement()
{
    if (session != nullptr)
        session->end();
}

bool MeasurementWindow::ensureMeasurementMode()
{
    // A window without a session counts as not entered.
    const bool entered = session != nullptr && session->ensureEntered();
    // A failed check re-arms the watch, so a callback set by onceEntered runs once the pending
    // enter does go out. A success stops the watch.
    lookingForEntering = ! entered;
    return entered;
}

void MeasurementWindow::onceEntered (std::function<void()> entered)
{
    onEntered = std::move (entered);
    // Checks at once, so an enter already taken calls the callback without waiting for a tick.
    lookingForEntering = true;
    pageTicked();
}

void MeasurementWindow::pageTicked()
{
    // Any missing piece (no callback, no session, an inactive session, an enter not yet taken)
    // leaves the watch armed for a later tick.
    if (! lookingForEntering || ! onEntered || session == nullptr || ! session->isActive()
        || ! session->enteredMeasurementMode())
        return;
    // Cleared before the call, so later ticks do not call it again until something re-arms the
    // watch.
    lookingForEntering = false;
    onEntered();
}

AutoSetupWindow::AutoSetupWindow (DeviceRoot& page, std::unique_ptr<AutoSetupBaseComponent> frame,
                                  std::unique_ptr<MeasurementSession> session)
    : MeasurementWindow (juce::translate ("Autosetup wizard"), std::move (frame), true, std::move (session),
                         dynamic_cast<juce::Component*> (&page))
    , DeviceRootReferrer (page)
{
}

AutoSetupBaseComponent* AutoSetupWindow::getFrame() const
{
    // Null when the content is not an AutoSetupBaseComponent or has already gone.
    return dynamic_cast<AutoSetupBaseComponent*> (getContentComponent());
}
} // namespace sorvik::component::kordan2
