/*
 * Gives the program one lazily read settings store and prefixed keys into it. The SettingsFile is
 * built on the first getUserSettings call, under the opening mutex. UserKey reaches it through
 * store(), so once the singleton is deleted its setters do nothing and its getters return the
 * caller's default.
 */
#include "userdata/UserSettings.h"

#include "userdata/Platform.h"

namespace sorvik::settings
{
JUCE_IMPLEMENT_SINGLETON (UserSettings)

UserSettings::UserSettings()
    : file (platform::userDocumentsDirectory().getChildFile (co::dataSubdir).getChildFile ("SORVIK TONVANE.settings"))
{
}

UserSettings::~UserSettings()
{
    // Resets the singleton's pointer, so writePending's getInstanceWithoutCreating sees null
    // rather than a deleted object.
    clearSingletonInstance();
}

SettingsFile* UserSettings::getUserSettings()
{
    // writePending takes the same mutex, so a flush on another thread never meets a half-built
    // store.
    const std::lock_guard locked (opening);
    if (settings == nullptr)
        settings = std::make_unique<SettingsFile> (file, 3000);
    return settings.get();
}

void UserSettings::writePending()
{
    // This never creates the instance: before the store exists, or after it is deleted, nothing is
    // written.
    auto* instance = getInstanceWithoutCreating();
    if (instance == nullptr)
        return;
    const std::lock_guard locked (instance->opening);
    if (instance->settings != nullptr)
        instance->settings->saveIfNeeded();
}

namespace
{
    SettingsFile* store()
    {
        // Null once the application has deleted the store at shutdown.
        auto* settings = UserSettings::getInstance();
        return settings != nullptr ? settings->getUserSettings() : nullptr;
    }
} // namespace

juce::String UserKey::getFullName (const juce::String& name) const
{
    return prefix.isEmpty() ? name : prefix + "." + name;
}

void UserKey::setValue (const juce::String& name, const juce::var& value) const
{
    auto key = getFullName (name);
    if (key.isEmpty())
        return;
    if (auto* file = store())
        file->setValue (key, value);
}

void UserKey::removeValue (const juce::String& name) const
{
    auto key = getFullName (name);
    if (key.isEmpty())
        return;
    if (auto* file = store())
        file->removeValue (key);
}

bool UserKey::getBoolValue (const juce::String& name, bool defaultValue) const
{
    auto* file = store();
    return file != nullptr ? file->getBoolValue (getFullName (name), defaultValue) : defaultValue;
}

juce::String UserKey::getValue (const juce::String& name, const juce::String& defaultValue) const
{
    auto* file = store();
    return file != nullptr ? file->getValue (getFullName (name), defaultValue) : defaultValue;
}
} // namespace sorvik::settings
