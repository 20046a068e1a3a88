#pragma once

#include "ui/MultiRes.h"

#include <juce_core/juce_core.h>

namespace sorvik::component
{
/**
    The compiled-in picture of that name, its NAME.png and NAME@2x.png, through the
    framework's image cache (decoded once, shared afterwards). An unknown name gives an
    empty MultiRes, which draws nothing.
*/
MultiRes loadPicture (const juce::String& name);

/** The names of every compiled-in picture, sorted. */
juce::StringArray pictureNames();
} // namespace sorvik::component
