#pragma once

#include "surface/SettingsPreferences.h"
#include "surface/UpdateActions.h"
#include "ui/ComponentIdentity.h"
#include "ui/DeviceRoot.h"
#include "ui/OwnerSafePointer.h"
#include "ui/Panels.h"
#include "ui/widgets/CapsuleSwitch.h"
#include "ui/widgets/ConcertinaHeader.h"
#include "ui/widgets/LinkButton.h"
#include "ui/widgets/PopupWindow.h"
#include "ui/widgets/SeparatorLine.h"
#include "ui/widgets/SorvikTextButton.h"
#include "userdata/UserSettings.h"

#include <functional>
#include <memory>

namespace sorvik::component::kordan6
{
/** The Kordan 6 "Settings" window: it owns its settings page and deletes itself when closed. */
class SettingsWindow : public PopupWindow
{
public:
    using PopupWindow::PopupWindow;
};

/**
    The content of the Kordan 6 settings window, 900 × 550 in two columns under a title.
    The right column holds the versions, "Check for updates" and "Manual update", four
    preferences (automatic updates, usage data, tooltips, restarting the tour) and four
    links; the left column two collapsible sections, the interface's general settings and
    the channel mapping, at most one of them open.

    It stands at the path HardwareBox below the page's identity, so the sections' controls
    bind inside that group; the window's opener binds it, the page binds nothing itself.
    Its update buttons work through the page's update entry points (UpdatePage, reached
    through the DeviceRoot): on a page of another kind they do nothing.
*/
class SettingsComponent_Kordan6 : public Component,
                                  public DeviceRootReferrer,
                                  public ref::ComponentIdentity<ref::Identity>,
                                  public juce::ChangeListener
{
public:
    /**
        parent: the page's identity (may be null); root: the page; onRetriggerOnboarding:
        the page's tour restart (may be empty).
    */
    SettingsComponent_Kordan6 (ref::Identity* parent, DeviceRoot& root, std::function<void()> onRetriggerOnboarding,
                               UpdateActions::Services services = UpdateActions::makeServices());
    ~SettingsComponent_Kordan6() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** A click on a section header: opens its section and closes the other, or closes it when it was open. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void onCheckForUpdatesButtonClicked();
    void onManualUpdateButtonClicked();
    void onAutoCheckForUpdatesCheckBoxClicked();
    void onSendUsageDataCheckBoxClicked();
    void onShowTooltipsCheckBoxClicked();
    /** Stores the switch; switched on, it also restarts the tour and closes the window (from the message loop). */
    void onOnboardingCheckBoxClicked();

    SeparatorLine titleSeparator{SeparatorLine::horizontal}, columnSeparator{SeparatorLine::vertical};
    juce::Label titleLabel;
    SeparatorLine updateButtonsSeparator{SeparatorLine::horizontal};
    juce::Label versionLabel, modelLabel, firmwareVersionLabel;
    SorvikTextButton checkForUpdatesButton, manualUpdateButton;
    juce::Label autoCheckForUpdatesLabel;
    CapsuleToggleButton autoCheckForUpdatesCheckBox{ref::Paths{}};
    juce::Label sendUsageDataLabel;
    LinkButton learnMoreLink;
    CapsuleToggleButton sendUsageDataCheckBox{ref::Paths{}};
    juce::Label showTooltipsLabel;
    CapsuleToggleButton showTooltipsCheckBox{ref::Paths{}};
    juce::Label onboardingLabel;
    CapsuleToggleButton onboardingCheckBox{ref::Paths{}};
    LinkButton registerLink, onlineSupportLink, fileABugLink;

    /** The section components, in the container's order: general, channel mapping, filler. */
    juce::Component* getSection (int index) const { return sections.getPanel (index); }
    ConcertinaHeader& getSectionHeader (int index) const { return *sectionHeaders[index]; }
    juce::ConcertinaPanel& getSections() noexcept { return sections; }
    UpdateActions& getActions() noexcept { return actions; }

    static constexpr int numberOfSections = 3;

private:
    std::function<void()> onRetriggerOnboarding;
    UpdateActions actions;
    juce::OwnedArray<ConcertinaHeader> sectionHeaders;
    juce::ConcertinaPanel sections;
};

/**
    Opens the settings window of a page, or brings the open one to the front: window holds
    it, and deletes it when it goes, so the window never outlives its opener (the page's
    header) or the page. header: the opener, whose parent is the page.
*/
void openSettingsWindow (OwnerSafePointer<SettingsWindow>& window, juce::Component& header, DeviceRoot& root,
                         std::function<void()> onStartOnboarding);
} // namespace sorvik::component::kordan6
