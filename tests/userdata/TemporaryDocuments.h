#pragma once

#include "helpers/OwnFolder.h"
#include "userdata/Platform.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace sorvik::test
{
/** A fresh, empty documents folder for the life of the object; the previous one comes back after. */
class TemporaryDocuments
{
public:
    TemporaryDocuments() { platform::overrideUserDocumentsDirectory (root.getFile()); }
    ~TemporaryDocuments() { platform::overrideUserDocumentsDirectory (previous); }

    TemporaryDocuments (const TemporaryDocuments&) = delete;
    TemporaryDocuments& operator= (const TemporaryDocuments&) = delete;

    const juce::File& folder() const noexcept { return root.getFile(); }

private:
    const OwnFolder root{"tonvane-documents"}; // tests run in parallel processes
    const juce::File previous = platform::userDocumentsDirectory();
};

/** Writes a file (and its folders) with the given UTF-8 text. */
inline void writeText (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
}
} // namespace sorvik::test
