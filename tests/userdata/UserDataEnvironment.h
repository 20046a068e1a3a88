#pragma once

#include "TemporaryDocuments.h"

#include "userdata/UserSettings.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace sorvik::test
{
/**
    The framework's message thread for every test, and a documents folder of the binary's
    own, so that no test ever reads or writes the real user's files. The settings store is
    built here, once, inside that folder. beforeJuce runs first (the shell's tests prepare
    Xlib there).
*/
class UserDataEnvironment : public ::testing::Environment
{
public:
    explicit UserDataEnvironment (std::function<void()> beforeJuceStarts = {})
        : beforeJuce (std::move (beforeJuceStarts))
    {
    }

    void SetUp() override
    {
        if (beforeJuce)
            beforeJuce();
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
    std::function<void()> beforeJuce;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
    std::unique_ptr<TemporaryDocuments> documents;
};
} // namespace sorvik::test
