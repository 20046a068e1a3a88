#pragma once

#include "surface/kordan2/wizard/AutoSetupChoicePanels.h"

namespace sorvik::component::kordan2
{
/**
    Page 0: what the wizard sets up. The answer becomes the wizard type; the microphone and
    instrument walks start with the channel's denoise and compressor off, the quick setup
    of both gains with all four off.
*/
class AutoSetupKordanPanel : public NamedChoicePanel<AutoSetupType>
{
public:
    explicit AutoSetupKordanPanel (AutoSetupBaseComponent* wizard);

    void onButtonChoiceClicked (AutoSetupType type) override;
};

/**
    Pages 2 and 3: the low-cut filter of the channel (the microphone for a microphone
    setup, else the instrument), with a line warning that the channel will be unmuted.
*/
class AutoSetupLowCutPanel : public NamedChoicePanel<wizard::LowCut>
{
public:
    using enum wizard::LowCut;

    explicit AutoSetupLowCutPanel (AutoSetupBaseComponent* wizard);

    void onButtonChoiceClicked (ButtonChoice choice) override;
    void resized() override;

    const juce::Label& getWarningLabel() const noexcept { return warningLabel; }

private:
    juce::Label warningLabel;
};

/** The preamp styles, in the order of their buttons. */
enum class PreampStyle
{
    Clean = 0,
    Warm = 1,
    Vivid = 2,
};

/** Page 5: the channel's preamp style; any choice goes on to the compressor page. */
class AutoSetupPreampPanel : public NamedChoicePanel<PreampStyle>
{
public:
    using enum PreampStyle;

    explicit AutoSetupPreampPanel (AutoSetupBaseComponent* wizard);

    void onButtonChoiceClicked (ButtonChoice choice) override;
};
} // namespace sorvik::component::kordan2
