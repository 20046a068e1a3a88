#include "app/XlibSetup.h"
#include "helpers/OwnFolder.h"
#include "userdata/Platform.h"
#include "userdata/UserSettings.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
/**
    The framework's GUI services (message manager, desktop, fonts) for the whole test run,
    and a documents folder of the run's own, in which the user-settings store is built
    once (it cannot be built again after it is deleted), so no test touches the user's files.
*/
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Whatever the interface keeps in the user's cache folder goes to a folder of the test run's own.
        cache = std::make_unique<sorvik::test::OwnFolder> ("tonvane-ui-cache");
        setenv ("XDG_CACHE_HOME", cache->path().c_str(), 1);

        // Windows on a display (popups, call-out boxes): Xlib must be thread-safe and must not end
        // the run over an error the framework expects (it installs this itself only in an app),
        // and the display must be reached however busy the machine is.
        sorvik::test::reachRunDisplay();
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();

        documents = std::make_unique<sorvik::test::OwnFolder> ("tonvane-ui-documents");
        sorvik::platform::overrideUserDocumentsDirectory (documents->getFile());
        sorvik::settings::UserSettings::getInstance()->getUserSettings();
    }

    void TearDown() override
    {
        sorvik::settings::UserSettings::deleteInstance();
        sorvik::platform::overrideUserDocumentsDirectory ({});
        documents.reset();
        juce.reset();
        cache.reset();
    }

private:
    std::unique_ptr<sorvik::test::OwnFolder> cache;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    std::unique_ptr<sorvik::test::OwnFolder> documents; // the tests run in parallel processes
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment);
} // namespace
