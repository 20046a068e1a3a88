#include "app/XlibSetup.h"
#include "userdata/TemporaryDocuments.h"
#include "userdata/UserSettings.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
/**
    The framework's message manager and desktop for the whole run (components, timers,
    the windows a page opens), a cache folder of the run's own, where the update service
    keeps its downloads, and a documents folder of the run's own, where the pages keep
    their presets and the settings store is built once: no test reads or writes the
    user's files, nor meets what an earlier run left there.
*/
class SurfaceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        cache.createDirectory();
        setenv ("XDG_CACHE_HOME", cache.getFullPathName().toRawUTF8(), 1);
        // Some tests put windows on the desktop (under Xvfb): Xlib must be ready for the
        // framework's threads, its errors must not end the run, and the display must be
        // reached however busy the machine is.
        sorvik::test::reachRunDisplay();
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        documents = std::make_unique<sorvik::test::TemporaryDocuments>();
        sorvik::settings::UserSettings::getInstance()->getUserSettings();
    }

    void TearDown() override
    {
        sorvik::settings::UserSettings::deleteInstance();
        documents.reset();
        juce.reset();
        cache.deleteRecursively();
    }

private:
    // A name of its own: the tests run in parallel processes.
    const juce::File cache = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("tonvane-surface-cache-" + juce::Uuid().toString());
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    std::unique_ptr<sorvik::test::TemporaryDocuments> documents;
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment (new SurfaceEnvironment);
} // namespace
