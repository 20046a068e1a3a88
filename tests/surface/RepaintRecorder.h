#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace sorvik::test
{
/** Notes the areas asked of its component and passes none on, as a window's peer would collect them. */
struct RepaintRecorder : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return areas.push_back ({}), false; }
    bool invalidate (const juce::Rectangle<int>& area) override { return areas.push_back (area), false; }
    void releaseResources() override {}

    std::vector<juce::Rectangle<int>> areas;
};
} // namespace sorvik::test
