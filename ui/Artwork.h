#pragma once

#include "ui/MultiRes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace sorvik::component
{
/**
    The compiled-in picture of that name, its NAME.png and NAME@2x.png, through the
    framework's image cache (decoded once, shared afterwards). An unknown name gives an
    empty MultiRes, which draws nothing.
*/
MultiRes loadPicture (const juce::String& name);

/**
    A new drawable of the compiled-in vector drawing of that name (NAME.svg), drawn at its
    own size; nullptr for an unknown name.
*/
std::unique_ptr<juce::Drawable> loadDrawable (const juce::String& name);

/** The compiled-in text file of that name (UTF-8); empty for an unknown name. */
juce::String loadText (const juce::String& fileName);

/** The names of every compiled-in picture, sorted. */
juce::StringArray pictureNames();
} // namespace sorvik::component
