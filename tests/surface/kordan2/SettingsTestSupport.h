#pragma once

#include "Kordan2Rig.h"

#include "surface/kordan2/Kordan2SettingsComponent.h"

#include "app/userdata/UserSettings.h"

namespace sorvik::test
{
/** Update windows that only record what they were asked to open. */
struct RecordingUpdateWindows : component::UpdateWindows
{
    void showUpdateDialog (SRK::SorvikDevice* device, update::UpdateHost&,
                           update::UpdateDialogController::Offer offer) override
    {
        dialogs.push_back ({device, offer.target});
    }
    void installFirmwareFile (SRK::SorvikDevice* device, update::UpdateHost& host, const juce::File& file) override
    {
        host.stopForInstall();
        installs.push_back ({device, file});
    }

    std::vector<std::pair<SRK::SorvikDevice*, update::eUpdateTarget>> dialogs;
    std::vector<std::pair<SRK::SorvikDevice*, juce::File>> installs;
};

/**
    A test of the settings window over the stand-in page, with the four preference keys
    absent from the settings at the start.
*/
class SettingsWindowTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        for (const auto& key : keys())
            general.removeValue (key);
    }

    void TearDown() override
    {
        // As on the page: the windows go before the page and its tree.
        closeModalWindows();
        for (auto& window : windows)
            delete window.getComponent();
        pumpFor (10);
        page.reset();
        k2.reset();
        ShellTest::TearDown();
    }

    /** The emulated interface in a device mode and the page over it, for the whole test. */
    StandInPage& makePage (int deviceMode = 0)
    {
        k2 = std::make_unique<EmulatedKordan2> (deviceMode);
        page = std::make_unique<StandInPage> (k2->device.get());
        return *page;
    }

    static std::vector<juce::String> keys()
    {
        return {settings::k_automaticUpdates, settings::k_dataAnalytics, settings::k_showTooltips,
                settings::k_onboardingDidNotRunYet};
    }

    /** The settings window as the header opens it: built, shown, then bound to the page's tree. */
    component::kordan2::SettingsComponent& openSettings (StandInPage& page, std::function<void()> restarter = {})
    {
        auto content = std::make_unique<component::kordan2::SettingsComponent> (&page, page, std::move (restarter));
        auto* window = new component::kordan2::SettingsWindow ("Settings", std::move (content), true);
        windows.emplace_back (window);
        auto& settingsPage = window->getSettings();
        tree::bindPropertiesToComponents (&settingsPage, page.getTreeData().root.get());
        return settingsPage;
    }

    /** The stored text of a preference, or "absent". */
    juce::String stored (const juce::String& key) const
    {
        auto* file = settings::UserSettings::getInstance()->getUserSettings();
        const auto full = general.getFullName (key);
        return file->containsKey (full) ? file->getValue (full) : juce::String ("absent");
    }

    settings::UserKey general{settings::k_general};
    std::unique_ptr<EmulatedKordan2> k2;
    std::unique_ptr<StandInPage> page;
    std::vector<juce::Component::SafePointer<component::kordan2::SettingsWindow>> windows;
};
} // namespace sorvik::test
