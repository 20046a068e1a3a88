#pragma once

#include "app/userdata/Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::test
{
/** A fresh, empty documents folder for the life of the object; the previous one comes back after. */
class TemporaryDocuments
{
public:
    TemporaryDocuments();
    ~TemporaryDocuments();

    TemporaryDocuments (const TemporaryDocuments&) = delete;
    TemporaryDocuments& operator= (const TemporaryDocuments&) = delete;

    const juce::File& folder() const noexcept { return root; }

private:
    juce::File root;
    juce::File previous;
};

/** Writes a file (and its folders) with the given UTF-8 text. */
void writeText (const juce::File& file, const juce::String& text);
} // namespace sorvik::test
