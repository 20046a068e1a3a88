#pragma once

#include "surface/kordan6/wizard/AutoSetupPanel.h"
#include "surface/wizard/ChoicePage.h"

#include <memory>
#include <vector>

namespace sorvik::component::kordan6
{
/** A page of options of the Kordan 6 wizard. */
using ChoicePanel = wizard::ChoicePage<AutoSetupPanel>;

/** A page of options of the Kordan 6 wizard, named by the values of Option. */
template <typename Option>
using NamedChoicePanel = wizard::NamedChoicePage<AutoSetupPanel, Option>;

/** What can be plugged into the input, in the order of page 0's buttons. */
enum ConnectedInput
{
    CondenserMicrophone = 0,
    DynamicMicrophone = 1,
    LineInput = 2,
};

/** Page 0: what is plugged in. A condenser microphone switches +48V on, the others switch it off. */
class AutoSetupKordanPanel : public NamedChoicePanel<ConnectedInput>
{
public:
    using enum ConnectedInput;

    explicit AutoSetupKordanPanel (AutoSetupBaseComponent* wizard);
    void onButtonChoiceClicked (ButtonChoice choice) override;
};

/**
    Page 1: which settings to optimise, shown as a comparison table. "Advanced" goes on
    through the use and the low-cut filter; "Basic" goes straight to the sound test.
*/
class AutoSetupAdvancedOrBasicPanel : public AutoSetupPanel
{
public:
    explicit AutoSetupAdvancedOrBasicPanel (AutoSetupBaseComponent* wizard);
    ~AutoSetupAdvancedOrBasicPanel() override;

    void resized() override;

    void onAdvancedButtonClicked();
    void onBasicButtonClicked();

    SorvikTextButton& getAdvancedButton() const noexcept { return *advancedButton; }
    SorvikTextButton& getBasicButton() const noexcept { return *basicButton; }
    /** The labels in the order they are declared (the attention line last). */
    std::vector<juce::Label*> getLabels();

private:
    Label gainLabel, lowCutLabel, expanderLabel, expanderNote, compressorLabel, compressorNote, durationLabel,
        advancedDuration, basicDuration;
    std::unique_ptr<SorvikTextButton> advancedButton, basicButton;
    Label attentionLine;
};

/** Page 2: what the input is for (sing, talk or play); the answer is not kept, any goes on to the low-cut page. */
class AutoSetupSingOrTalkPanel : public ChoicePanel
{
public:
    explicit AutoSetupSingOrTalkPanel (AutoSetupBaseComponent* wizard);

protected:
    void choose (int choice) override;
};

/** Page 3: the input's low-cut filter on or off; either goes on to the sound test. */
class AutoSetupLowCutPanel : public NamedChoicePanel<wizard::LowCut>
{
public:
    using enum wizard::LowCut;

    explicit AutoSetupLowCutPanel (AutoSetupBaseComponent* wizard);
    void onButtonChoiceClicked (ButtonChoice choice) override;
};
} // namespace sorvik::component::kordan6
