#pragma once

#include "surface/kordan2/wizard/AutoSetupPanel.h"
#include "surface/wizard/ChoicePage.h"

namespace sorvik::component::kordan2
{
/** A page of options of the Kordan 2 wizard. */
using ChoicePanel = wizard::ChoicePage<AutoSetupPanel>;

/** A page of options of the Kordan 2 wizard, named by the values of Option. */
template <typename Option>
using NamedChoicePanel = wizard::NamedChoicePage<AutoSetupPanel, Option>;

/**
    A yes-or-no page of the wizard: a question, an ON button on the left and an OFF button
    on the right, each with a short description under its half. A click writes the switch
    of the channel (true for ON, false for OFF) and moves the wizard on; the page shows no
    earlier choice and follows no later change.
*/
class OnOffChoicePanel : public NamedChoicePanel<wizard::OnOff>
{
public:
    using enum wizard::OnOff;

    void onButtonChoiceClicked (ButtonChoice choice) override;

protected:
    /**
        design: the page in two halves, ON first. property: the switch the choice writes, of
        the microphone when microphoneOnly, else of the channel of the wizard type.
    */
    OnOffChoicePanel (AutoSetupBaseComponent* wizard, const Design& design, const juce::Identifier& property,
                      bool microphoneOnly, ref::Paths paths);

    /** The channel group the switch belongs to, by the wizard type at this moment. */
    juce::Identifier channel() const;

    /** The page that follows the choice (the page is deleted by the move). */
    virtual void moveOn (ButtonChoice choice) = 0;

private:
    const juce::Identifier property;
    const bool microphoneOnly;
};

/** Page 1: +48V on the microphone input; either choice goes on to the low-cut page. */
class AutoSetupPhantomPowerSelectPanel : public OnOffChoicePanel
{
public:
    AutoSetupPhantomPowerSelectPanel (AutoSetupBaseComponent* wizard, ref::Paths paths);

protected:
    void moveOn (ButtonChoice) override;
};

/** Page 6: the compressor of the channel; either choice goes on to the denoise page. */
class AutoSetupCompressorPanel : public OnOffChoicePanel
{
public:
    explicit AutoSetupCompressorPanel (AutoSetupBaseComponent* wizard);

protected:
    void moveOn (ButtonChoice) override;
};

/** Page 7: noise reduction of the channel; ON goes on to the ambient-noise test, OFF skips it. */
class AutoSetupExpanderPanel : public OnOffChoicePanel
{
public:
    explicit AutoSetupExpanderPanel (AutoSetupBaseComponent* wizard);

protected:
    void moveOn (ButtonChoice choice) override;
};

/** Page 9: the peakward of the channel; either choice goes on to the summary. */
class AutoSetupPeakwardPanel : public OnOffChoicePanel
{
public:
    explicit AutoSetupPeakwardPanel (AutoSetupBaseComponent* wizard);

protected:
    void moveOn (ButtonChoice) override;
};
} // namespace sorvik::component::kordan2
