#pragma once

#include "surface/OwnerSafePointer.h"

#include <cstdint>

namespace SRK::Kordan2
{
class Kordan2Device;
}

namespace sorvik::component::kordan2
{
class AutoSetupWindow;
class AutoGainWindow;
class DenoiseWindow;
class MeasurementWindows;

/** Which measurement the overlay over the input strips names. */
enum InputChannelOverlayType
{
    AutogainOverlay = 0,
    DenoiseOverlay = 1,
    AutosetupOverlay = 2,
};

/**
    What the measurement windows need of the Kordan 2 page: its device, a way to pause and
    resume its processing around a command sent from the message thread, the overlay over
    the input strips, and the three window slots. The page implements it and is also the
    DeviceRoot the windows are built with.
*/
class MeasurementHost
{
public:
    /** The page's device; null when it has none. */
    virtual SRK::Kordan2::Kordan2Device* getMeasurementDevice() = 0;

    /**
        Stops the interface timer and then the device thread (a cycle in progress ends
        first); returns whether they were running.
    */
    virtual bool pauseProcessing() = 0;

    /** Starts the device thread again, then the 20 ms interface timer. */
    virtual void resumeProcessing() = 0;

    /** Shows the overlay with the type's text (true), or hides it; the "Autosetup" button is enabled exactly when
     * hidden. */
    virtual void SetInputChannelsOverlay (bool show, InputChannelOverlayType type) = 0;

    virtual MeasurementWindows& getMeasurementWindows() = 0;

protected:
    ~MeasurementHost() = default;
};

/**
    The page's slots for its measurement windows: the setup wizard and the two popups,
    one of each kind. A new window in a slot replaces the one held there. Its destructor
    closes the windows still open (denoise, automatic gain, wizard), which end their
    measurements through the page: the page declares it as its last member, so that it
    goes first, while the device, the thread and the overlay are still there.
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

    OwnerSafePointer<AutoSetupWindow> autoSetupWindow;
    OwnerSafePointer<AutoGainWindow> autoGainWindow;
    OwnerSafePointer<DenoiseWindow> denoiseWindow;
};

/**
    Sends a one-shot command to the interface at once, from the message thread: the page's
    processing is paused, a command still pending goes out first, then this one, each by
    one tick of the device; processing runs again as it ran before. Returns false, with a
    logged warning, when the interface did not take it: the command then stays pending
    and the device thread sends it as soon as the interface answers again.
*/
bool sendMeasurementCommand (MeasurementHost& host, std::uint16_t command);
} // namespace sorvik::component::kordan2
