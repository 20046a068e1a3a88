#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
/** The framework's GUI services (message manager, desktop, fonts) for the whole test run. */
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Whatever the interface keeps in the user's cache folder goes to a folder of the test run.
        const auto cache =
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tonvane-ui-tests-cache");
        setenv ("XDG_CACHE_HOME", cache.getFullPathName().toRawUTF8(), 1);
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment);
} // namespace
