#pragma once

#include "surface/kordan6/wizard/AutoSetupPanel.h"
#include "surface/wizard/WizardFrame.h"

#include <memory>

namespace sorvik::component::kordan6
{
/**
    The Kordan 6 setup wizard of one input (1 or 2): what is plugged in, advanced or basic
    setup, the use, the low-cut filter, the gain calibration, the compressor, the expander
    with its noise calibration, and a summary. The advanced path walks 0, 1, 2, 3, 4, 5, 6,
    (7,) 8; the basic path 0, 1, 4, 8.

    Built under the input strip's identity, so its pages' paths resolve below the input's
    group (Main/Input1 or Main/Input2). Every choice is written when it is made and stays
    when the wizard closes, and a calibration under way then runs to its end in the interface.
*/
class AutoSetupBaseComponent : public wizard::WizardFrame
{
public:
    AutoSetupBaseComponent (DeviceRoot& page, ref::Identity* strip);
    ~AutoSetupBaseComponent() override;

    /** Advanced (true) or basic setup: written by page 1 only, read by the sound test and the summary. */
    bool advanced = false;

protected:
    PageView buildPage (int page) override;
};

/** The wizard of the input under the strip: 945 x 593, showing its first page. */
std::unique_ptr<AutoSetupBaseComponent> makeAutoSetupWizard (DeviceRoot& page, ref::Identity& strip);
} // namespace sorvik::component::kordan6
