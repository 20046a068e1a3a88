#pragma once

#include "ui/OwnerSafePointer.h"

#include <cstdint>

namespace sorvik::component::kordan2
{
class AutoSetupWindow;
class AutoGainWindow;
class DenoiseWindow;
class MeasurementWindows;

/** Which measurement the overlay over the input strips names. */
enum InputChannelOverlayType
{
    kAutoGainOverlay = 0,
    kDenoiseOverlay = 1,
    kAutoSetupOverlay = 2,
};

/**
    What the measurement windows need of the Kordan 2 page: a one-shot command sent to the
    interface at once, the overlay over the input strips, and the three window slots. The
    page implements it and is also the DeviceRoot the windows are built with.
*/
class MeasurementHost
{
public:
    /** What becomes of a command that sendCommandNow() could not get to the interface. */
    enum class IfNotTaken
    {
        withdraw,   // the caller tells the user that it failed and gives up: it is never sent
        keepPending // it goes with the device thread's next cycle that gets through
    };

    /**
        Sends a one-shot command to the interface at once, from the message thread, while
        the page's device thread is paused (another command still pending goes out first, so
        that this one does not replace it; the same command still pending goes with this
        send, once); the page's processing runs again as it ran before.
        Returns false when the interface did not take it.
    */
    virtual bool sendCommandNow (std::uint16_t command, IfNotTaken ifNotTaken) = 0;

    /**
        Whether the command that the last sendCommandNow() of it left pending has reached the
        interface since, with a cycle of the device thread. False where the page cannot tell.
    */
    virtual bool pendingCommandWentOut (std::uint16_t /*command*/) { return false; }

    /** Shows the overlay with the type's text (true), or hides it; "Autosetup" is enabled exactly when hidden. */
    virtual void SetInputChannelsOverlay (bool show, InputChannelOverlayType type) = 0;

    virtual MeasurementWindows& getMeasurementWindows() = 0;

protected:
    ~MeasurementHost() = default;
};

/**
    The page's slots for its measurement windows: the setup wizard and the two popups,
    one of each kind. A new window in a slot replaces the one held there. closeAll(), and
    the destructor, close the windows still open (denoise, automatic gain, wizard), which
    end their measurements through the page: the page closes them first thing in its
    destructor, while its device, its thread and its overlay are still there.
*/
class MeasurementWindows
{
public:
    MeasurementWindows();
    ~MeasurementWindows();

    MeasurementWindows (const MeasurementWindows&) = delete;
    MeasurementWindows& operator= (const MeasurementWindows&) = delete;

    /** Closes every window still open. */
    void closeAll();

    /** The page's tick, passed on to the windows open. */
    void pageTicked();

    OwnerSafePointer<AutoSetupWindow> autoSetupWindow;
    OwnerSafePointer<AutoGainWindow> autoGainWindow;
    OwnerSafePointer<DenoiseWindow> denoiseWindow;
};
} // namespace sorvik::component::kordan2
