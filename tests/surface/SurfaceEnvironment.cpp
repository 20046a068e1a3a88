#include "ui/LookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <memory>

namespace
{
/**
    The framework's message manager and desktop for the whole run (components, timers,
    the update windows a page opens), the program's look and feel, and a cache folder of
    the run's own for the updates folder.
*/
class SurfaceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        cache.createDirectory();
        setenv ("XDG_CACHE_HOME", cache.getFullPathName().toRawUTF8(), 1);
        // Windows on the display: Xlib must be thread-safe and must not end the run over an
        // error the framework expects (it installs this itself only in an application).
        XInitThreads();
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        lookAndFeel = std::make_unique<sorvik::TNLookAndFeel>();
        juce::Desktop::getInstance().setDefaultLookAndFeel (lookAndFeel.get());
    }

    void TearDown() override
    {
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
        lookAndFeel.reset();
        juce.reset();
        cache.deleteRecursively();
    }

private:
    // A name of its own: the tests run in parallel processes.
    const juce::File cache = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("tonvane-surface-cache-" + juce::Uuid().toString());
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    std::unique_ptr<sorvik::TNLookAndFeel> lookAndFeel;
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment (new SurfaceEnvironment);
} // namespace
