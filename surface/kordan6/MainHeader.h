#pragma once

#include "surface/kordan6/SettingsPage.h"
#include "ui/DeviceRoot.h"
#include "ui/OwnerSafePointer.h"
#include "ui/Panels.h"
#include "ui/editors/PresetComboBox.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ComboBox.h"
#include "userdata/presets/PresetsModel.h"

#include <functional>
#include <memory>

namespace sorvik::component::kordan6
{
/**
    The top of the Kordan 6 page: the logo, the whole-device preset box, the interface's
    sample rate and the settings button. The settings window it opens goes when the
    header goes (with its page), if the user has not closed it before.
*/
class MainHeader : public Panel, public DeviceRootReferrer
{
public:
    /** root: the page; startOnboarding: the page's tour, handed on to the settings page. */
    MainHeader (DeviceRoot& root, ControlId pageId, std::function<void()> startOnboarding);
    ~MainHeader() override;

    void resized() override;

    /** Opens the settings window, or brings the open one to the front. */
    void onSettingsButtonClicked();

    PresetComboBox& getPresetComboBox() noexcept { return presetComboBox; }
    Button& getSettingsButton() noexcept { return settingsButton; }
    SettingsWindow* getSettingsWindow() const noexcept { return settingsWindow.get(); }
    void closeSettingsWindow() { settingsWindow.reset(); }

private:
    std::unique_ptr<juce::Drawable> logo;
    presets::PresetsModel presetsModel;
    juce::Label presetLabel;
    PresetComboBox presetComboBox;
    juce::Label sampleRateLabel;
    ComboBox sampleRateComboBox;
    Button settingsButton;
    std::function<void()> onStartOnboarding;
    OwnerSafePointer<SettingsWindow> settingsWindow;
};
} // namespace sorvik::component::kordan6
