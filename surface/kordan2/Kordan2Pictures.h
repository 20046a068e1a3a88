#pragma once

#include "ui/Artwork.h"
#include "ui/widgets/Button.h"

namespace sorvik::component::kordan2
{
/** The four pictures NAME_normal, NAME_pressed, NAME_over and NAME_on of a picture button. */
inline Button::ImageSet buttonPictures (const juce::String& name)
{
    return {loadPicture (name + "_normal"), loadPicture (name + "_pressed"), loadPicture (name + "_over"),
            loadPicture (name + "_on")};
}

/** A button drawn pressed as it is drawn on: NAME_normal, NAME_over and NAME_on. */
inline Button::ImageSet threeStatePictures (const juce::String& name)
{
    const auto on = loadPicture (name + "_on");
    return {loadPicture (name + "_normal"), on, loadPicture (name + "_over"), on};
}
} // namespace sorvik::component::kordan2
