#pragma once

#include <juce_core/juce_core.h>

// Defined inline here so that any static object built from them in another file, after
// including this header, sees them already built.

/** Folder names and glyphs that several parts of the program share. */
namespace sorvik::co
{
/** The program's data folder below a base folder: settings file and "Tooltips" live here. */
inline const juce::String dataSubdir{"SORVIK/TONVANE"};
/** The parent of the preset folder below the user's documents folder. */
inline const juce::String presetsSubdir{"SORVIK/KORDAN6"};
/**
    The whole command line of the program when the update service starts it again after
    a firmware update; a start with it may wait for the quitting instance's lock.
*/
inline const juce::String k_relaunchMarker{"7C1E4B2A-9D35-4F60-A8E2-3B5D9F0C6E17"};
/** U+2190, the start of the auto-setup button's "Back" text. */
inline const juce::String k_LeftwardsArrow{juce::CharPointer_UTF8 ("\xe2\x86\x90")};
/** U+2022, list items of the custom-button settings text. */
inline const juce::String k_BulletPoint{juce::CharPointer_UTF8 ("\xe2\x80\xa2")};
} // namespace sorvik::co

namespace sorvik
{
/** U+2022, list items of the setup wizards' texts. */
inline const juce::String bulletSymbol{juce::CharPointer_UTF8 ("\xe2\x80\xa2")};
/** U+221E, the compressor ratio's value text at its maximum. */
inline const juce::String endlessSymbol{juce::CharPointer_UTF8 ("\xe2\x88\x9e")};
} // namespace sorvik

/** The user-setting key groups and key names (see UserSettings.h). */
namespace sorvik::settings
{
inline const juce::String k_general{"general"};
inline const juce::String k_automaticUpdates{"automaticUpdates"};
inline const juce::String k_dataAnalytics{"dataAnalytics"};
inline const juce::String k_showTooltips{"showTooltips"};
inline const juce::String k_onboardingDidNotRunYet{"onboardingDidNotRunYet"};
inline const juce::String k_channelNames{"ChannelNames"};
} // namespace sorvik::settings
