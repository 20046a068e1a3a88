#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <memory>

namespace
{
/** The framework's message manager and desktop for the whole run (components, timers, windows). */
class SurfaceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Windows on a display (the measurement windows): Xlib must be thread-safe and must not
        // end the run over an error the framework expects (it installs this itself only in an app).
        XInitThreads();
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment (new SurfaceEnvironment);
} // namespace
