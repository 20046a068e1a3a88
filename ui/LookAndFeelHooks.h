#pragma once

#include "ui/MultiRes.h"

#include <juce_graphics/juce_graphics.h>

namespace sorvik::component
{
/**
    What the look and feel reads of a choice list whose items carry pictures: the bound
    combo box implements it. Items are numbered value + 1 in the framework box.
*/
class ComboBoxPictures
{
public:
    virtual ~ComboBoxPictures() = default;

    /** True when at least one item carries a picture. */
    virtual bool hasItemPictures() const = 0;
    /** The largest logical width of the items' pictures; 0 when none. */
    virtual int getPictureWidth() const = 0;
    /** The picture of the first item with this value; null when no item has it or it has no picture. */
    virtual const MultiRes* findItemPicture (int value) const = 0;
};

/**
    A slider that decides its own slider area and shows no text box: the library's bound
    sliders implement it, and the look and feel lays them out with it.
*/
class SliderBounds
{
public:
    virtual ~SliderBounds() = default;

    virtual juce::Rectangle<int> calcSliderBounds (juce::Rectangle<int> localArea) const = 0;
};
} // namespace sorvik::component
