#pragma once

#include "userdata/SettingsFile.h"
#include "userdata/SharedConstants.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>

namespace sorvik::settings
{
/**
    The one store of user settings: ~/Documents/SORVIK/TONVANE/SORVIK TONVANE.settings, read and
    written by the program's own reader and writer (SettingsFile.h), with case-sensitive keys,
    saved 3 s after the last change and when the store is deleted. Reach it as
    UserSettings::getInstance()->getUserSettings(); the application deletes it at shutdown, after
    which it is never built again.
*/
class UserSettings
{
public:
    /** Names the file below the documents folder of the moment; touches nothing. */
    UserSettings();
    ~UserSettings();

    /**
        The user's settings, read from the file on the first call. A file that gives none of its
        values is moved aside and the settings start from their defaults (see SettingsFile.h):
        whatever the file holds, the program starts.
    */
    SettingsFile* getUserSettings();

    /**
        Writes what changed and is not yet written, now, where the store has been made and
        read (nothing is built or read for it): for an end in which the application cannot
        delete the store (its display gone). Any thread.
    */
    static void writePending();

    JUCE_DECLARE_SINGLETON (UserSettings, true)

private:
    const juce::File file;
    std::mutex opening;
    std::unique_ptr<SettingsFile> settings;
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
