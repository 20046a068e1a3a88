#pragma once

#include "surface/SettingsPreferences.h"
#include "surface/UpdateActions.h"
#include "ui/ComponentIdentity.h"
#include "ui/DeviceRoot.h"
#include "ui/Panels.h"
#include "ui/widgets/CapsuleSwitch.h"
#include "ui/widgets/ConcertinaHeader.h"
#include "ui/widgets/LinkButton.h"
#include "ui/widgets/PopupWindow.h"
#include "ui/widgets/SeparatorLine.h"
#include "ui/widgets/SorvikTextButton.h"

#include <functional>
#include <memory>

namespace sorvik::component::kordan2
{
class Kordan2Component;

/**
    The content of the Kordan 2 settings window, 900 x 550: under its title, at the left
    a concertina of the sections "Audio", "LEDs" and "Custom button" (at most one open,
    all closed at first); at the right the versions, "Check for updates" and "Manual
    update", four switches kept in the user settings, the maker's links, and "Factory
    reset" in the bottom right corner.

    Its identity is HardwareBox below the page's Main, so every bound control of the
    sections resolves below Main/HardwareBox although the window is not the page's child.

    Nothing here wipes the interface without a question: "Factory reset" asks first and
    sends the reset once, after OK. In the macOS streaming mode the question is the power
    cycle window, whose OK sends the reset and then the switch back to device mode 0,
    which the restart needs.
*/
class SettingsComponent : public Component,
                          public DeviceRootReferrer,
                          public ref::ComponentIdentity<ref::Identity>,
                          public juce::ChangeListener
{
public:
    /**
        parent: the page's identity (Main); root: the Kordan 2 page; restartOnboarding
        shows the page's tour from its first stage.
    */
    SettingsComponent (ref::Identity* parent, DeviceRoot& root, std::function<void()> restartOnboarding);
    ~SettingsComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** A section header was clicked: opens its section, or closes it when it is the open one. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // The actions ------------------------------------------------------------------------

    /** Asks the update server; the update dialog then shows what it found, also when nothing is newer. */
    void onCheckForUpdatesButtonClicked();
    /**
        Lets the user pick a firmware file, which the page's update path checks before
        anything stops, and which runs the page again when the install does not happen.
    */
    void onManualUpdateButtonClicked();
    void onAutoCheckForUpdatesCheckBoxClicked();
    void onSendUsageDataCheckBoxClicked();
    void onShowTooltipsCheckBoxClicked();
    /** Stores the switch; switched on, also shows the tour and closes the settings window (from the message loop). */
    void onOnboardingCheckBoxClicked();
    /** Asks whether to reset the interface to its factory settings; only OK sends the reset. */
    void onFactoryResetButtonClicked();

    /** The factory reset's question: with restart for the macOS streaming mode, which restarts the interface. */
    static juce::String factoryResetQuestion (bool restarts);

    /** The link targets; the host names and the address are the maker's. */
    static juce::URL learnMoreTarget();
    static juce::URL registrationTarget();
    static juce::URL supportTarget();
    static juce::URL reportTarget();

    static constexpr int headerHeight = 45;

    SeparatorLine titleLine{SeparatorLine::horizontal};
    SeparatorLine columnLine{SeparatorLine::vertical};
    juce::Label title;
    juce::OwnedArray<ConcertinaHeader> sectionHeaders;
    juce::ConcertinaPanel sections;
    SeparatorLine updateLine{SeparatorLine::horizontal};
    juce::Label applicationVersionLabel;
    juce::Label modelLabel;
    juce::Label firmwareVersionLabel;
    SorvikTextButton checkButton;
    SorvikTextButton manualUpdateButton;
    juce::Label automaticUpdateLabel;
    CapsuleToggleButton automaticUpdateSwitch;
    juce::Label usageDataLabel;
    LinkButton learnMoreLink;
    CapsuleToggleButton usageDataSwitch;
    juce::Label tooltipsLabel;
    CapsuleToggleButton tooltipsSwitch;
    juce::Label onboardingLabel;
    CapsuleToggleButton onboardingSwitch;
    LinkButton registrationLink;
    LinkButton supportLink;
    LinkButton reportLink;
    SorvikTextButton factoryResetButton;

private:
    Kordan2Component* services() const;
    juce::Label* preferenceLabel (preferences::Preference preference);
    CapsuleToggleButton* preferenceSwitch (preferences::Preference preference);
    void addSections();

    UpdateActions actions;
    std::function<void()> onboardingRestarter;
};

/** The window around the settings page: a popup titled "Settings" with a close button. */
class SettingsWindow : public PopupWindow
{
public:
    using PopupWindow::PopupWindow;
    ~SettingsWindow() override;

    SettingsComponent& getSettings() const { return *static_cast<SettingsComponent*> (getContentComponent()); }
};
} // namespace sorvik::component::kordan2
