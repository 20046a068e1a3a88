#pragma once

#include "ui/MultiRes.h"
#include "ui/Panels.h"
#include "ui/widgets/BoundControl.h"
#include "ui/widgets/LayerCache.h"

#include <functional>

namespace sorvik::component
{
/**
    The bar meter over -60..0 dB: a background picture and, over it, the part of the lit
    picture below the level line (above it when inverted, the gain-reduction style that
    hangs from the top). Both pictures are stretched over the whole meter; only the clip
    moves. Display only: it never writes.

    Its value is the changed property's, or what its value provider computes from the
    bound properties. A level change repaints only the rows between the old and the new
    level line, and the stretched pictures are cached for the meter's size: the background,
    and the background with the lit picture over it.
*/
class Meter : public Component, public BoundControl
{
public:
    struct ImageSet
    {
        MultiRes background, foreground;
    };

    using ValueProvider = std::function<float (Meter&)>;

    Meter (ref::Paths paths, ImageSet images, ValueProvider provider, bool inverted);

    /** The same; every meter covers -60..0 whatever range is passed. */
    Meter (ref::Paths paths, float ignoredMinimum, float ignoredMaximum, ImageSet images, ValueProvider provider,
           bool inverted);

    void valueChanged (juce::Value& changed) override;
    void paint (juce::Graphics& g) override;

    /**
        The level bound at the index, for value providers: the floor (-60) when nothing is
        bound there, so a meter whose property is missing shows nothing lit.
    */
    float boundLevel (std::size_t index) const;

    /**
        Sets the level (clamped only when drawn; a level that is no number shows as the floor)
        and repaints the rows that change.
    */
    void setLevel (float newLevel);
    float getLevel() const noexcept { return value; }

    /** The rows lit for the current level at the current height. */
    juce::Rectangle<int> getLitArea() const;

    static constexpr float minimum = -60.0f;
    static constexpr float maximum = 0.0f;

private:
    /** The y where lit and unlit meet, for a level. */
    int levelLine (float level) const;

    float value = minimum;
    ImageSet images;
    ValueProvider provider;
    bool inverted;
    LayerCache backgroundLayer, backgroundWithForeground;
};
} // namespace sorvik::component
