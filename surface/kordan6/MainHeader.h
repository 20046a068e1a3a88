#pragma once

#include "app/presets/PresetsModel.h"
#include "surface/DeviceRoot.h"
#include "ui/Panels.h"
#include "ui/editors/PresetComboBox.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ComboBox.h"

#include <functional>
#include <memory>

namespace sorvik::component::kordan6
{
/**
    The top of the Kordan 6 page: the logo, the whole-device preset box, the interface's
    sample rate and the settings button.
*/
class MainHeader : public Panel, public DeviceRootReferrer
{
public:
    /** root: the page; startOnboarding: the page's tour, handed on to the settings page. */
    MainHeader (DeviceRoot& root, ControlId pageId, std::function<void()> startOnboarding);
    ~MainHeader() override;

    void resized() override;

    /** Opens the settings window. */
    void onSettingsButtonClicked();

    PresetComboBox& getPresetComboBox() noexcept { return presetComboBox; }

private:
    std::unique_ptr<juce::Drawable> logo;
    presets::PresetsModel presetsModel;
    juce::Label presetLabel;
    PresetComboBox presetComboBox;
    juce::Label sampleRateLabel;
    ComboBox sampleRateComboBox;
    Button settingsButton;
    std::function<void()> onStartOnboarding;
};
} // namespace sorvik::component::kordan6
