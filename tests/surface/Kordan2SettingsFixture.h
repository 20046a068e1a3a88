#pragma once

#include "Kordan2PageFixture.h"

#include "app/ShellSupport.h"
#include "surface/kordan2/Kordan2SettingsComponent.h"
#include "surface/kordan2/MainHeaderPanel.h"

namespace kordan2_testing
{
using sorvik::component::kordan2::SettingsComponent;
using sorvik::component::kordan2::SettingsWindow;
using sorvik::test::findWindow;
using sorvik::test::pumpFor;
using sorvik::test::pumpUntil;
namespace Command = K2::Command;
namespace id = sorvik::id;

/** Clicks the button of that text in the open alert window; false when none is open. */
inline bool answerAlert (const juce::String& buttonText)
{
    auto* alert = findWindow<juce::AlertWindow>();
    if (alert == nullptr)
        return false;
    alert->triggerButtonClick (buttonText);
    return true;
}

/** A Kordan 2 page as in the page's tests, with the four preferences absent from the settings at first. */
struct Kordan2Settings : Kordan2Page
{
    Kordan2Settings()
    {
        for (const auto& key : keys())
            general.removeValue (key);
        general.setValue (sorvik::settings::k_onboardingDidNotRunYet, false); // the tour would cover the page
    }

    ~Kordan2Settings() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pumpFor (30);
    }

    static std::vector<juce::String> keys()
    {
        return {sorvik::settings::k_automaticUpdates, sorvik::settings::k_dataAnalytics,
                sorvik::settings::k_showTooltips, sorvik::settings::k_onboardingDidNotRunYet};
    }

    /** The page in a device mode (product id 4 or 2), its processing in the test's hands. */
    Kordan2Component& buildInMode (int mode)
    {
        auto info = kordan2Info();
        info.productId = mode == 1 ? 2 : 4;
        auto& p = build (info);
        takeOver();
        return p;
    }

    /** The settings window as the header's button opens it. */
    SettingsComponent& openSettings()
    {
        page->mainHeader.onSettingsButtonClicked();
        return page->mainHeader.getSettingsWindow()->getSettings();
    }

    /** The stored text of a preference, or "absent". */
    juce::String stored (const juce::String& key) const
    {
        auto* file = sorvik::settings::UserSettings::getInstance()->getUserSettings();
        const auto full = general.getFullName (key);
        return file->containsKey (full) ? file->getValue (full) : juce::String ("absent");
    }

    sorvik::settings::UserKey general{sorvik::settings::k_general};
};
} // namespace kordan2_testing
