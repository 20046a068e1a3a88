/*
 * Keeps the program's user settings in one process-wide XML properties file under the user's
 * documents data folder. UserKey, a name prefix, reads and writes through it: reads fall back to
 * their defaults while no store exists, and writes then do nothing.
 */
#include "app/userdata/UserSettings.h"

#include "app/userdata/Platform.h"

namespace sorvik::settings
{
JUCE_IMPLEMENT_SINGLETON (UserSettings)

UserSettings::UserSettings()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "SORVIK TONVANE";
    options.filenameSuffix = ".settings";
    // An absolute folder replaces the platform's library folder.
    options.folderName = platform::userDocumentsDirectory().getChildFile (co::dataSubdir).getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Changes are written to disk together about three seconds after they are made, not on each
    // setValue.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    setStorageParameters (options);
}

UserSettings::~UserSettings()
{
    // Resets the singleton pointer so that a later getInstance call does not hand out this
    // destroyed object.
    clearSingletonInstance();
}

namespace
{
    juce::PropertiesFile* store()
    {
        // Null once the application has deleted the store at shutdown.
        auto* settings = UserSettings::getInstance();
        return settings != nullptr ? settings->getUserSettings() : nullptr;
    }
} // namespace

juce::String UserKey::getFullName (const juce::String& name) const
{
    // A prefix "tone" with the name "gain" gives "tone.gain"; an empty prefix uses the name as it
    // is.
    return prefix.isEmpty() ? name : prefix + "." + name;
}

void UserKey::setValue (const juce::String& name, const juce::var& value) const
{
    auto key = getFullName (name);
    // An empty prefix with an empty name yields an empty key, and that key is never stored.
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
