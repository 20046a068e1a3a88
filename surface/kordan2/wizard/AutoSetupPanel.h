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
class AutoSetupPanel : public wizard::WizardPage
{
public:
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

    /** The texts come translated. */
    AutoSetupPanel (AutoSetupBaseComponent* wizard, MultiRes background, const juce::String& title,
                    const juce::String& subtitle = {});

protected:
    AutoSetupBaseComponent* const wizard; // the frame outlives its pages
};
} // namespace sorvik::component::kordan2
