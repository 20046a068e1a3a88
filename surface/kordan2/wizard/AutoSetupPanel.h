#pragma once

#include "surface/wizard/PageBinder.h"
#include "surface/wizard/WizardPage.h"

namespace sorvik::component::kordan2
{
class AutoSetupBaseComponent;

/** What the Kordan 2 wizard sets up: the microphone input, the instrument input, or the gains of both. */
enum class AutoSetupType
{
    microphone = 0,
    instrument = 1,
    microphoneAndInstrument = 2,
};

/** The channel group the choice pages act on: the microphone for a microphone setup, else the instrument. */
juce::Identifier channelOf (AutoSetupType type);

/** The base of the Kordan 2 wizard's pages: the wizard page and the frame that built it. */
class AutoSetupPanel : public wizard::PageOf<AutoSetupBaseComponent>
{
public:
    using PageOf::PageOf;

    /** The wizard's page numbers. */
    enum Page
    {
        TypeChoice = 0,
        PhantomPowerChoice = 1,
        LowCutAfterPhantomPower = 2,
        LowCutChoice = 3,
        SoundTest = 4,
        PreampChoice = 5,
        CompressorChoice = 6,
        ExpanderChoice = 7,
        AmbientNoiseTest = 8,
        PeakwardChoice = 9,
        Confirmation = 10,
    };
};
} // namespace sorvik::component::kordan2
