#include "surface/kordan2/wizard/MeasurementSession.h"

#include "device/kordan2/Kordan2Records.h"
#include "surface/kordan2/wizard/AutoSetupWindow.h"
#include "surface/kordan2/wizard/MeasurementPopups.h"

#include <initializer_list>

namespace sorvik::component::kordan2
{
namespace K2 = SRK::Kordan2::APIv1;

MeasurementWindows::MeasurementWindows() = default;

MeasurementWindows::~MeasurementWindows()
{
    closeAll();
}

void MeasurementWindows::pageTicked()
{
    for (auto* window : std::initializer_list<MeasurementWindow*>{autoSetupWindow.get(), autoGainWindow.get(),
                                                                  denoiseWindow.get()})
        if (window != nullptr)
            window->pageTicked();
}

void MeasurementWindows::closeAll()
{
    denoiseWindow.reset();
    autoGainWindow.reset();
    autoSetupWindow.reset();
}

MeasurementSession::MeasurementSession (MeasurementHost& h, InputChannelOverlayType type)
    : host (h)
    , ifEnterNotTaken (type == kAutoSetupOverlay ? MeasurementHost::IfNotTaken::keepPending
                                                 : MeasurementHost::IfNotTaken::withdraw)
{
    // An enter not taken, the window says so. A popup then starts nothing, and measurement
    // mode must not come later by itself; the wizard stays usable, and its measurements
    // make sure of the mode before they start.
    // The wizard covers the inputs first; a popup enters measurement mode first.
    const bool wizard = type == kAutoSetupOverlay;
    if (wizard)
        host.SetInputChannelsOverlay (true, type);
    entered = host.sendCommandNow (K2::Command::enterMeasurementMode, ifEnterNotTaken);
    if (! wizard)
        host.SetInputChannelsOverlay (true, type);
}

bool MeasurementSession::ensureEntered()
{
    // An enter that waited and went with a device cycle since needs no second one; one that
    // still waits goes with this send, once.
    entered = enteredMeasurementMode();
    if (! entered && ! ended)
        entered = host.sendCommandNow (K2::Command::enterMeasurementMode, ifEnterNotTaken);
    return entered && ! ended;
}

bool MeasurementSession::enteredMeasurementMode() const
{
    return entered
           || (ifEnterNotTaken == MeasurementHost::IfNotTaken::keepPending && ! ended
               && host.pendingCommandWentOut (K2::Command::enterMeasurementMode));
}

MeasurementSession::~MeasurementSession()
{
    end();
}

void MeasurementSession::end()
{
    if (ended)
        return;
    ended = true;
    host.SetInputChannelsOverlay (false, kAutoSetupOverlay);
    // Nobody is told when the interface does not take it: it goes as soon as the interface answers again.
    host.sendCommandNow (K2::Command::leaveMeasurementMode, MeasurementHost::IfNotTaken::keepPending);
}
} // namespace sorvik::component::kordan2
