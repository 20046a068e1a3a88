#pragma once

#include "userdata/Platform.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace sorvik::test
{
/** A fresh, empty documents folder for the life of the object; the previous one comes back after. */
class TemporaryDocuments
{
public:
    TemporaryDocuments()
        // A name of its own: the tests run in parallel processes.
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("tonvane-documents-" + juce::Uuid().toString()))
        , previous (platform::userDocumentsDirectory())
    {
        root.createDirectory();
        platform::overrideUserDocumentsDirectory (root);
    }

    ~TemporaryDocuments()
    {
        platform::overrideUserDocumentsDirectory (previous);
        root.deleteRecursively();
    }

    TemporaryDocuments (const TemporaryDocuments&) = delete;
    TemporaryDocuments& operator= (const TemporaryDocuments&) = delete;

    const juce::File& folder() const noexcept { return root; }

private:
    juce::File root;
    juce::File previous;
};

/** Writes a file (and its folders) with the given UTF-8 text. */
inline void writeText (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
}
} // namespace sorvik::test
