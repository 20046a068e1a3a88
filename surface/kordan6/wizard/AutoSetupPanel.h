#pragma once

#include "surface/wizard/PageBinder.h"
#include "surface/wizard/WizardPage.h"

namespace sorvik::component::kordan6
{
class AutoSetupBaseComponent;

/** The base of the Kordan 6 wizard's pages: the wizard page and the frame that built it. */
class AutoSetupPanel : public wizard::PageOf<AutoSetupBaseComponent>
{
public:
    using PageOf::PageOf;

    /** The wizard's page numbers. */
    enum Page
    {
        InputTypeChoice = 0,
        AdvancedOrBasicChoice = 1,
        UseChoice = 2,
        LowCutChoice = 3,
        SoundTest = 4,
        CompressorChoice = 5,
        ExpanderChoice = 6,
        AmbientNoiseTest = 7,
        Confirmation = 8,
    };
};
} // namespace sorvik::component::kordan6
