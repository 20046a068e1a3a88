#pragma once

#include "surface/DeviceRoot.h"
#include "ui/Panels.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ComboBox.h"

#include <memory>

namespace sorvik::component::kordan2
{
/**
    The bar across the top of the Kordan 2 page: the logo, the interface's sample rate
    (bound to Main/HardwareBox/SampleRate through the page's identity) and the settings
    button.
*/
class MainHeaderPanel : public Panel, public DeviceRootReferrer
{
public:
    MainHeaderPanel (ControlId controlId, DeviceRoot& root);
    ~MainHeaderPanel() override;

    void resized() override;

    /** The settings window is not built in yet: the click opens nothing. */
    void onSettingsButtonClicked() {}

    ControlId controlId;
    Button settingsButton;
    std::unique_ptr<Picture> logo;
    ComboBox sampleRate;
    juce::Label caption;
};
} // namespace sorvik::component::kordan2
