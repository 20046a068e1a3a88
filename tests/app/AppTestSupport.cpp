#include "AppTestSupport.h"

#include "app/userdata/UserSettings.h"

#include <gtest/gtest.h>

namespace sorvik::test
{
TemporaryDocuments::TemporaryDocuments()
    // A name of its own: the tests run in parallel processes.
    : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getChildFile ("tonvane-documents-" + juce::Uuid().toString()))
    , previous (platform::userDocumentsDirectory())
{
    root.createDirectory();
    platform::overrideUserDocumentsDirectory (root);
}

TemporaryDocuments::~TemporaryDocuments()
{
    platform::overrideUserDocumentsDirectory (previous);
    root.deleteRecursively();
}

void writeText (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
}

void prepareXlib(); // XlibSetup.cpp, apart: Xlib's macros clash with the test framework's names

namespace
{
    /**
        The framework's message thread for every test (and a display, where the run has one), and a documents folder of
       the binary's own, so that no test ever reads or writes the real user's files. The settings store is built here,
       once, inside that folder.
    */
    class AppEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            // The shell's tests put windows on the display: Xlib must be thread-safe and must
            // not end the run over an error the framework expects.
            prepareXlib();
            juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
            documents = std::make_unique<TemporaryDocuments>();
            settings::UserSettings::getInstance()->getUserSettings();
        }

        void TearDown() override
        {
            settings::UserSettings::deleteInstance();
            documents.reset();
            juceInit.reset();
        }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
        std::unique_ptr<TemporaryDocuments> documents;
    };

    [[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new AppEnvironment);
} // namespace
} // namespace sorvik::test
