#pragma once

#include "surface/kordan2/wizard/MeasurementHost.h"

namespace sorvik::component::kordan2
{
/**
    The interface's measurement mode for the life of one measurement window: entering it
    sends command 4 at once and shows the overlay over the input strips (the wizard's
    overlay before the command, a popup's after it); ending it hides the overlay and sends
    command 5 at once. It ends exactly once: by end() or, at the
    latest, by its destructor, whichever way the window goes.
*/
class MeasurementSession
{
public:
    MeasurementSession (MeasurementHost& host, InputChannelOverlayType type);
    ~MeasurementSession();

    MeasurementSession (const MeasurementSession&) = delete;
    MeasurementSession& operator= (const MeasurementSession&) = delete;

    /** Leaves measurement mode; later calls do nothing. */
    void end();

    bool isActive() const noexcept { return ! ended; }
    /** False when the interface did not take the enter command; the window says so. */
    bool enteredMeasurementMode() const noexcept { return entered; }

private:
    MeasurementHost& host;
    bool entered = false;
    bool ended = false;
};
} // namespace sorvik::component::kordan2
