#include "TemporaryDocuments.h"

#include "app/userdata/UserSettings.h"

#include <juce_events/juce_events.h>

namespace sorvik::test
{
namespace
{
    /**
        The framework's message thread for every test, and a documents folder of the binary's
        own, so that no test ever reads or writes the real user's files. The settings store is
        built here, once, inside that folder.
    */
    class UserDataEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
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

    [[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new UserDataEnvironment);
} // namespace
} // namespace sorvik::test
