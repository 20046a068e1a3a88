#pragma once

#include "update/UpdateHost.h"

#include <juce_core/juce_core.h>

namespace SRK::Kordan2
{
class Kordan2Device;
}

namespace sorvik::component::kordan2
{
/**
    What the Kordan 2 page offers the windows and sections it opens around itself (the
    header's settings window, its sections, the power cycle window): they hold the page
    as their DeviceRoot and reach this by a down-cast. The page implements it.

    A window that can outlive the page (the power cycle window) keeps a SafePointer to
    the page's component and asks again each time, never the reference it was given.
*/
class PageServices : public update::UpdateHost
{
public:
    /** The device object the page shows. */
    virtual SRK::Kordan2::Kordan2Device* getDevice() const noexcept = 0;

    /** The device mode read when the page was built: 1 in the macOS streaming mode, else 0. */
    virtual int getDeviceMode() const noexcept = 0;

    /** The program's version text. */
    virtual juce::String getAppVersion() const = 0;

    /** The interface's firmware version ("1.12.0"); empty when it gave no information. */
    virtual juce::String getFirmwareVersion() const = 0;

    /**
        Sets the page's update-busy flag with one atomic exchange: true when it was clear,
        so that the caller now runs the one update action; false while another runs.
        UpdateHost::clearUpdateBusy releases it.
    */
    virtual bool claimUpdateBusy() noexcept = 0;
};
} // namespace sorvik::component::kordan2
