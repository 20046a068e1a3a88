#pragma once

#include "surface/UpdateBusy.h"
#include "update/UpdateHost.h"
#include "update/UpdateTypes.h"

#include <juce_core/juce_core.h>

namespace SRK
{
class SorvikDevice;
}

namespace sorvik::component
{
/**
    What a device page lets its update entry points (its firmware prompt and its settings
    page) do with it; they reach it through the page's DeviceRoot. The update windows see
    the same page as their UpdateHost.
*/
class UpdatePage : public update::UpdateHost
{
public:
    /** The page's interface (not owned); null when the page has none. */
    virtual SRK::SorvikDevice* getUpdateDevice() const noexcept = 0;
    /** The page's update-busy flag; it lives in a shared pointer, so that claims may outlive the page. */
    virtual UpdateBusyFlag& getUpdateBusy() noexcept = 0;

    /** The model, as the update server is asked about it. */
    virtual update::HardwareType getHardwareType() const noexcept = 0;

    /** The program's version text, and the interface's firmware version text ("0.0.0" when unknown). */
    virtual juce::String getApplicationVersion() const = 0;
    virtual juce::String getFirmwareVersion() const = 0;

    /** Stops the interface timer, then the device thread, and returns once the thread has ended. */
    virtual void stopPolling() = 0;
    /** After an installation that left the interface as it was: the device thread, then the interface timer, run again.
     */
    virtual void resumePolling() = 0;
    /** Whether the device thread runs. */
    virtual bool isPolling() const = 0;

    void clearUpdateBusy() final { getUpdateBusy().clear(); }
    /** Stops polling and stops the host's hot-plug detector while firmware goes in. */
    void stopForInstall() final;
    /** After an installation that left the interface as it was: polls again, and the host watches the bus again. */
    void resumeAfterInstall() final;
    /** The transfer is over: the host no longer holds a quit for it. */
    void firmwareTransferOver() final;
};
} // namespace sorvik::component
