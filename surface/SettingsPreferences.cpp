/*
 * Maps each preference to its caption, its key in the "general" user settings and the value it
 * reads as while the key is missing. stored and store read and write that key. onboardingSwitched
 * stores its switch. Only when switched on and given a tour callback does it also restart the tour
 * and dismiss the popup window that contains the page.
 */
#include "surface/SettingsPreferences.h"

#include "ui/widgets/PopupWindow.h"
#include "userdata/UserSettings.h"

namespace sorvik::component::preferences
{
namespace
{
    struct Setting
    {
        const char* caption;
        const juce::String& key;
        bool absentReadsAs;
    };

    Setting settingOf (Preference preference)
    {
        switch (preference)
        {
            case automaticUpdates: // absent, the pages arm their check: the switch shows that
                return {"Automatically check for updates and install?", settings::k_automaticUpdates, true};
            case usageData: return {"Send usage data?", settings::k_dataAnalytics, true};
            case tooltips: return {"Show tooltips", settings::k_showTooltips, true};
            case onboarding: break;
        }
        // onboarding, and any value outside the enum, ends up here.
        return {"Retrigger onboarding", settings::k_onboardingDidNotRunYet, true};
    }
} // namespace

const char* captionOf (Preference preference)
{
    return settingOf (preference).caption;
}

bool stored (Preference preference)
{
    const auto setting = settingOf (preference);
    // All four entries read as true while their key is missing.
    return settings::UserKey{settings::k_general}.getBoolValue (setting.key, setting.absentReadsAs);
}

void store (Preference preference, bool on)
{
    settings::UserKey{settings::k_general}.setValue (settingOf (preference).key, on);
}

void onboardingSwitched (juce::Component& page, bool on, const std::function<void()>& restartTour)
{
    store (onboarding, on);
    // Switching off, or having no restartTour, only stores the new state.
    if (! on || ! restartTour)
        return;
    restartTour();
    // The window goes from the message loop, once this click has returned.
    if (auto* window = page.findParentComponentOfClass<PopupWindow>())
        window->dismiss();
}
} // namespace sorvik::component::preferences
