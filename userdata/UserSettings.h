#pragma once

#include "userdata/SharedConstants.h"

#include <juce_data_structures/juce_data_structures.h>

namespace sorvik::settings
{
/**
    The one store of user settings: ~/Documents/SORVIK/TONVANE/SORVIK TONVANE.settings, an
    XML properties file with case-sensitive keys, saved 3 s after the last change and when
    the store is deleted. Reach it as UserSettings::getInstance()->getUserSettings(); the
    application deletes it at shutdown, after which it is never built again.
*/
class UserSettings : public juce::ApplicationProperties
{
public:
    UserSettings();
    ~UserSettings();

    /**
        The user's properties file, loaded on the first call. A file that is there but can not
        be read, or that the framework's reader could not take safely (see SettingsFileCheck.h),
        is moved aside first (to "SORVIK TONVANE.settings.damaged", or with a number after it
        when that name is taken) and the log says so: the settings then start from their
        defaults, and the next save writes a fresh file without destroying the old one. When
        such a file cannot be moved either, the settings of the run are kept in memory only.
        Saving writes a temporary file beside the settings file and renames it over it.
    */
    juce::PropertiesFile* getUserSettings();

    JUCE_DECLARE_SINGLETON (UserSettings, true)

private:
    bool damagedFileChecked = false;
    std::unique_ptr<juce::PropertiesFile> unsaved;
};

/**
    A group of settings. A full key is the prefix, ".", and the key name, for example
    general.showTooltips. Every read goes to the store with the default the caller gives:
    nothing caches a setting.
*/
struct UserKey
{
    juce::String prefix;

    /** prefix + "." + name, or name alone when the prefix is empty. */
    juce::String getFullName (const juce::String& name) const;

    /** Stores the value's text under the full key; an empty key or an unchanged text does nothing. */
    void setValue (const juce::String& name, const juce::var& value) const;

    /** Removes the full key, so that its readers fall back to their defaults; an empty key does nothing. */
    void removeValue (const juce::String& name) const;

    /** The stored boolean (any non-zero number is true), or the default when the key is absent. */
    bool getBoolValue (const juce::String& name, bool defaultValue) const;

    /** The stored text (even when empty), or the default when the key is absent. */
    juce::String getValue (const juce::String& name, const juce::String& defaultValue) const;
};
} // namespace sorvik::settings
