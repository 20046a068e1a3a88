#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sorvik::component::preferences
{
/**
    The four preferences both models' settings pages show, each a switch beside its
    caption, in this order. A switch shows its user setting (group "general") when the
    page opens, without running its handler, and a click stores its new state at once.
*/
enum Preference
{
    automaticUpdates,
    usageData,
    tooltips,
    onboarding, // "Retrigger onboarding": the tour has not run yet
};

inline constexpr Preference all[] = {automaticUpdates, usageData, tooltips, onboarding};

/** The switch's caption, untranslated. */
const char* captionOf (Preference preference);

/** The setting as the page shows it when it opens; each reads as on while it is missing. */
bool stored (Preference preference);

/** Stores the switch's new state. */
void store (Preference preference, bool on);

/**
    "Retrigger onboarding" was switched: stores it, and switched on, runs restartTour
    (when there is one) and closes the settings window around page, from the message
    loop once the click has returned.
*/
void onboardingSwitched (juce::Component& page, bool on, const std::function<void()>& restartTour);
} // namespace sorvik::component::preferences
