#pragma once

#include "surface/kordan2/wizard/AutoSetupPanel.h"
#include "surface/wizard/ChoiceLayout.h"

#include <array>

namespace sorvik::component::kordan2
{
/**
    Page 0: what the wizard sets up. The answer becomes the wizard type; the microphone and
    instrument walks start with the channel's denoise and compressor off, the quick setup
    of both gains with all four off.
*/
class AutoSetupKordanPanel : public AutoSetupPanel, public wizard::PageBinder
{
public:
    explicit AutoSetupKordanPanel (AutoSetupBaseComponent* wizard);

    void onButtonChoiceClicked (AutoSetupType type);
    void resized() override;

    SorvikTextButton& getButton (AutoSetupType type) { return *buttons[static_cast<std::size_t> (type)]; }

private:
    wizard::ChoiceDescriptions descriptions;
    std::array<std::unique_ptr<SorvikTextButton>, 3> buttons;
};

/**
    Pages 2 and 3: the low-cut filter of the channel (the microphone for a microphone
    setup, else the instrument), with a line warning that the channel will be unmuted.
*/
class AutoSetupLowCutPanel : public AutoSetupPanel, public wizard::PageBinder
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

    SorvikTextButton& getButton (ButtonChoice choice) { return *buttons[static_cast<std::size_t> (choice)]; }
    const juce::Label& getWarningLabel() const noexcept { return warningLabel; }

private:
    wizard::ChoiceDescriptions descriptions;
    std::array<std::unique_ptr<SorvikTextButton>, 2> buttons;
    juce::Label warningLabel;
};

/** Page 5: the channel's preamp style; any choice goes on to the compressor page. */
class AutoSetupPreampPanel : public AutoSetupPanel, public wizard::PageBinder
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
    void resized() override;

    SorvikTextButton& getButton (ButtonChoice choice) { return *buttons[static_cast<std::size_t> (choice)]; }

private:
    wizard::ChoiceDescriptions descriptions;
    std::array<std::unique_ptr<SorvikTextButton>, 3> buttons;
};
} // namespace sorvik::component::kordan2
