#pragma once

#include "TemporaryDocuments.h"
#include "helpers/OwnFolder.h"

#include "userdata/UserSettings.h"

#include <juce_events/juce_events.h>

#include <stdlib.h>

#include <functional>
#include <memory>

namespace sorvik::test
{
/**
    The framework's message thread for every test, and a documents folder and a cache folder
    (XDG_CACHE_HOME) of the binary's own, so that no test ever reads or writes the real
    user's files, nor shares them with another test process. The settings store is built
    here, once, inside that documents folder. beforeJuce runs first (the shell's tests
    prepare Xlib there).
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
        cache = std::make_unique<OwnFolder> ("tonvane-cache");
        ::setenv ("XDG_CACHE_HOME", cache->path().c_str(), 1);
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
        cache.reset();
    }

private:
    std::function<void()> beforeJuce;
    std::unique_ptr<OwnFolder> cache;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
    std::unique_ptr<TemporaryDocuments> documents;
};
} // namespace sorvik::test
