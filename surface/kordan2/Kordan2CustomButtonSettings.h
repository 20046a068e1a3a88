#pragma once

#include "surface/kordan2/Kordan2SettingsSection.h"
#include "ui/widgets/CircleRadioButton.h"

#include "device/kordan2/Kordan2Records.h"

#include <array>

namespace sorvik::component::kordan2
{
/**
    The "Custom button" section of the Kordan 2 settings window: what a short press of
    the interface's custom button does, one of eight actions, each a radio button bound
    to Main/HardwareBox/CustomButton. One write selects the clicked button and clears the
    others; an action the section does not offer leaves all eight off.
*/
class CustomSettingsComponent : public SettingsSection
{
public:
    using Action = SRK::Kordan2::APIv1::CustomButtonShortPress;
    using RadioButton = EnumCircleRadioButton<Action>;

    struct Row
    {
        juce::Label label;
        RadioButton button;
    };

    explicit CustomSettingsComponent (DeviceRoot& root);
    void resized() override;

    /** The actions of the rows, top to bottom. */
    static constexpr std::array<Action, 8> rowActions{Action::ShowApplication,
                                                      Action::ToggleMicPreampStyles,
                                                      Action::ToggleInstPreampStyles,
                                                      Action::ToggleHeadphoneSpeakers,
                                                      Action::ToggleHeadphoneMicSpeakers,
                                                      Action::DimOutputs,
                                                      Action::MonoStereoOutputs,
                                                      Action::ToggleBrightness};

    std::array<Row, 8> rows;
    /** The two lines under row 4, then the two under row 5. */
    std::array<juce::Label, 4> bullets;
};
} // namespace sorvik::component::kordan2
