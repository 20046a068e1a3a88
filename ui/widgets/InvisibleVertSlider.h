#pragma once

#include "ui/MultiRes.h"
#include "ui/widgets/Slider.h"

#include <functional>

namespace sorvik::component
{
/**
    The threshold line of the level graphs: a slider over -60..-1 with no track that
    draws only its handle picture at the height of its value, laid over the graph. It
    can be grabbed only on the handle; its owner hears when the handle is grabbed (true)
    and released (false), exactly once each per grab.
*/
class InvisibleVertSlider : public Slider
{
public:
    using GrabCallback = std::function<void (bool)>;

    InvisibleVertSlider (ref::Paths paths, GrabCallback onGrab, MultiRes handle);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** The handle's centre travels over the whole height less the handle's own. */
    juce::Rectangle<int> calcSliderBounds (juce::Rectangle<int> localArea) const override;

    /** The top of the handle's band in pixels for the shown value. */
    int getBandTop() const;

    bool isGrabbing() const noexcept { return grabbing; }

private:
    MultiRes handle;
    GrabCallback grabCallback;
    bool grabbing = false;
};
} // namespace sorvik::component
