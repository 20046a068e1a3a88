#pragma once

#include "surface/kordan2/wizard/AutoSetupPanel.h"
#include "surface/wizard/WizardFrame.h"

namespace sorvik::component::kordan2
{
/**
    The Kordan 2 setup wizard: input type, +48V, low-cut, the sound test that sets the
    gain, preamp style, compressor, denoise with its ambient-noise test, peakward, and a
    summary. The microphone walks 0, 1, 2, 4, 5, 6, 7, (8,) 9, 10; the instrument 0, 3, 4,
    5, 6, 7, (8,) 9, 10; both inputs together 0, 4, 10.

    Built under the inputs caption's identity, so its pages' paths resolve below Main.
*/
class AutoSetupBaseComponent : public wizard::WizardFrame
{
public:
    AutoSetupBaseComponent (DeviceRoot& page, ref::Identity* caption);
    ~AutoSetupBaseComponent() override;

    /** Written by the type page; the other pages read it. */
    AutoSetupType wizardType = AutoSetupType::microphone;

    /**
        Whether a measurement page may post its start: the window that holds the wizard
        makes sure that the interface is in measurement mode (false when it could not). A
        frame in no measurement window has no mode to enter: true.
    */
    bool ensureMeasurementMode();

protected:
    PageView buildPage (int page) override;
};
} // namespace sorvik::component::kordan2
