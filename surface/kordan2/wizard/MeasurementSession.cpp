#include "surface/kordan2/wizard/MeasurementSession.h"

#include "device/kordan2/Kordan2Device.h"
#include "surface/kordan2/wizard/AutoSetupWindow.h"
#include "surface/kordan2/wizard/MeasurementPopups.h"

#include <spdlog/spdlog.h>

namespace sorvik::component::kordan2
{
namespace K2 = SRK::Kordan2::APIv1;

MeasurementWindows::MeasurementWindows() = default;

MeasurementWindows::~MeasurementWindows()
{
    closeAll();
}

void MeasurementWindows::closeAll()
{
    denoiseWindow.reset();
    autoGainWindow.reset();
    autoSetupWindow.reset();
}

bool sendMeasurementCommand (MeasurementHost& host, std::uint16_t command)
{
    auto* device = host.getMeasurementDevice();
    if (device == nullptr)
        return false;

    const bool wasRunning = host.pauseProcessing();
    bool sent = true;
    try
    {
        // A command posted earlier (the end of a window that went) is not overwritten: it goes first.
        if (device->triggers.copy() != K2::TriggersMessage{})
            device->tick (true);
        device->postCommand (command);
        device->tick (true);
    }
    catch (const std::exception& e)
    {
        spdlog::warn ("The interface did not take measurement command {}: {}", command, e.what());
        sent = false;
    }
    if (wasRunning)
        host.resumeProcessing();
    return sent;
}

MeasurementSession::MeasurementSession (MeasurementHost& h, InputChannelOverlayType type)
    : host (h)
{
    host.SetInputChannelsOverlay (true, type);
    entered = sendMeasurementCommand (host, K2::Command::enterMeasurementMode);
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
    host.SetInputChannelsOverlay (false, AutosetupOverlay);
    sendMeasurementCommand (host, K2::Command::leaveMeasurementMode);
}
} // namespace sorvik::component::kordan2
