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

    An enter command the interface does not take is withdrawn for a popup, which then
    starts nothing. The wizard's stays pending and goes once the interface answers, for as
    long as the wizard is open (a leave posted meanwhile replaces it); the wizard's
    measurements make sure of the mode first (ensureEntered()).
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

    /**
        Whether the interface is in measurement mode, so that a measurement may post its
        start (which would replace an enter command still pending): true once the interface
        has taken the enter command, also one that waited and went with a cycle of the
        device thread; until then each call sends it again at once. False once the session
        has ended.
    */
    bool ensureEntered();

    bool isActive() const noexcept { return ! ended; }
    /** False while the interface has not taken the enter command; the window says so. */
    bool enteredMeasurementMode() const;

private:
    MeasurementHost& host;
    const MeasurementHost::IfNotTaken ifEnterNotTaken;
    bool entered = false;
    bool ended = false;
};
} // namespace sorvik::component::kordan2
