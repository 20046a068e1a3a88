#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace sorvik::component
{
/**
    The recent samples of one curve of a scrolling level graph, newest first, each stamped with the millisecond
    counter when it was taken. A curve is drawn against the age of its samples, so it slides left at a steady 80
    pixels a second between samples; drawing drops the samples that have left the graph.
*/
class LevelHistory
{
public:
    struct Dot
    {
        std::uint32_t time = 0;
        float value = 0.0f;
    };

    static constexpr std::size_t capacity = 1000;
    static constexpr float pixelsPerMillisecond = 0.08f;

    LevelHistory (float minimumDb, float maximumDb);

    /** Adds a sample at the front, dropping the oldest when full. A value that is not a number counts as the floor. */
    void add (std::uint32_t now, float value);

    bool empty() const noexcept { return dots.empty(); }
    std::size_t size() const noexcept { return dots.size(); }
    const Dot& newest() const { return dots.front(); }
    const std::vector<Dot>& samples() const noexcept { return dots; }

    /** The height of a level in the area: the maximum at its top, the minimum at its bottom. */
    float yOf (float value, const juce::Rectangle<float>& area) const;

    /**
        The curve's line from the area's right edge (the newest value) leftwards by age, ending at the first sample
        that reaches the left edge; older samples are dropped. Filled, the line is closed along the bottom edge.
        An empty history gives an empty path.
    */
    juce::Path buildPath (const juce::Rectangle<float>& area, std::uint32_t now, bool filled);

    /** Draws buildPath(): filled in fillColour when asked, then stroked in lineColour. */
    void drawCurve (juce::Graphics& g, const juce::Rectangle<float>& area, std::uint32_t now, juce::Colour lineColour,
                    float lineWidth, bool filled, juce::Colour fillColour);

    const float minimum;
    const float maximum;

private:
    std::vector<Dot> dots;
};

/**
    When a graph takes its next sample: at once when asked to (a bound level changed, or nothing has been sampled
    yet), otherwise once the newest sample is 101 ms old, so a steady level still scrolls.
*/
bool isSampleDue (const LevelHistory& history, std::uint32_t now, bool sampleNow);
} // namespace sorvik::component
