#pragma once

#include "ui/DeviceRoot.h"
#include "ui/OwnerSafePointer.h"
#include "surface/kordan2/Kordan2SettingsComponent.h"
#include "ui/Panels.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ComboBox.h"

#include <functional>
#include <memory>

namespace sorvik::component::kordan2
{
/**
    The 773 x 50 bar across the top of the Kordan 2 page: the logo strip, the interface's
    sample rate and the settings button. The button opens the settings window, centred
    on the screen that holds the page (as its wizards), which the header owns: one at
    most, raised by a further click, deleted with the header.
    The header binds the window's page to the tree once it is built, so its controls
    show the current values at once.
*/
class MainHeaderPanel : public Panel, public DeviceRootReferrer
{
public:
    /** controlId: the page's block for the header (2300, 2400); restartOnboarding shows the tour from its start. */
    MainHeaderPanel (ControlId controlId, DeviceRoot& root, std::function<void()> restartOnboarding);
    ~MainHeaderPanel() override;

    void resized() override;

    /** Opens the settings window, or brings the open one to the front. */
    void onSettingsButtonClicked();

    /** Deletes the settings window if it is open (the page calls it first when it goes). */
    void closeSettingsWindow() { settingsWindow.reset(); }

    SettingsWindow* getSettingsWindow() const noexcept { return settingsWindow.get(); }

    ControlId controlId;
    Button settingsButton;
    std::unique_ptr<Picture> logo;
    ComboBox sampleRate;
    juce::Label caption;

private:
    OwnerSafePointer<SettingsWindow> settingsWindow;
    std::function<void()> onboardingRestarter;
};
} // namespace sorvik::component::kordan2
