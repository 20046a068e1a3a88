#pragma once

#include "surface/kordan2/wizard/MeasurementSession.h"
#include "ui/DeviceRoot.h"
#include "ui/widgets/PopupWindow.h"

#include <functional>
#include <memory>

namespace sorvik::component::kordan2
{
class AutoSetupBaseComponent;

/**
    A window in which the interface measures: it opens centred on the screen of the page
    it is opened from, holds the measurement session that the launch opened, and ends it
    when the window goes, whichever way (its own button, the page replacing or deleting
    it), after its content has gone, so that what the content puts back reaches the
    interface with the leave command.
*/
class MeasurementWindow : public PopupWindow
{
public:
    MeasurementWindow (const juce::String& title, std::unique_ptr<juce::Component> content, bool closeButton,
                       std::unique_ptr<MeasurementSession> session, const juce::Component* page);
    ~MeasurementWindow() override;

    /** Leaves measurement mode now (the window may stay a moment longer). */
    void endMeasurement();

    /** Whether the interface is in measurement mode for a measurement to start (MeasurementSession::ensureEntered). */
    bool ensureMeasurementMode();

    bool isMeasurementActive() const noexcept { return session != nullptr && session->isActive(); }

    /**
        Calls entered once the interface has taken the enter command that waited for it (the
        wizard takes its warning away), looking at each tick of the page (pageTicked()); again
        after every ensureMeasurementMode() that found it not taken.
    */
    void onceEntered (std::function<void()> entered);

    /** The page's tick: a window whose enter command waits looks whether it went. */
    void pageTicked();

private:
    std::unique_ptr<MeasurementSession> session;
    std::function<void()> onEntered;
    bool lookingForEntering = false;
};

/** The setup wizard's window: "Autosetup wizard", with a close button. */
class AutoSetupWindow : public MeasurementWindow, public DeviceRootReferrer
{
public:
    AutoSetupWindow (DeviceRoot& page, std::unique_ptr<AutoSetupBaseComponent> frame,
                     std::unique_ptr<MeasurementSession> session);

    AutoSetupBaseComponent* getFrame() const;
};

/** The automatic-gain popup's window: "Autogain", no title-bar button. */
class AutoGainWindow : public MeasurementWindow
{
public:
    using MeasurementWindow::MeasurementWindow;
};

/** The denoise popup's window: "Denoise", no title-bar button. */
class DenoiseWindow : public MeasurementWindow
{
public:
    using MeasurementWindow::MeasurementWindow;
};
} // namespace sorvik::component::kordan2
