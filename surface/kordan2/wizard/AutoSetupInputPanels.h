#pragma once

#include "surface/kordan2/wizard/AutoSetupChoicePanels.h"

namespace sorvik::component::kordan2
{
/**
    Page 0: what the wizard sets up. The answer becomes the wizard type; the microphone and
    instrument walks start with the channel's denoise and compressor off, the quick setup
    of both gains with all four off.
*/
class AutoSetupKordanPanel : public ChoicePanel
{
public:
    explicit AutoSetupKordanPanel (AutoSetupBaseComponent* wizard);

    void onButtonChoiceClicked (AutoSetupType type);

    using ChoicePanel::getButton;
    SorvikTextButton& getButton (AutoSetupType type) const { return getButton (static_cast<int> (type)); }

protected:
    void choose (int choice) override { onButtonChoiceClicked (static_cast<AutoSetupType> (choice)); }
};

/**
    Pages 2 and 3: the low-cut filter of the channel (the microphone for a microphone
    setup, else the instrument), with a line warning that the channel will be unmuted.
*/
class AutoSetupLowCutPanel : public ChoicePanel
{
public:
    enum ButtonChoice
    {
        LowCutOn = 0,
        LowCutOff = 1,
    };

    explicit AutoSetupLowCutPanel (AutoSetupBaseComponent* wizard);

    void onButtonChoiceClicked (ButtonChoice choice);
    void resized() override;

    const juce::Label& getWarningLabel() const noexcept { return warningLabel; }

protected:
    void choose (int choice) override { onButtonChoiceClicked (static_cast<ButtonChoice> (choice)); }

private:
    juce::Label warningLabel;
};

/** Page 5: the channel's preamp style; any choice goes on to the compressor page. */
class AutoSetupPreampPanel : public ChoicePanel
{
public:
    enum ButtonChoice
    {
        Clean = 0,
        Warm = 1,
        Vivid = 2,
    };

    explicit AutoSetupPreampPanel (AutoSetupBaseComponent* wizard);

    void onButtonChoiceClicked (ButtonChoice choice);

protected:
    void choose (int choice) override { onButtonChoiceClicked (static_cast<ButtonChoice> (choice)); }
};
} // namespace sorvik::component::kordan2
