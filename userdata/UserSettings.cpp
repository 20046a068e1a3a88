#include "userdata/UserSettings.h"

#include "userdata/Platform.h"
#include "userdata/SettingsFileCheck.h"

#include <spdlog/spdlog.h>

#include <utility>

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
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    setStorageParameters (options);
}

UserSettings::~UserSettings()
{
    clearSingletonInstance();
}

namespace
{
    /** Moves a settings file that could not be read out of the way of the next save; false when it stays. */
    bool keepDamagedFileAside (const juce::File& file, const char* why)
    {
        auto aside = file.getSiblingFile (file.getFileName() + ".damaged");
        for (int n = 2; aside.exists(); ++n)
            aside = file.getSiblingFile (file.getFileName() + ".damaged-" + juce::String (n));

        if (file.moveFileTo (aside))
        {
            spdlog::warn ("The settings file \"{}\" could not be read ({}) and was kept as \"{}\"; the settings "
                          "start from their defaults.",
                          file.getFullPathName().toStdString(), why, aside.getFullPathName().toStdString());
            return true;
        }
        spdlog::error ("The settings file \"{}\" could not be read ({}), nor be moved aside.",
                       file.getFullPathName().toStdString(), why);
        return false;
    }
} // namespace

juce::PropertiesFile* UserSettings::getUserSettings()
{
    if (std::exchange (damagedFileChecked, true))
        return unsaved != nullptr ? unsaved.get() : juce::ApplicationProperties::getUserSettings();

    // Only a file that the framework's reader can take safely reaches it.
    const auto file = getStorageParameters().getDefaultFile();
    if (const auto problem = checkSettingsFile (file); problem != FileProblem::none)
    {
        if (! keepDamagedFileAside (file, describe (problem)))
        {
            // It can be neither read nor moved: the settings of this run stay in memory.
            auto options = getStorageParameters();
            options.doNotSave = true;
            unsaved = std::make_unique<juce::PropertiesFile> (juce::File(), options);
            return unsaved.get();
        }
    }

    auto* properties = juce::ApplicationProperties::getUserSettings();
    if (properties != nullptr && ! properties->isValidFile() && properties->getFile().existsAsFile())
        keepDamagedFileAside (properties->getFile(), "the framework's reader refused it");
    return properties;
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
